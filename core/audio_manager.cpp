/*
 * Plays sounds through one persistent manager object. Background music uses the manager's own
 * source, while effects and tracks each get a child object with a source of its own. An effect's
 * child is destroyed on a timer set when it starts. A track is kept in m_musicAudio by GUID and,
 * if started by path, in m_musicPathAudio too; the stop methods remove it from both, and
 * FixedUpdate sweeps out finished ones. Awake must have run before Instance can return.
 */
#include "core/audio_manager.h"

#include <random>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"

using namespace engine;

namespace {

// Children stand where the main camera stands; the sources have no spatial settings.
Vec3 MainCameraPosition() {
    auto cam = GameObject::FindWithTag("MainCamera");
    // Without a tagged camera the sound is placed at the origin.
    return cam ? cam->transform().position() : Vec3{};
}

AudioManager::Clip LoadClip(const std::string& path) { return Resources::Load<AudioClip>(path); }

}  // namespace

AudioManager& AudioManager::Instance() {
    // The dereference below relies on Awake having set m_instance by the time AddComponent
    // returns.
    if (!m_instance) GameObject::Create("[AudioManager]")->AddComponent<AudioManager>();
    return *m_instance;
}

// Asks without creating, unlike Instance, which makes the manager when there is none.
bool AudioManager::Exists() { return static_cast<bool>(m_instance); }

void AudioManager::Awake() {
    // A second manager removes its whole object and returns before touching the shared pointer, so
    // the first one stays in charge.
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[AudioManager]");
    m_instance = this;
    m_musicAS = GetComponent<AudioSource>();
    // A source already on the object keeps its own settings; looping and playOnAwake are set only
    // on one added here.
    if (!m_musicAS) {
        m_musicAS = gameObject().AddComponent<AudioSource>();
        m_musicAS->loop = true;
        m_musicAS->playOnAwake = false;
    }
    DontDestroyOnLoad(&gameObject());
}

float AudioManager::volume() { return AudioListener::volume(); }
void AudioManager::SetVolume(float v) { AudioListener::SetVolume(v); }
float AudioManager::bgMusicVolume() const { return m_musicAS ? m_musicAS->volume : 0; }
void AudioManager::SetBgMusicVolume(float v) {
    if (m_musicAS) m_musicAS->volume = v;
}

std::string AudioManager::NewGuid() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    uint64_t hi = rng(), lo = rng();
    // Clears bits 12 to 15 and puts 4 there, so a third group of abcd becomes 4bcd.
    hi = (hi & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b; ffff becomes
    // bfff.
    lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // variant
    // 32 hex digits, 4 hyphens and the terminating zero.
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xffff),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return buf;
}

Ref<GameObject> AudioManager::MakeChild(const std::string& name, bool persistent) {
    auto go = GameObject::Create(name);
    // Marked before it is parented to the manager, while the new object still stands alone.
    if (persistent) DontDestroyOnLoad(go.get());
    go->transform().SetParent(&transform(), true);
    // Set after parenting and as a world position, so the manager's own place does not matter. The
    // camera is read once; the child does not follow it later.
    go->transform().SetPosition(MainCameraPosition());
    return go;
}

// The clip must not be null, which the callers check. The child takes the clip's name, and that
// name is what StopSoundEffect searches.
Ref<AudioSource> AudioManager::StartEffect(const Clip& clip, float volume, float delay) {
    auto go = MakeChild(clip->name(), false);
    auto source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->volume = volume;
    source->clip = clip;
    if (delay <= 0) {
        source->Play();
        Destroy(go.get(), clip->length());
    } else {
        source->PlayDelayed(delay);
        // The timer includes the delay: a 1.5 second clip delayed by 0.5 is removed after 2
        // seconds. As effects do not loop, the length covers the whole sound.
        Destroy(go.get(), clip->length() + delay);
    }
    return source;
}

void AudioManager::PlaySoundEffect(const std::string& resourcePath, float volume, float delay) {
    // Near-silent global volume ends the call before the clip is loaded.
    if (AudioListener::volume() < 0.01f) return;
    Clip clip = LoadClip(resourcePath);
    if (!clip) {
        Log::Warning("Sound not found: " + resourcePath);
        return;
    }
    // The path becomes the clip's name and through it the child's, so StopSoundEffect can find the
    // sound by the same path.
    clip->SetName(resourcePath);
    PlaySoundEffect(clip, volume, delay);
}

void AudioManager::PlaySoundEffect(const Clip& clip, float volume, float delay) {
    if (!clip || AudioListener::volume() < 0.01f) return;
    StartEffect(clip, volume, delay);
}

float AudioManager::PlaySoundEffectWithCallBack(const std::string& resourcePath, float volume, float delay,
                                                std::function<void()> callBack) {
    // A failed load passes on an empty clip, which the overload below answers by calling back at
    // once.
    return PlaySoundEffectWithCallBack(LoadClip(resourcePath), volume, delay, std::move(callBack));
}

// Has no check of the global volume, so a muted game still gets its callback after the usual wait.
// With no clip the callback runs before this returns, and the result is 0.
float AudioManager::PlaySoundEffectWithCallBack(const Clip& clip, float volume, float delay,
                                                std::function<void()> callBack) {
    if (!clip) {
        if (callBack) callBack();
        return 0;
    }
    StartEffect(clip, volume, delay);
    // The wait and the result are the same span, also for a negative delay.
    float wait = clip->length() + (delay > 0 ? delay : 0);
    StartRoutine(CallBackAfter(wait, std::move(callBack)));
    return wait;
}

// The callback is taken by value so that the coroutine owns it; a reference would dangle once the
// caller had returned during the wait.
Routine AudioManager::CallBackAfter(double seconds, std::function<void()> callBack) {
    co_await Wait(seconds);
    if (callBack) callBack();
}

void AudioManager::RandomPlaySoundEffect(const std::string& resourcePath, float p, float delay) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    // Takes one of 100 values from 0 to 0.99. With p at 0.3 the values 0 to 0.29 pass, 30 in 100;
    // p of 1 passes every time and p of 0 never.
    float fraction = static_cast<float>(std::uniform_int_distribution<int>(0, 99)(rng)) / 100.0f;
    if (p > fraction) PlaySoundEffect(resourcePath, 1, delay);
}

// Stops only the first match, so other copies of the same effect play on. The match is by
// substring of the object's name, and looping sources and the background source are passed over.
void AudioManager::StopSoundEffect(const std::string& resourcePath) {
    for (auto& source : GetComponentsInChildren<AudioSource>()) {
        if (source == m_musicAS || source->loop) continue;
        if (source->gameObject().name().find(resourcePath) == std::string::npos) continue;
        Destroy(&source->gameObject());
        return;
    }
}

// Each call starts a separate track under a new GUID, even for a clip already playing. Only the
// path overload adds the path entry.
std::string AudioManager::PlayMusic(const Clip& clip, float volume, bool isLoop, bool dontDestroy) {
    std::string guid = NewGuid();
    auto go = MakeChild("Music_" + guid, dontDestroy);
    auto source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = isLoop;
    source->volume = volume;
    source->clip = clip;
    source->Play();
    m_musicAudio[guid] = source;
    return guid;
}

std::optional<std::string> AudioManager::PlayMusic(const std::string& resourcePath, float volume, bool isLoop,
                                                   bool dontDestroy) {
    auto it = m_musicPathAudio.find(resourcePath);
    // A path whose source still exists is reused, and restarted if it has stopped; volume and
    // dontDestroy apply only when a new track is made. An entry whose source is gone falls through
    // to a fresh load and is overwritten below.
    if (it != m_musicPathAudio.end() && it->second) {
        Ref<AudioSource> source = it->second;
        if (!source->isPlaying()) {
            source->loop = isLoop;
            source->Stop();
            source->Play();
        }
        // The path map holds no GUID, so it is found by searching for the same source.
        for (auto& [guid, s] : m_musicAudio)
            if (s == source) return guid;
        return std::nullopt;
    }
    Clip clip = LoadClip(resourcePath);
    if (!clip) return std::nullopt;
    std::string guid = PlayMusic(clip, volume, isLoop, dontDestroy);
    m_musicPathAudio[resourcePath] = m_musicAudio[guid];
    return guid;
}

void AudioManager::StopMusicByGUID(const std::string& guid) {
    auto it = m_musicAudio.find(guid);
    if (it == m_musicAudio.end()) return;
    if (Ref<AudioSource> source = it->second) {
        source->Stop();
        for (auto p = m_musicPathAudio.begin(); p != m_musicPathAudio.end(); ++p)
            if (p->second == source) {
                // Erasing invalidates the iterator, so the loop has to end here.
                m_musicPathAudio.erase(p);
                break;
            }
        Destroy(&source->gameObject());
    }
    // Outside the check above, so an entry whose source is already gone is removed as well.
    m_musicAudio.erase(guid);
}

// Mirror of StopMusicByGUID: finds the track by path, then searches the GUID map for the same
// source.
void AudioManager::StopMusicByPath(const std::string& path) {
    auto it = m_musicPathAudio.find(path);
    if (it == m_musicPathAudio.end()) return;
    if (Ref<AudioSource> source = it->second) {
        source->Stop();
        for (auto g = m_musicAudio.begin(); g != m_musicAudio.end(); ++g)
            if (g->second == source) {
                m_musicAudio.erase(g);
                break;
            }
        Destroy(&source->gameObject());
    }
    m_musicPathAudio.erase(path);
}

// An unknown GUID gives an empty reference, so callers must test the result.
Ref<AudioSource> AudioManager::GetMusicByGUID(const std::string& guid) const {
    auto it = m_musicAudio.find(guid);
    return it == m_musicAudio.end() ? Ref<AudioSource>{} : it->second;
}

Ref<AudioSource> AudioManager::GetMusicByPath(const std::string& path) const {
    auto it = m_musicPathAudio.find(path);
    return it == m_musicPathAudio.end() ? Ref<AudioSource>{} : it->second;
}

void AudioManager::FixedUpdate() {
    // Finished tracks go at the next physics step.
    if (m_musicAudio.empty()) return;
    m_removeGuids.clear();
    // Picks tracks whose source is gone or that do not loop and have stopped; a live looping track
    // stays until a stop call. The GUIDs are gathered first because StopMusicByGUID erases from
    // the map walked here.
    for (auto& [guid, source] : m_musicAudio)
        if (!source || (!source->loop && !source->isPlaying())) m_removeGuids.push_back(guid);
    for (const std::string& guid : m_removeGuids) StopMusicByGUID(guid);
}

void AudioManager::PlayBgMusic(const Clip& clip, bool isContinue) {
    if (!m_musicAS) return;
    // With isContinue, asking for the clip already playing leaves it running instead of starting
    // it over.
    if (isContinue && clip && m_musicAS->clip == clip && m_musicAS->isPlaying()) return;
    m_musicAS->Stop();
    m_musicAS->clip = clip;
    m_musicAS->Play();
}

void AudioManager::PlayBgMusic(const std::string& resourcePath, bool isContinue) {
    // When the load fails, the current background music is left as it is.
    if (Clip clip = LoadClip(resourcePath)) PlayBgMusic(clip, isContinue);
}

void AudioManager::StopBgMusic() {
    if (m_musicAS) m_musicAS->Stop();
}

void AudioManager::StopAll(bool stopBgMusic) {
    for (auto& [guid, source] : m_musicAudio)
        if (source) {
            source->Stop();
            Destroy(&source->gameObject());
        }
    m_musicAudio.clear();
    m_musicPathAudio.clear();
    // Reaches the one-shot effects, which are in neither map. Callbacks already waiting are not
    // cancelled here.
    for (Transform* child : transform().children()) Destroy(&child->gameObject());
    if (stopBgMusic) StopBgMusic();
}

// Covers effects and tracks, which are children. The background source sits on the manager itself,
// so it is not paused.
void AudioManager::Pause() {
    for (Transform* child : transform().children())
        if (auto source = child->gameObject().GetComponent<AudioSource>()) source->Pause();
}

void AudioManager::Resume() {
    for (Transform* child : transform().children())
        if (auto source = child->gameObject().GetComponent<AudioSource>()) source->Play();
}

void AudioManager::Bind(ClassBinder<AudioManager>& c) {
    c.operation("Pause", &AudioManager::Pause).operation("Resume", &AudioManager::Resume);
}
