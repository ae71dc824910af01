// What the sprite tools share: their sounds through the audio manager (an empty path is silence),
// showing and hiding their hints, and the sprite renderer they swap pictures on.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "tools/sprite_drag.h"

namespace spritetools {

// A one-shot effect.
void PlayEffect(const std::string& path);
// A keyed music track; a track already running under that path goes on.
void PlayMusic(const std::string& path, bool loop, bool keepAcrossScenes = false);
void StopMusic(const std::string& path);

// The looping sound of a carried tool: started at pick-up, stopped at most once, by whatever ends
// the drag first (the release, the tool's finish, or the tool being disabled or destroyed).
class DragLoop {
public:
    void Start(const std::string& path, bool keepAcrossScenes);
    void Stop();

private:
    std::string m_path;  // of the running loop; empty when none runs
};

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
void SetShown(const engine::Ref<engine::Transform>& object, bool shown);

// A tool's work is done: the drag ends as a release would, and the drag is switched off.
void EndDrag(SpriteDrag* drag);

// The sprite renderer of the drag's target, else of `own`'s object (the drag has no target until
// it starts).
engine::Ref<engine::SpriteRenderer> TargetRenderer(const SpriteDrag* drag, const engine::Component& own);

}  // namespace spritetools
