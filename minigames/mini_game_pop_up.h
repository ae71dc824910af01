// The frame every tool mini-game popup shares on top of the popup base: its hints, praise voices,
// progress bar, squash-and-stretch, the finishing routine and the report to its level, and the step
// idioms the mini-games are told in (drag off, back, send out, bring in, jump to a point, fill).
//
// Each mini-game names its finishing delay, its praise set and its done handler:
//
//   class MakeCrystalPopup : public MiniGamePopUp {
//       float FinishDelay() const override { return 1; }
//       PraiseSet praiseSet() const override { return PraiseSet::A7a; }
//       void ReportDone() override {
//           ReportTo<Level1::LevelPageManager>([](auto& view) { view.OnCrystalDone(); });
//       }
//   };
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/tween.h"
#include "tools/base_tool.h"
#include "ui/base_popup.h"
#include "ui/progress_indicator.h"

class MiniGamePopUp : public BasePopUp {
public:
    // The praise voices a mini-game draws from.
    enum class PraiseSet { A4, A7a, A7b, V4, V4r };
    static std::vector<std::string> PraiseVoices(PraiseSet set);

    // ---- designer fields ----
    engine::Ref<engine::RectTransform> handTip;       // the drag hint
    engine::Ref<engine::RectTransform> handClickTip;  // the tap hint; may be unset
    std::vector<engine::Ref<engine::ParticleSystem>> par;
    engine::Ref<ProgressIndicator> progress;

    bool isFinish = false;
    int goodMusicIndex = 0;
    std::vector<std::string> goodfMusic;  // filled from the praise set when created
    engine::Sequence m_HandTipQue;
    engine::Ref<engine::Transform> currentShakeTarget;

    // Shows the tap hint at a world point; nothing without one.
    void ShowHandClickTip(engine::Vec3 pos);
    void HideHandClickTip();

    void Awake() override;
    static void Bind(engine::ClassBinder<MiniGamePopUp>& c);

protected:
    // ---- what each mini-game names ----
    // Seconds the touches stay blocked before the finished popup closes.
    virtual float FinishDelay() const = 0;
    virtual PraiseSet praiseSet() const = 0;
    // Calls the level's done handler (the popup closed finished).
    virtual void ReportDone() = 0;

    // Calls `handler` with the view controller of the level page manager PM's loaded scene.
    template <class PM, class Fn>
    static void ReportTo(Fn&& handler) {
        auto page = PM::Instance;
        if (!page || !page->gameViewController) {
            engine::Log::Error("MiniGamePopUp: no level to report the finished mini-game to");
            return;
        }
        handler(*page->gameViewController);
    }

    // ---- the popup hooks ----
    void OnStart() override;
    void OnShow() override;
    // The report: the done handler when finished; no close event and no resume event.
    void OnClose() override;

    // ---- shared operations ----
    void ShowHandTip(engine::Vec3 startPos, engine::Vec3 endPos, float during = 1);
    void HideHandTip();
    engine::Routine DelayCallBack(float delay, std::function<void()> callBack);
    // A praise voice on every second call, beginning with the first.
    void OnGoodMusic();
    // Squash and stretch of `target`'s scale, then `callBack`; no second shake of the same target.
    void Shake(engine::Transform& target, std::function<void()> callBack, float changeScale, float during);
    // Blocks touches for the finishing delay, then closes the popup finished.
    engine::Routine DelayFinish();

    // ---- step idioms ----
    // Stops the tool's drag where it is: it raises nothing more until its drag is on again.
    static void DragOff(BaseTool& tool) { tool.SetDragEnable(false); }
    static void DragOn(BaseTool& tool) { tool.SetDragEnable(true); }
    // The tool returns to where its drag began, as its drag says.
    static void Back(BaseTool& tool);
    // The tool slides out to x 850 in 0.6 s.
    static engine::Tween SendOut(engine::Transform& tool);
    // The tool, at scale 1, slides in to x in 0.6 s (out-back).
    static engine::Tween BringIn(engine::Transform& tool, float x);
    // One jump of height 1 to a world point, shrinking to nothing on the way when asked.
    static engine::Tween JumpTo(engine::Transform& tool, engine::Vec3 worldPoint, float duration, bool shrink);
    // One step of a hold-to-fill: adds `step`, reports the fill under `key`; whether it is full.
    bool Fill(float& value, float step, const std::string& key);
};
