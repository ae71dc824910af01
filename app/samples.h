// Components used only by the sample and test scenes (RenderSample, MotionSample, ToolTest,
// PopUpSample, WidgetSample, EffectsTest, SpriteToolTest, TweezersTest, TiltTest,
// ToolBehavioursTest), so a developer can look at drawing, motion, sound, the tool kit, the game's
// popups, widgets, world-sprite tools, tweezers, tilt and pad tools and the ready-made behaviours.
#pragma once

#include <string>
#include <vector>

#include "core/game_page_manager.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/render/sprite.h"
#include "engine/tween/ease.h"
#include "tools/collision_trigger_tool.h"
#include "tools/control_pad.h"
#include "tools/sprite_drag_hover_listener.h"
#include "tools/sprite_foam_tool.h"
#include "tools/sprite_scribble_tool.h"
#include "ui/progress_indicator.h"

class PaintCompleteChecker;
class TweezerLogic;
class TweezerPlate;

namespace Bone2D {
class Slot;
}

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

// The owner of the tweezers test scene: the tweezers' tip (a trigger listener) touching a leaf
// picks it when the tweezers hold nothing, and touching the tray puts the held leaf on it; the
// tray slides in at the first pick and away with every leaf once all are on it.
class SampleTweezersBoard : public engine::Component {
public:
    engine::Ref<TweezerLogic> tweezers;
    engine::Ref<TweezerPlate> tray;
    std::vector<engine::Ref<engine::GameObject>> leaves;
    engine::Ref<engine::GameObject> doneLabel;
    std::string pickSoundPath;
    std::string doneSoundPath;

    // Bound to the tip's listener: (what the tip touched, the tip).
    void OnTipTouch(engine::Ref<engine::GameObject> other, engine::Ref<engine::GameObject> tip);
    int onTray() const { return m_onTray; }
    static void Bind(engine::ClassBinder<SampleTweezersBoard>& c);

private:
    engine::Routine Finish();
    engine::Ref<engine::GameObject> m_held;
    int m_onTray = 0;
    bool m_trayShown = false;
};

// The owner of the ready-made behaviours test scene: it hands each tool's hover to its behaviour
// (the hook picks the burrs off the sheep, the sponge wipes its mud, the comb combs its wool, the
// ribbon ties a bow, the can waters the flower pot) and shows each tool's done label.
class SampleToolBehaviourBoard : public engine::Component {
public:
    engine::Ref<CollisionTriggerTool> hook, sponge, comb, ribbon, can;
    engine::Ref<Bone2D::Slot> flower;  // fades in while the can pours
    std::vector<engine::Ref<engine::GameObject>> doneLabels;  // hook, sponge, comb, ribbon, can
    engine::Ref<engine::GameObject> allDoneLabel;
    float hookDelta = 0.05f;
    float eraseDelta = 0.02f;
    float displayDelta = 0.02f;
    engine::Vec3 pourOffset;
    float pourRotation = 30;
    std::string pourSoundPath;
    std::string pourLoopSoundPath;
    std::string doneSoundPath;

    int doneCount() const { return m_done; }
    void Start() override;
    static void Bind(engine::ClassBinder<SampleToolBehaviourBoard>& c);

private:
    void Pour();
    void Done(CollisionTriggerTool& tool, size_t label);
    bool m_pouring = false;
    int m_done = 0;
};

// Drives a car along a road with a control pad: while the pad's left or right button is held
// the car rolls that way, within the road's ends.
class SamplePadRover : public engine::Component {
public:
    engine::Ref<ControlPad> pad;
    engine::Ref<UITouchScale> leftButton;
    engine::Ref<UITouchScale> rightButton;
    float speed = 3;  // world units a second
    float minX = -1, maxX = 1;

    void Start() override;
    static void Bind(engine::ClassBinder<SamplePadRover>& c);

private:
    void Roll(UITouchScale& button);
};

void RegisterSampleTypes();

}  // namespace app
