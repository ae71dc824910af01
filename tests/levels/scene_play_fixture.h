// Playing a real level scene as a child would, by injected taps and drags on the stepped clock:
// where a UI element or world object is on the screen, walks, rubs and drags, the subtitle box's
// next button, and which sounds are playing.
#pragma once

#include <string>
#include <vector>

#include "tests/flow/game_fixture.h"
#include "tests/levels/sounding.h"

#include "engine/core/game_object.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_util.h"
#include "levels/bottom_text.h"
#include "ui/ui_touch_scale.h"

namespace flowtest {

class ScenePlayTest : public GameTest {
protected:
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    void Play() {
        while (in().Pending()) E().Step();
    }
    static engine::Vec2 ScreenOf(const engine::Transform& t) {
        if (const engine::RectTransform* r = t.AsRect()) return engine::RectTransformUtility::ScreenPointOf(*r);
        return engine::Camera::main()->WorldToScreenPoint(t.position()).xy();
    }
    void Walk(engine::Vec2 from, engine::Vec2 to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            in().Move(engine::Vec2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
            in().NextFrame();
        }
    }
    // Small moves about a point: every frame is a drag movement.
    void Rub(engine::Vec2 at, int frames) {
        for (int i = 0; i < frames; ++i) {
            in().Move(at + engine::Vec2{i % 2 ? 6.0f : -6.0f, 0});
            in().NextFrame();
        }
    }
    // Picks the tool up, carries it to the target, rubs there and lets go.
    void DragTo(const engine::Transform& tool, engine::Vec2 target, int rubFrames = 6) {
        const engine::Vec2 from = ScreenOf(tool);
        in().Press(from);
        in().NextFrame();
        Walk(from, from + engine::Vec2{40, 0}, 4);
        Walk(from + engine::Vec2{40, 0}, target, 16);
        Rub(target, rubFrames);
        in().Release(target);
        Play();
    }
    void TapAt(const engine::Transform& t) {
        in().Tap(ScreenOf(t));
        Play();
    }
    bool NextShown() const {
        const engine::Transform* next = box->btnNext ? &box->btnNext->transform() : nullptr;
        return box->nextClickable() && next && next->localScale().x > 0.49f;
    }
    // Waits for the next button and taps it.
    void NextLine() {
        ASSERT_TRUE(E().StepUntil([&] { return NextShown(); }, 60 * 20));
        TapAt(box->btnNext->transform());
    }
    static bool Sounding(const std::string& path) { return leveltest::Sounding(path); }
    // Seconds from now until each of the bar's icons 1 to `icons` starts sliding in.
    std::vector<float> IconSlideStarts(engine::RectTransform& bar, int icons) {
        std::vector<float> rest, moved(static_cast<size_t>(icons), -1);
        for (int i = 1; i <= icons; ++i) rest.push_back(bar.GetChild(i)->AsRect()->anchoredPosition().x);
        const double start = Now();
        E().StepUntil([&] {
            for (size_t i = 0; i < moved.size(); ++i)
                if (moved[i] < 0 && bar.GetChild(static_cast<int>(i) + 1)->AsRect()->anchoredPosition().x != rest[i])
                    moved[i] = static_cast<float>(Now() - start);
            return moved.back() >= 0;
        }, 240);
        return moved;
    }

    engine::Ref<BottomText> box;
};

}  // namespace flowtest
