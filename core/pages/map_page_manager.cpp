/*
 * Runs the level map: badges on a road, a marker that walks between them, and the sound switch.
 * The view's Awake checks the road and hides everything, Init takes over a newly opened level, and
 * ShowAnim reveals the badges; Init relies on what Awake has set. A tap leads from OnClick through
 * Move, once per stop, to LoadNextLv, which saves the level and loads its scene. MapPageManager
 * starts the view and the buttons once loading is over.
 */
#include "core/pages/map_page_manager.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/prefs.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "sdk/ads_manager.h"
#include "ui/base_popup.h"
#include "ui/rate_us_pop_up.h"

using namespace engine;

namespace {

void PlaySound(const char* path, float delay = 0) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

}  // namespace

// ---- the view: badges, marker, walk ----

void MapPageViewController::Bind(ClassBinder<MapPageViewController>& c) {
    c.field("par", &MapPageViewController::par)
        .field("container", &MapPageViewController::container)
        .field("roadLvs", &MapPageViewController::roadLvs)
        .field("mapStatusGray", &MapPageViewController::mapStatusGray)
        .field("mapStatusUnlocked", &MapPageViewController::mapStatusUnlocked)
        .field("mapStatusCurrent", &MapPageViewController::mapStatusCurrent)
        .field("mapStatusClick", &MapPageViewController::mapStatusClick)
        .field("sign", &MapPageViewController::sign)
        .operation("OnClick", &MapPageViewController::OnClick)
        .operation("LoadNextLv", &MapPageViewController::LoadNextLv);
}

int MapPageViewController::SignCount() const { return roadLvs ? roadLvs->childCount() : 0; }

// The inner max keeps the upper bound at 1 or more on an empty road, since std::clamp is undefined
// when the bounds are reversed.
int MapPageViewController::ClampLevel(int level) const { return std::clamp(level, 1, std::max(SignCount(), 1)); }

// Skips the first character and needs the whole rest to be a number. On a road of 6 badges L4
// gives 4 and L12 is clamped to 6, while L3x or a single letter gives 1.
int MapPageViewController::LevelOfName(const std::string& name) const {
    int level = 1;
    if (name.size() > 1) {
        const char* first = name.data() + 1;
        const char* last = name.data() + name.size();
        auto [end, error] = std::from_chars(first, last, level);
        if (error != std::errc() || end != last) level = 1;
    }
    return ClampLevel(level);
}

// Levels 2 to 6 have scenes of their own, such as Level4; any other number leads to the first
// level's scene.
std::string MapPageViewController::SceneOf(int level) {
    return level >= 2 && level <= 6 ? "Level" + std::to_string(level) : UnlockManager::Level1;
}

// Levels count from 1 and children from 0. The level must lie within 1 to SignCount, which callers
// ensure by clamping or by looping over the road.
Transform& MapPageViewController::SignOf(int level) const { return *roadLvs->GetChild(level - 1); }

// Child 1 of a badge is the marker's stop and child 0 the place for bursts; RoadIsComplete checks
// that both exist.
Transform& MapPageViewController::StopOf(int level) const { return *SignOf(level).GetChild(1); }

Vec3 MapPageViewController::RestPoint(const Transform& stop) {
    // Badges grow in and squash when tapped: the marker goes where the stop is when its badge rests.
    const Transform& badge = *stop.parent();
    // Adding the two local positions leaves out the badge's own scale. A badge at (3, 1) with its
    // stop at (0, 0.5) gives (3, 1.5) on the road, even while the badge is at scale 0.
    return badge.parent()->TransformPoint(badge.localPosition() + stop.localPosition());
}

void MapPageViewController::SetLook(int level, const std::shared_ptr<Sprite>& look) {
    if (Ref<SpriteRenderer> renderer = SignOf(level).GetComponent<SpriteRenderer>()) renderer->SetSprite(look);
}

void MapPageViewController::SetTouchable(int level, bool touchable) {
    if (Ref<Collider2D> collider = SignOf(level).GetComponent<Collider2D>()) collider->SetEnabled(touchable);
}

void MapPageViewController::PlayBurst(size_t index, int level) {
    if (index >= par.size() || !par[index]) return;
    par[index]->transform().SetPosition(SignOf(level).GetChild(0)->position());
    par[index]->Play();
}

bool MapPageViewController::RoadIsComplete() const {
    if (!container || !sign || SignCount() == 0) return false;
    for (int level = 1; level <= SignCount(); ++level)
        if (SignOf(level).childCount() < 2) return false;
    return true;
}

void MapPageViewController::Awake() {
    // The other entry points test this flag before they touch the road, the marker or the
    // container.
    m_ready = RoadIsComplete();
    if (!m_ready) {
        Log::Error("MapPageViewController: the map needs its container, its marker and level badges on the road, "
                   "each with a burst point and a stop");
        return;
    }
    m_CurrentLv = ClampLevel(UnlockManager::currentLv);
    sign->SetPosition(RestPoint(StopOf(m_CurrentLv)));
    sign->SetLocalScale({0, 0, 0});
    for (int level = 1; level <= SignCount(); ++level) SignOf(level).SetLocalScale({0, 0, 0});
    // The unlock count may exceed the badges on the road, and SignOf would then ask for a child
    // that does not exist.
    const int open = std::min(UnlockManager::instance().GetUnlockMapLevel(), SignCount());
    for (int level = 1; level <= open; ++level) {
        SetLook(level, mapStatusUnlocked);
        SetTouchable(level, true);
    }
    container->SetLocalScale({1.3f, 1.3f, 1.3f});
    tween::Scale(*container, 1, 2);
}

void MapPageViewController::Init() {
    if (!m_ready) return;
    SetLook(m_CurrentLv, mapStatusCurrent);
    auto handed = BasePageManager::sharedData.find("UnlockedMap");
    if (handed == BasePageManager::sharedData.end()) return;
    const int* level = std::any_cast<int>(&handed->second);
    // The number is copied out first because the pointer leads into the map entry that is erased
    // next. Erasing it makes the unlock show once and not on each later visit.
    const std::optional<int> opened = level ? std::optional<int>(*level) : std::nullopt;
    BasePageManager::sharedData.erase(handed);
    if (!opened) {
        Log::Error("MapPageViewController: the opened level handed over is not a number");
        return;
    }
    m_CurrentUnlockMap = ClampLevel(*opened);
    m_HaveUnlockMap = true;
    // Awake may already have shown this level as open. It is closed again here so that ShowAnim
    // can open it in view of the player.
    SetLook(m_CurrentUnlockMap, mapStatusGray);
    SetTouchable(m_CurrentUnlockMap, false);
}

Routine MapPageViewController::ShowAnim() {
    if (!m_ready) co_return;
    co_await Wait(0.7f);
    for (int level = 1; level <= SignCount(); ++level) {
        tween::Scale(SignOf(level), 1, 0.5f).SetEase(Ease::OutBack);
        PlaySound("UI/button_common");
        // Badges start 0.1 seconds apart and take 0.5 each, so they overlap. With 6 of them the
        // loop ends 1.3 seconds in, while the last badge is still growing until 1.7.
        co_await Wait(0.1f);
    }
    if (m_HaveUnlockMap) {
        SetLook(m_CurrentUnlockMap, mapStatusUnlocked);
        SetTouchable(m_CurrentUnlockMap, true);
        PlayBurst(0, m_CurrentUnlockMap);
        PlaySound("UI/shiny");
    }
    PlaySound("UI/show");
    tween::Scale(*sign, 1, 0.4f).SetEase(Ease::OutBack);
}

void MapPageViewController::OnClick(SpriteLayerInputManager::TouchEventPtr evt) {
    // Only the badges count; the router may report other colliders of the scene.
    GameObject* tapped = evt ? evt->pointerOnObject.get() : nullptr;
    // A level is not checked for being unlocked here; that rests on SetTouchable, which switches
    // the badge's collider.
    if (!m_ready || !tapped || tapped->transform().parent() != roadLvs.get()) return;
    BlockLayer::Show("BlockLayer2");
    PlaySound("UI/level_choose");
    m_NextLv = LevelOfName(tapped->name());
    PlayBurst(1, m_NextLv);
    Transform& badge = tapped->transform();
    tween::NewSequence()
        .Append(tween::Scale(badge, Vec3{1.13f, 0.87f, 1}, 0.125f))
        .Append(tween::Scale(badge, Vec3{0.87f, 1.13f, 1}, 0.125f))
        .Append(tween::Scale(badge, Vec3{1, 1, 1}, 1.0f / 6));
    // The marker is already there, so the walk is skipped and the scene is loaded at once.
    if (m_NextLv == m_CurrentLv) {
        SetLook(m_NextLv, mapStatusClick);
        LoadNextLv();
        return;
    }
    m_PathNodes.clear();
    const int low = std::min(m_CurrentLv, m_NextLv), high = std::max(m_CurrentLv, m_NextLv);
    // The path is gathered upwards and turned round for a walk back: from 4 to 2 it is 2, 3, 4 and
    // then 4, 3, 2. It includes the stop where the marker stands, so the first leg normally has no
    // length.
    for (int level = low; level <= high; ++level) m_PathNodes.push_back(&StopOf(level));
    if (m_NextLv < m_CurrentLv) std::reverse(m_PathNodes.begin(), m_PathNodes.end());
    SetLook(m_CurrentLv, mapStatusUnlocked);
    StartRoutine(Move());
}

// Walks one leg, then starts itself again for the rest of m_PathNodes. The empty list means
// arrival, and only then does m_CurrentLv change and the scene load.
Routine MapPageViewController::Move() {
    if (m_PathNodes.empty()) {
        m_CurrentLv = m_NextLv;
        SetLook(m_CurrentLv, mapStatusClick);
        LoadNextLv();
        co_return;
    }
    Ref<Transform> stop = m_PathNodes.front();
    m_PathNodes.erase(m_PathNodes.begin());
    // Only the walk stops: the marker may still be growing in.
    m_walk.Kill();
    if (stop) {
        const Vec3 to = RestPoint(*stop);
        const float distance = Vec2::Distance(sign->position().xy(), to.xy());
        // Half a second per world unit keeps the speed even: a leg of 3 units takes 1.5 seconds.
        m_walk = tween::Move(*sign, to, 0.5f * distance).SetEase(Ease::Linear);
        co_await m_walk.WaitForCompletion();
    }
    StartRoutine(Move());
}

void MapPageViewController::LoadNextLv() {
    const std::string scene = SceneOf(m_NextLv);
    // Stored before the scene changes, since Awake reads currentLv to place the marker on the next
    // visit.
    UnlockManager::currentLv = m_NextLv;
    UnlockManager::instance().SaveCurrentlv();
    tween::Kill(container.get());  // the zoom in may still run
    tween::Scale(*container, 1.3f, 3);
    if (Ref<Loading> overlay = Loading::Create(scene, 1)) {
        overlay->OnLoadStart.Add(this, [scene](Loading*) {
            // The advert is tied to the first level's scene and asked for when loading starts, not
            // at the tap.
            if (scene == UnlockManager::Level1) AdsManager::Instance().ShowAds(AdType::AdTypeInterstitialAds);
        });
    }
}

// ---- the buttons ----

void MapUIController::Bind(ClassBinder<MapUIController>& c) {
    c.field("btnSound", &MapUIController::btnSound)
        .field("btnHome", &MapUIController::btnHome)
        .field("btnMoregame", &MapUIController::btnMoregame)
        .operation("OnAudioChange", &MapUIController::OnAudioChange);
}

Routine MapUIController::ShowUI() {
    co_await Wait(0.1f);
    if (btnHome) tween::AnchorPosY(*btnHome, -60, 0.2f).SetEase(Ease::OutBack);
    PlaySound("UI/RopeSwing");
    if (Toggle* toggle = btnSound.get())
        if (RectTransform* rect = toggle->transform().AsRect())
            tween::AnchorPosY(*rect, -60, 0.2f).SetEase(Ease::OutBack).SetDelay(0.2f);
    PlaySound("UI/RopeSwing", 0.2f);
    if (!btnSound) co_return;
    // The toggle means muted, the reverse of the stored value: audio 1, also the default, shows it
    // off and 0 shows it on. The state is set silently and the listener added afterwards, so
    // opening the page does not count as a change.
    btnSound->SetIsOnWithoutNotify(Prefs::GetInt("audio", 1) == 0);
    btnSound->onValueChanged.AddListener(this, &MapUIController::OnAudioChange);
}

void MapUIController::OnAudioChange(bool flag) {
    // Played before the volume changes, so the click is started at the old volume when the player
    // mutes.
    PlaySound("UI/button_common");
    // Set without notice, because a notification would call this method again.
    if (btnSound) btnSound->SetIsOnWithoutNotify(flag);
    Prefs::SetInt("audio", flag ? 0 : 1);
    AudioManager::SetVolume(flag ? 0.0f : 1.0f);
    Prefs::Save();
}

// ---- the page ----

void MapPageManager::Bind(ClassBinder<MapPageManager>& c) {
    c.field("viewController", &MapPageManager::viewController).field("uiController", &MapPageManager::uiController);
}

void MapPageManager::Awake() { Instance = this; }

void MapPageManager::Init() {
    if (viewController) viewController->Init();
    else Log::Error("MapPageManager: no view controller is set");
}

void MapPageManager::OnLoadingRemoved() {
    // Each routine is started on the controller it belongs to, and the two run side by side.
    if (viewController) viewController->StartRoutine(viewController->ShowAnim());
    if (uiController) uiController->StartRoutine(uiController->ShowUI());
    UnlockManager& unlock = UnlockManager::instance();
    const int completed = unlock.GetLvCompleteCount();
    // Asks after 3, 6, 9 and so on completed levels, until the player has rated. The test for more
    // than 0 is needed because 0 % 3 is 0 too.
    if (completed > 0 && completed % 3 == 0 && !unlock.GetRateused())
        BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr);
}
