/*
 * Connects audio to the engine: registers the source component and the clip loader for .wav and
 * .ogg files, and adds the audio system to an engine.
 */
#include "engine/audio/module.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"

namespace engine {

namespace {

// Reading and decoding fail separately, each with its own log message; both give the caller a null
// asset.
std::shared_ptr<Asset> LoadAudioClip(const ResourceFile& rf) {
    auto bytes = ReadWholeFile(rf.file);
    if (!bytes) {
        Log::Error("Can't read the sound file '" + rf.file.string() + "'");
        return nullptr;
    }
    std::string error;
    auto clip = AudioClip::FromFileBytes(std::move(*bytes), &error);
    if (!clip) Log::Error("Can't load the sound '" + rf.path + "' (" + rf.file.string() + "): " + error);
    return clip;
}

}  // namespace

void RegisterAudioTypes() {
    Registry::Get().Register<AudioSource, Component>();
    // The extensions choose this loader, so a new format needs its extension here as well as
    // support in AudioClip.
    AssetLoaders::Register<AudioClip>(AssetLoader{{".wav", ".ogg"}, LoadAudioClip, {}});
}

void InstallAudioSystems(Engine& engine) { engine.AddSystem(std::make_unique<AudioSystem>(engine)); }

}  // namespace engine
