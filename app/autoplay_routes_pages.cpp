// Routes of the page scenes: the home page's Play, the opening story and the ending (their stories
// and slideshows), the map's choice of badge, and the pages of chapters still on their way (back
// to the map).
#include "app/autoplay_routes.h"

#include "core/pages/home_page_manager.h"
#include "core/pages/map_page_manager.h"
#include "core/unlock_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/scene_manager.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "levels/summary_display_ui.h"

namespace autoplay {
namespace {
using namespace engine;

constexpr float kMapWatchSeconds = 3;

Routine HomeRoute(AutoPlayer& bot) {
    bot.Step("waiting for Play to take taps");
    Ref<HomePageManager> page = FindObjectOfType<HomePageManager>();
    co_await WaitUntil([page] {
        if (!page || !page->btnPlay) return false;
        Ref<Button> play = page->btnPlay->GetComponent<Button>();
        return play && play->enabled();
    });
    co_await bot.Settle(&page->btnPlay->transform());
    if (!page || !page->btnPlay) co_return;
    bot.Step("tap Play");
    bot.Tap(page->btnPlay->transform());
    co_await bot.Played();
    bot.Step("waiting for the story page");
}

// The map: the ending once every stop is open, else level 1; back from a level, the route is done.
Routine MapRoute(AutoPlayer& bot) {
    bot.Step("waiting for the map");
    co_await WaitUntil([] {
        Ref<MapPageViewController> view = FindObjectOfType<MapPageViewController>();
        return view && view->roadLvs && view->SignCount() > 0;
    });
    Ref<MapPageViewController> view = FindObjectOfType<MapPageViewController>();
    const int last = view->SignCount();
    const int level = UnlockManager::instance().GetUnlockMapLevel() >= last ? last : 1;
    const std::string scene = MapPageViewController::SceneOf(level);
    if (!bot.played.empty()) {
        // Back from a level: the map shows what it opened, then the route is done.
        const float until = Time::unscaledTime() + kMapWatchSeconds;
        co_await bot.Until("watching the map", [until] { return Time::unscaledTime() >= until; });
        bot.Finish();
        co_return;
    }
    Ref<Transform> badge = view->roadLvs->GetChild(level - 1);
    bot.Step("waiting for the badge of " + scene + " to take taps");
    co_await WaitUntil([badge] {
        Ref<Collider2D> touch = badge ? badge->GetComponent<Collider2D>() : Ref<Collider2D>();
        return touch && touch->enabled();
    });
    co_await bot.Settle(badge);
    if (!badge) co_return;
    bot.Step("tap the badge of " + scene);
    bot.Tap(*badge);
    co_await bot.Played();
    bot.Step("waiting for " + scene);
}

// The stories on screen read by their next buttons, and a slideshow watched to its end (the page
// then moves on by itself): the opening story page and the ending.
Routine StoriesAndSlideshow(AutoPlayer& bot) {
    while (true) {
        co_await WaitUntil([&] { return bot.Calm(); });
        if (Ref<BottomText> box = ShownNextButton()) {
            co_await TapNext(bot, box);
            continue;
        }
        Ref<SummaryDisplayUI> show = FindObjectOfType<SummaryDisplayUI>();
        if (show)
            bot.Step("watch the slideshow, page " + std::to_string(show->soundIndex) + " of " +
                     std::to_string(show->displayStrings.size()));
        else
            bot.Step("waiting for a story's next button");
        co_await NextFrame();
    }
}

Routine EndingRoute(AutoPlayer& bot) {
    bot.played.insert(SceneManager::GetActiveScene().name);
    co_await StoriesAndSlideshow(bot);
}

// A chapter page still on its way: its map button, then yes to the question.
Routine ComingSoonRoute(AutoPlayer& bot) {
    Ref<GameObject> button = GameObject::Find("Canvas/BtnMap");
    if (!button) co_return;
    co_await bot.Settle(&button->transform());
    if (!button) co_return;
    bot.played.insert(SceneManager::GetActiveScene().name);
    bot.Step("tap the map button");
    bot.Tap(button->transform());
    co_await bot.Played();
    bot.Step("waiting for the question or the map");
}

}  // namespace

void AddPageRoutes(RouteTable& table) {
    table.AddScene("HomePage", HomeRoute);
    table.AddScene("MapPage", MapRoute);
    table.AddScene("StoryPage", StoriesAndSlideshow);
    table.AddScene("Level6", EndingRoute);
    table.AddSceneKind("page on its way", [] { return static_cast<bool>(GameObject::Find("Canvas/BtnMap")); },
                       ComingSoonRoute);
}

}  // namespace autoplay
