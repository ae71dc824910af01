// Drags and tools on a UI canvas: a camera at the design size, a canvas named "Canvas" (the
// default drag layer), a bar holding the dragged elements, targets with 2D colliders, and a
// recorder of the hover and drop messages. One canvas unit is one screen pixel.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"
#include "tests/tools/tool_scene_fixture.h"

#include "core/types.h"
#include "engine/data/bind.h"
#include "engine/physics/collider2d.h"
#include "tools/types.h"
#include "tools/ui_drag.h"
#include "ui/types.h"

namespace dragtest {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Writes every hover and drop message its object receives into `log`, as "object:Message(arg)".
class MessageLog : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;

    static void Bind(engine::ClassBinder<MessageLog>& c) {
        c.operation("OnHover", &MessageLog::OnHoverElement)
            .operation("OnHover", &MessageLog::OnHoverFound)
            .operation("OnHoverOut", &MessageLog::OnHoverOut)
            .operation("OnDrop", &MessageLog::OnDropElement)
            .operation("OnDrop", &MessageLog::OnDropFound);
    }
    void OnHoverElement(Ref<engine::GameObject> element) { Note("OnHover", element ? element->name() : "none"); }
    void OnHoverFound(const ColliderList& found) { Note("OnHover", Names(found)); }
    void OnHoverOut() { Note("OnHoverOut", ""); }
    void OnDropElement(Ref<engine::GameObject> element) { Note("OnDrop", element ? element->name() : "none"); }
    void OnDropFound(const ColliderList& found) { Note("OnDrop", Names(found)); }

private:
    static std::string Names(const ColliderList& found) {
        std::string s;
        for (const auto& c : found) s += (s.empty() ? "" : ",") + (c ? c->name() : std::string("none"));
        return s;
    }
    void Note(const char* message, const std::string& arg) {
        if (log) log->push_back(name() + ":" + message + "(" + arg + ")");
    }
};

struct RegisterGameTypes {
    RegisterGameTypes() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
        RegisterToolsGameTypes();
        engine::Registry::Get().Register<MessageLog, engine::Component>();
    }
};

class DragTest : public RegisterGameTypes, public enginetest::UiTest {
protected:
    std::vector<std::string> messages;

    engine::RectTransform& Bar() {
        if (!m_bar) m_bar = Ref<engine::RectTransform>(&Rect("Bar", {0, -250}, {600, 150}));
        return *m_bar;
    }
    // A 100 x 100 element with a drag, in the bar (or under `parent`) at `pos`.
    Ref<UGUIDrag> Item(const std::string& name, Vec2 pos = {}, engine::Transform* parent = nullptr) {
        auto& img = Img(name, pos, {100, 100}, engine::Color{0.2f, 0.6f, 1, 1}, parent ? parent : &Bar());
        return img.gameObject().AddComponent<UGUIDrag>();
    }
    // A target: an image with a box collider of its size that records the messages it receives.
    Ref<engine::BoxCollider2D> Target(const std::string& name, Vec2 pos, Vec2 size = {100, 100}) {
        auto& img = Img(name, pos, size, engine::Color{1, 0.8f, 0.2f, 1});
        auto box = img.gameObject().AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        Record(img.gameObject());
        return box;
    }
    void Record(engine::GameObject& go) { go.AddComponent<MessageLog>()->log = &messages; }

    // The messages grouped by drag move (each group ends with the one to the dragged object,
    // "self"), with repeated groups written once.
    std::vector<std::string> MoveGroups() const {
        std::vector<std::string> out;
        std::string group;
        for (const std::string& m : messages) {
            group += (group.empty() ? "" : " ") + m;
            if (m.starts_with("self:")) {
                if (out.empty() || out.back() != group) out.push_back(group);
                group.clear();
            }
        }
        if (!group.empty()) out.push_back(group);
        return out;
    }

    // Pointer moves to `to` in `frames` equal steps, one per frame.
    void Walk(Vec2 from, Vec2 to, int frames) { tooltest::Walk(in(), from, to, frames); }
    // Small moves about `at`, so that every frame is a drag move.
    void Wiggle(Vec2 at, int frames) { tooltest::Hold(in(), at, frames); }
    // Runs the queued input.
    void Play(int extraFrames = 1) {
        while (in().Pending()) Frames(1);
        Frames(extraFrames);
    }
    // A pointer event as the event system gives it, at screen points.
    static engine::PointerEventData Pointer(Vec2 position, Vec2 press, Vec2 delta = {}) {
        engine::PointerEventData e;
        e.position = position;
        e.pressPosition = press;
        e.delta = delta;
        return e;
    }

private:
    Ref<engine::RectTransform> m_bar;
};

}  // namespace dragtest
