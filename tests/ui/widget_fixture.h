// UI widget tests: a canvas at the design size seen by a camera at (0, 0, -10), the game's types,
// silent clips for the sounds the widgets play, and a count of the sound effects playing.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/ui_fixture.h"

#include "core/audio_manager.h"
#include "core/types.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/resources.h"
#include "ui/types.h"

namespace widgettest {

class WidgetTest : public enginetest::UiTest {
protected:
    WidgetTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
        WriteClip("UI/button_common");
    }
    // The engine is made before the fixture writes its files: it looks at them again.
    void SetUp() override { engine::Resources::Of(E()).Rescan(); }
    // A silent clip of one second.
    void WriteClip(const std::string& path) {
        std::vector<float> samples(8000, 0.0f);
        WriteFile("Resources/" + path + ".wav", engine::EncodeWav(samples, 1, 8000));
    }
    // Sound effects of that clip playing now.
    static int Effects(const std::string& path) {
        if (!AudioManager::Exists()) return 0;
        int n = 0;
        for (engine::Transform* child : AudioManager::Instance().transform().children()) n += child->name() == path;
        return n;
    }
    // Runs the queued input, then `extra` frames.
    void Play(int extra = 0) {
        while (in().Pending()) Frames(1);
        Frames(extra);
    }
};

}  // namespace widgettest
