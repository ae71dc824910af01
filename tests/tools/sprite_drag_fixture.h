// World-sprite drags in tests: a main camera at 100 pixels per unit on the 1024 x 768 design screen,
// sprites with a box collider and a drag, targets that record the hover and drop messages they
// receive, the screen point of any world point, and a record of a drag's callbacks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/audio_test_sounds.h"
#include "tests/engine/test_fixture.h"
#include "tests/tools/drag_fixture.h"

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/input/input_injector.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "tools/sprite_drag.h"

namespace spritetest {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// The callbacks of a drag, in order, by short name.
struct DragRecord {
    std::vector<std::string> calls;
    void Hook(SpriteDrag& drag) {
        drag.OnPrevBeginDragAction.Add([this](SpriteDrag&) { calls.push_back("prevBegin"); });
        drag.OnBeginDragAction.Add([this](SpriteDrag&) { calls.push_back("begin"); });
        drag.OnEndDragAction.Add([this](SpriteDrag&) { calls.push_back("end"); });
        drag.OnTweenStartAction.Add([this](SpriteDrag&) { calls.push_back("tweenStart"); });
        drag.OnTweenBackAction.Add([this](SpriteDrag&) { calls.push_back("tweenBack"); });
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

class SpriteDragTest : public dragtest::RegisterGameTypes, public enginetest::EngineTest {
protected:
    std::vector<std::string> messages;  // of every recording object, as "object:Message(arg)"
    Ref<engine::Camera> camera;

    void SetUp() override {
        E();
        auto go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<engine::Camera>();
    }
    // A silent clip at Resources/<path>.wav, `seconds` long.
    void Sound(const std::string& path, float seconds = 1) {
        WriteFile("Resources/" + path + ".wav", audiotest::WavBytes(16, 1, 8000, static_cast<int>(8000 * seconds)));
        engine::Resources::Of(E()).Rescan();
    }
    static std::shared_ptr<engine::Sprite> Picture(int pixels = 100) {
        auto t = std::make_shared<engine::Texture2D>(pixels, pixels);
        return engine::Sprite::Create(t, {0, 0, static_cast<float>(pixels), static_cast<float>(pixels)});
    }
    // An object at `pos` with a sprite renderer and a box collider of `size` world units.
    Ref<engine::GameObject> Body(const std::string& name, Vec3 pos, Vec2 size = {1, 1}) {
        auto go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<engine::SpriteRenderer>()->SetSprite(Picture());
        go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
        return go;
    }
    // A draggable sprite (started at the next frame); it records the messages it receives.
    Ref<SpriteDrag> Sprite(const std::string& name, Vec3 pos, Vec2 size = {1, 1}) {
        auto go = Body(name, pos, size);
        Record(*go);
        return go->AddComponent<SpriteDrag>();
    }
    // A collider that records the messages it receives.
    Ref<engine::BoxCollider2D> Target(const std::string& name, Vec3 pos, Vec2 size = {1, 1}) {
        auto go = Body(name, pos, size);
        Record(*go);
        return go->GetComponent<engine::BoxCollider2D>();
    }
    void Record(engine::GameObject& go) { go.AddComponent<dragtest::MessageLog>()->log = &messages; }

    static Vec2 Screen(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world).xy(); }
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    // Runs the queued input, then `extra` frames.
    void Play(int extra = 0) {
        while (in().Pending()) E().Step();
        E().StepFrames(extra);
    }
    // Presses at `from` and moves to `to` in `frames` steps, one a frame; the button stays down.
    void Grab(Vec3 from, Vec3 to, int frames) {
        in().Press(Screen(from));
        in().NextFrame();
        tooltest::Walk(in(), Screen(from), Screen(to), frames);
        Play();
    }
    // Keeps the pointer about `at` (small moves, so that every frame is a drag frame) for
    // `frames` frames: a dragged sprite comes to sit on it.
    void Settle(Vec3 at, int frames = 80) {
        tooltest::Hold(in(), Screen(at), frames);
        Play();
    }
    // Holds still for `frames` frames, then lets go.
    void LetGo(Vec3 at, int holdFrames = 0) {
        in().Wait(holdFrames);
        in().Release(Screen(at));
        Play();
    }
    // The messages received since the last call.
    std::vector<std::string> Take() { return std::exchange(messages, {}); }
    // Whether a track of that path is playing on the audio manager.
    static bool Playing(const std::string& path) {
        if (!AudioManager::Exists()) return false;
        Ref<engine::AudioSource> track = AudioManager::Instance().GetMusicByPath(path);
        return track && track->isPlaying();
    }
};

}  // namespace spritetest
