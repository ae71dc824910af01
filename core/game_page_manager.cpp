/*
 * Drives a level page from preload to the return to the map. Awake finds the scene's particles and
 * controllers by name, Start begins the preload, and PreLoadComplete then runs Init and takes the
 * loading overlay away. When the level is won, SetLevelComplete records the progress, plays the
 * celebration and opens the map page. The rest serves the level while it runs: voices on one
 * lazily made audio source, sparkle bursts and the finger tip.
 */
#include "core/game_page_manager.h"

#include <random>

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"

using namespace engine;

namespace {

Ref<ParticleSystem> ParticleOf(const char* objectName) {
    Ref<GameObject> go = GameObject::Find(objectName);
    return go ? go->GetComponent<ParticleSystem>() : Ref<ParticleSystem>{};
}

// The component of a registered class on a named object, when both exist.
Ref<Component> ControllerOn(const char* objectName, const char* className) {
    Ref<GameObject> go = GameObject::Find(objectName);
    const ClassInfo* cls = Registry::Get().Find(className);
    return go && cls ? Ref<Component>(go->GetComponent(*cls)) : Ref<Component>{};
}

int RandomIndex(int count) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    // Both bounds are inclusive, so a count of 3 gives 0 to 2. The count must be at least 1, which
    // PlayVoice checks first.
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

}  // namespace

void DyIcons::DyIconsConfig::Bind(RecordBinder<DyIconsConfig>& b) {
    b.field("iconListName", &DyIconsConfig::iconListName)
        .field("cachedSprites", &DyIconsConfig::cachedSprites)
        .field("atlasName", &DyIconsConfig::atlasName)
        .field("spriteNamePrefix", &DyIconsConfig::spriteNamePrefix)
        .field("dir", &DyIconsConfig::dir)
        .field("displayIconName", &DyIconsConfig::displayIconName)
        .field("useGrayCheckMark", &DyIconsConfig::useGrayCheckMark);
}

void GamePageManager::Awake() {
    gamePageInstance = this;
    // An object that is not found leaves an empty reference, so test these before use.
    levelfinishParticle = ParticleOf("leveldone");
    quanpingParticle = ParticleOf("tooldone_fullscreen");
    quanpingsmallParticle = ParticleOf("tool_small");
    baseGameViewController = ControllerOn("GameView", "BaseGameViewController");
    baseGameUIController = ControllerOn("Canvas", "BaseGameUIController");
    currentLevelIndex = GetLevelIndex();
}

void GamePageManager::Start() {
    // Set again here, so the page that starts last is the current one even if another woke after
    // it.
    gamePageInstance = this;
    StartPreLoad();
}

void GamePageManager::PreLoadComplete() {
    BasePageManager::PreLoadComplete();
    // The base has already set the preloaded flag and started the music when Init runs, and the
    // overlay goes only after Init returns.
    Init();
    RemoveLoading();
}

void GamePageManager::RemoveLoading() {
    if (Ref<Loading> overlay = Loading::current) {
        // The handler is added before Remove is called, so it is in place however soon the removal
        // is reported. Without an overlay the hook is called directly, so OnLoadingRemoved is
        // reached either way.
        overlay->OnRemoved.Add(this, [this](Loading*) { OnLoadingRemoved(); });
        overlay->Remove();
    } else {
        OnLoadingRemoved();
    }
}

void GamePageManager::SetLevelComplete() { StartRoutine(LevelComplete()); }

Routine GamePageManager::LevelComplete() {
    UnlockManager& unlock = UnlockManager::instance();
    // Progress only moves forward. Finishing index 4 with the map at 4 raises it to 5; replaying
    // index 2 then compares 5 with 3 and changes nothing.
    if (unlock.GetUnlockMapLevel() < currentLevelIndex + 1) {
        sharedData["UnlockedMap"] = currentLevelIndex + 1;
        unlock.SetMapLevel(currentLevelIndex + 1);
    }
    unlock.SaveLvCompleteCount();
    AudioManager::Instance().PlaySoundEffect("UI/level_complete", 1, 0);
    if (levelfinishParticle) levelfinishParticle->Play();
    // The blocker goes up before the two-second wait, so touches are swallowed during the
    // celebration, and comes off just before the map page is requested.
    BlockLayer::Show("BlockLayer2");
    co_await Wait(2);
    BlockLayer::Remove(0);
    Loading::Create("MapPage", 0.5f);
}

AudioSource& GamePageManager::soundAudio() {
    // Made on first use, which may also be a call to StopSound.
    if (!m_soundAudio) {
        m_soundAudio = gameObject().AddComponent<AudioSource>();
        m_soundAudio->loop = false;
        m_soundAudio->playOnAwake = false;
    }
    return *m_soundAudio;
}

void GamePageManager::PlayVoice() {
    const int count = static_cast<int>(sounds.size());
    if (count == 0) return;
    // With two voices the redraw makes them alternate.
    int index = RandomIndex(count);
    // A voice never follows itself; with a single voice there is nothing to draw again.
    while (count >= 2 && index == m_soundIndex) index = RandomIndex(count);
    m_soundIndex = index;
    PlayAudio(sounds[static_cast<size_t>(index)], false);
}

void GamePageManager::PlayRandomSound() {
    ++m_randCount;
    // With randCount 3 and the counter at 0, two calls stay silent and the third plays and starts
    // over. The second branch is reached only when the counter stood at -1 before the call and
    // randCount is above 0.
    if (m_randCount >= randCount) {
        m_randCount = 0;
        PlayVoice();
    } else if (m_randCount == 0) {
        PlayVoice();
    }
}

void GamePageManager::PlayRandomSoundImmediately() {
    // The counter is raised but not reset, so a voice played this way brings the next one from
    // PlayRandomSound closer.
    ++m_randCount;
    PlayVoice();
}

void GamePageManager::PlayAudio(const std::string& path, bool addRandomCount) {
    // Counted before the clip is looked up, so a missing clip still counts. PlayVoice passes false
    // because its callers have already counted.
    if (addRandomCount) ++m_randCount;
    auto clip = Resources::Load<AudioClip>(path);
    // Leaving before Stop lets the current voice play on when the new clip is missing. Otherwise
    // the single source cuts the old voice off.
    if (!clip) return;
    AudioSource& source = soundAudio();
    source.Stop();
    source.clip = clip;
    source.loop = false;
    source.volume = 1;
    source.Play();
}

void GamePageManager::StopSound() { soundAudio().Stop(); }

void GamePageManager::PlayQuanpingsmallParticleAt(Vec3 position, bool newParticle) {
    if (quanpingsmallParticle) {
        if (newParticle) {
            // A copy lets several bursts show at once, whereas the shared system is moved to each
            // new position.
            Ref<ParticleSystem> copy = Instantiate(*quanpingsmallParticle);
            if (copy) {
                copy->transform().SetPosition(position);
                copy->Play();
                Ref<GameObject> copyObject = &copy->gameObject();
                // The copy is destroyed after one particle lifetime. The Ref is tested because the
                // object may be gone by then.
                StartRoutine(DelayCallBack(copy->main().startLifetime.constant, [copyObject] {
                    if (copyObject) Destroy(copyObject);
                }));
            }
        } else {
            quanpingsmallParticle->transform().SetPosition(position);
            quanpingsmallParticle->Play();
        }
    }
    // Outside the particle test, so the sound plays even when the scene has no such particle.
    AudioManager::Instance().PlaySoundEffect("UI/shiny", 1, 0);
}

void GamePageManager::PlayQuanpingsmallParticleAt(const Component& at, bool newParticle) {
    PlayQuanpingsmallParticleAt(at.transform().position(), newParticle);
}

void GamePageManager::ShowFingerTip() {
    if (fingerTip) fingerTip->SetActive(true);
}

void GamePageManager::ShowFingerTip(Vec3 worldPos) {
    if (!fingerTip) return;
    fingerTip->SetActive(true);
    fingerTip->transform().SetPosition(worldPos);
}

void GamePageManager::HideFingerTip() {
    if (fingerTip) fingerTip->SetActive(false);
}

Routine GamePageManager::DelayCallBack(float delay, std::function<void()> callback) {
    co_await Wait(delay);
    if (callback) callback();
}

void GamePageManager::Bind(ClassBinder<GamePageManager>& c) {
    c.field("fingerTip", &GamePageManager::fingerTip)
        .field("dyCreateSecondIconConfig", &GamePageManager::dyCreateSecondIconConfig)
        .field("sounds", &GamePageManager::sounds)
        .field("randCount", &GamePageManager::randCount)
        .operation("SetLevelComplete", &GamePageManager::SetLevelComplete)
        .operation("ShowFingerTip", static_cast<void (GamePageManager::*)()>(&GamePageManager::ShowFingerTip))
        .operation("HideFingerTip", &GamePageManager::HideFingerTip);
}
