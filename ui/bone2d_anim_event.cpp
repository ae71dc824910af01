/*
 * Splits the text of a clip's event key at the dollar signs and sends the pieces, with the key's
 * int and float, to the callbacks in one record built anew for each call.
 */
#include "ui/bone2d_anim_event.h"

#include "engine/anim/animation_clip.h"
#include "engine/data/bind.h"

using namespace engine;

namespace Bone2D {

void AnimEvent::Bind(ClassBinder<AnimEvent>& c) { c.operation("OnAnimEvent", &AnimEvent::OnAnimEvent); }

void AnimEvent::OnAnimEvent(const AnimationEvent& e) {
    if (onDragonBoneEvent.empty()) return;
    EventData data;
    data.intParam = e.intParameter;
    data.floatParam = e.floatParameter;
    const std::string& text = e.stringParameter;
    if (!text.empty()) {
        // name $ parameter $ sound; parts after the third are ignored.
        size_t first = text.find('$');
        // Without a dollar sign first is npos, so substr takes the whole text as the name.
        // "hit$left$thud$x" gives hit, left and thud; "hit$$thud" leaves stringParam empty.
        data.eventName = text.substr(0, first);
        if (first != std::string::npos) {
            size_t second = text.find('$', first + 1);
            data.stringParam =
                text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
            if (second != std::string::npos) {
                size_t third = text.find('$', second + 1);
                data.sound =
                    text.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
            }
        }
    }
    onDragonBoneEvent.Invoke(data);
}

}  // namespace Bone2D
