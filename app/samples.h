// Components used only by the sample and test scenes (RenderSample, MotionSample, ToolTest,
// PopUpSample, WidgetSample, EffectsTest, SpriteToolTest), so a developer can look at drawing,
// motion, sound, the tool kit, the game's popups, widgets and world-sprite tools.
#pragma once

#include <string>
#include <vector>

#include "core/game_page_manager.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/render/sprite.h"
#include "engine/tween/ease.h"
#include "tools/sprite_drag_hover_listener.h"
#include "tools/sprite_foam_tool.h"
#include "tools/sprite_scribble_tool.h"
#include "ui/progress_indicator.h"

class PaintCompleteChecker;

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace engine {
template <class T>
class ClassBinder;
}

namespace app {

// Moves its object back and forth by `by` (local units) forever.
class SampleTween : public engine::Component {
public:
    engine::Vec3 by{0, 1, 0};
    float duration = 1;
    engine::Ease ease = engine::Ease::InOutSine;
    void Start() override;
    static void Bind(engine::ClassBinder<SampleTween>& c);
};

// Opens popup templates one after another under the canvas, each for `seconds` unless answered
// sooner; `texts[i]`, when given, is shown on popup i in place of its template's own text.
class SamplePopUpGallery : public engine::Component {
public:
    std::vector<std::string> templates;
    std::vector<std::string> texts;
    float seconds = 3;
    void Start() override;
    static void Bind(engine::ClassBinder<SamplePopUpGallery>& c);

private:
    engine::Routine Run();
};

// The widget sample's page: once its preload has cached the icon pictures, it builds an icon bar
// from each of its configurations into the holder of the same index and slides it in, as a level's
// controller does with its second icon bars.
class SampleIconBarPage : public GamePageManager {
public:
    std::vector<engine::Ref<engine::RectTransform>> iconBarHolders;
    void Init() override;
    static void Bind(engine::ClassBinder<SampleIconBarPage>& c);
};

// Sends one event of the bus: none, the target's world position, or the position and a flag as
// its arguments. `Send` is for buttons; it also sends `startDelay` seconds after the start (when
// not negative) and then every `repeatRate` seconds (when above 0).
class SampleEventCue : public engine::Component {
public:
    enum class Arguments { None, Position, PositionAndFlag };
    std::string eventName;
    Arguments arguments = Arguments::Position;
    engine::Ref<engine::Transform> target;  // none: this object
    bool flag = false;
    float startDelay = -1;
    float repeatRate = 0;

    void Send();
    void Start() override;
    static void Bind(engine::ClassBinder<SampleEventCue>& c);
};

// Shows a coverage meter on a filled image and its label each frame: what a level's view
// controller does for a finger pen, which reports no progress of its own.
class SampleMeterBar : public engine::Component {
public:
    engine::Ref<PaintCompleteChecker> meter;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Text> label;
    float completeRate = 1;  // the coverage that fills the bar
    void Update() override;
    static void Bind(engine::ClassBinder<SampleMeterBar>& c);
};

// The owner of the sprite tool test scene's three areas, each with one bar and its done labels:
// the bee's flowers bloom as it is dropped on them; the sponge soaps the puppy, after which the
// shower comes to rinse it; the crayon colours the sun.
class SampleSpriteToolBoard : public engine::Component {
public:
    engine::Ref<SpriteDragHoverListener> bee;
    std::shared_ptr<engine::Sprite> bloomSprite;  // a flower the bee has visited
    engine::Ref<ProgressIndicator> gardenBar;
    engine::Ref<engine::GameObject> gardenDone;
    engine::Ref<SpriteFoamTool> sponge;
    engine::Ref<SpriteFoamCleanTool> shower;  // inactive until the puppy is soapy
    engine::Ref<ProgressIndicator> bathBar;
    engine::Ref<engine::GameObject> soapyLabel;
    engine::Ref<engine::GameObject> cleanLabel;
    engine::Ref<SpriteScribbleTool> crayon;
    engine::Ref<ProgressIndicator> paintBar;
    engine::Ref<engine::GameObject> paintDone;
    std::string bloomSoundPath;
    std::string doneSoundPath;

    void Start() override;
    static void Bind(engine::ClassBinder<SampleSpriteToolBoard>& c);

private:
    void OnFlowerEnter(engine::Ref<engine::GameObject> bee, engine::Ref<engine::GameObject> flower);
    void OnFlowerExit(engine::Ref<engine::GameObject> bee, engine::Ref<engine::GameObject> flower);
    void OnFlowerVisited(engine::Ref<engine::GameObject> bee, engine::Ref<engine::GameObject> flower);
    void OnSoapy();
    void Done(const engine::Ref<ProgressIndicator>& bar, const std::string& key, const engine::Ref<engine::GameObject>& label);
    engine::Routine RinseWhenTheBarIsFree();

    bool m_soapy = false;
};

void RegisterSampleTypes();

}  // namespace app
