// The route of a level scene, from what its view and UI controllers know: the stories read by
// their next buttons, then each tool not yet done used in the bar's order: a tool with drop
// targets carried onto one, any other tapped (a mini-game opens its own route).
#include "app/autoplay_routes.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"
#include "levels/level_story_base.h"
#include "tools/collision_trigger_tool.h"
#include "tools/ui_tool_complete_check.h"

namespace autoplay {
namespace {
using namespace engine;

constexpr float kAfterToolSeconds = 3.5f;

bool NextShown(const BottomText& box) {
    const Transform* next = box.btnNext ? &box.btnNext->transform() : nullptr;
    return box.isActiveAndEnabled() && box.nextClickable() && next && next->gameObject().activeInHierarchy() &&
           next->localScale().x > 0.49f;
}

// The story that reads into `box`, for naming the step.
std::string StoryStep(const BottomText& box) {
    for (const Ref<LevelStoryBase>& story : FindObjectsOfType<LevelStoryBase>())
        if (story->bottomText.get() == &box)
            return story->name() + ": next button, " + std::to_string(story->SoundDatas().size()) + " lines left";
    return box.name() + ": next button";
}

// The tool to use now: the first in the bar that is shown, takes touches and is not done (a tool
// being marked done stops taking hits at once).
Ref<UGUIDrag> NextTool(const BaseGameUIController& ui) {
    for (const Ref<UGUIDrag>& tool : ui.tools) {
        if (!tool || !tool->gameObject().activeInHierarchy()) continue;
        Ref<UIToolCompleteCheck> check = tool->GetComponent<UIToolCompleteCheck>();
        if (check && (check->Complete() || !check->touchEnable)) continue;
        if (Ref<Image> image = tool->GetComponent<Image>(); image && !image->raycastTarget()) continue;
        return tool;
    }
    return {};
}

// Where a drop target is on the screen: the middle of its collider.
Vec2 TargetPoint(const Collider2D& target) {
    Ref<Camera> camera = Camera::main();
    return camera ? camera->WorldToScreenPoint(target.bounds().center).xy() : Vec2{};
}

Routine UseTool(AutoPlayer& bot, Ref<UGUIDrag> tool) {
    co_await bot.Settle(&tool->transform());
    if (!tool) co_return;
    Ref<UIToolCompleteCheck> check = tool->GetComponent<UIToolCompleteCheck>();
    Ref<CollisionTriggerTool> trigger = tool->GetComponent<CollisionTriggerTool>();
    const bool click = check && check->clickTool;
    const size_t targets = trigger ? trigger->targets().size() : 0;
    if (!click && targets > 0 && trigger->targets().front()) {
        bot.Step("tool " + tool->name() + ": drag onto its target, " + std::to_string(targets) + " left");
        bot.Drag(ScreenOf(tool->transform()), TargetPoint(*trigger->targets().front()));
    } else {
        bot.Step("tool " + tool->name() + ": tap");
        bot.Tap(tool->transform());
    }
    co_await bot.Played();
    // The tool is being marked done, a target was taken, or give the level a moment to answer.
    const double until = Time::unscaledTime() + 4;
    co_await WaitUntil([&] {
        if (!tool || Time::unscaledTime() >= until) return true;
        if (Ref<Image> image = tool->GetComponent<Image>(); image && !image->raycastTarget()) return true;
        return trigger && trigger->targets().size() != targets;
    });
}

Routine LevelRoute(AutoPlayer& bot) {
    bot.played.insert(SceneManager::GetActiveScene().name);
    Ref<BaseGameUIController> ui = FindObjectOfType<BaseGameUIController>();
    Ref<BaseGameViewController> view = FindObjectOfType<BaseGameViewController>();
    // A finished tool may bring a story or a scene of its own: the next tool waits a moment, as a
    // child watching would.
    int done = view ? view->CompletedToolCount() : 0;
    float quietFrom = 0;
    while (true) {
        co_await WaitUntil([&] { return bot.Calm(); });
        if (Ref<BottomText> box = ShownNextButton()) {
            co_await TapNext(bot, box);
            continue;
        }
        if (view && view->CompletedToolCount() != done) {
            done = view->CompletedToolCount();
            quietFrom = Time::unscaledTime() + kAfterToolSeconds;
        }
        if (Time::unscaledTime() < quietFrom) {
            bot.Step("watching what the finished tool brings");
            co_await NextFrame();
            continue;
        }
        if (Ref<UGUIDrag> tool = ui ? NextTool(*ui) : Ref<UGUIDrag>()) {
            co_await UseTool(bot, tool);
            continue;
        }
        bot.Step("waiting for a story line or a tool");
        co_await NextFrame();
    }
}

}  // namespace

Ref<BottomText> ShownNextButton() {
    for (const Ref<BottomText>& box : FindObjectsOfType<BottomText>())
        if (NextShown(*box)) return box;
    return {};
}

Routine TapNext(AutoPlayer& bot, Ref<BottomText> box) {
    co_await bot.Settle(&box->btnNext->transform());
    if (!box || !NextShown(*box)) co_return;
    bot.Step(StoryStep(*box));
    bot.Tap(box->btnNext->transform());
    co_await bot.Played();
    co_await NextFrame();
}

void AddLevelRoutes(RouteTable& table) {
    table.AddSceneKind("level", [] { return static_cast<bool>(FindObjectOfType<BaseGameViewController>()); },
                       LevelRoute);
}

}  // namespace autoplay
