/*
 * Carries what the mini-games have in common: hints, praise, tool movements, filling and the
 * ending. The ending has a fixed order: DelayFinish blocks touches, waits, sets isFinish and calls
 * Close, and OnClose reports to the level only when that flag is set. A popup closed early
 * therefore reports nothing.
 */
#include "minigames/mini_game_pop_up.h"

#include <random>

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "engine/data/bind.h"
#include "engine/core/game_object.h"
#include "levels/hand_tip.h"

using namespace engine;

namespace {

int RandomIndex(int count) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    // Both bounds are included, so `count` must be at least 1; OnGoodMusic returns on an empty
    // list before it gets here.
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

}  // namespace

std::vector<std::string> MiniGamePopUp::PraiseVoices(PraiseSet set) {
    switch (set) {
        case PraiseSet::A4: return {"NPC/ff_great", "NPC/ff_perfect", "NPC/ff_welldone", "NPC/ff_nice"};
        case PraiseSet::A7a:
            return {"NPC/ff_great",   "NPC/ff_perfect", "NPC/ff_welldone", "NPC/ff_nice",
                    "NPC/ff_amazing", "NPC/ff_nicejob", "NPC/ff_talented"};
        case PraiseSet::A7b:
            return {"NPC/ff_great",   "NPC/ff_perfect",   "NPC/ff_welldone", "NPC/ff_nice",
                    "NPC/ff_amazing", "NPC/ff_beuatiful", "NPC/ff_wonderful"};
        case PraiseSet::V4: return {"Vo/good", "Vo/great", "Vo/nice", "Vo/perfect"};
        case PraiseSet::V4r: return {"Vo/perfect", "Vo/nice", "Vo/great", "Vo/good"};
    }
    return {};
}

void MiniGamePopUp::Bind(ClassBinder<MiniGamePopUp>& c) {
    c.field("handTip", &MiniGamePopUp::handTip)
        .field("handClickTip", &MiniGamePopUp::handClickTip)
        .field("par", &MiniGamePopUp::par)
        .field("progress", &MiniGamePopUp::progress)
        .operation("HideHandClickTip", &MiniGamePopUp::HideHandClickTip);
}

// praiseSet() is virtual and would not reach the subclass from a constructor. A subclass with its
// own Awake has to call this one, or OnGoodMusic has no voices to play.
void MiniGamePopUp::Awake() { goodfMusic = PraiseVoices(praiseSet()); }

void MiniGamePopUp::OnStart() { BasePopUp::OnStart(); }

void MiniGamePopUp::OnShow() { BasePopUp::OnShow(); }

void MiniGamePopUp::OnClose() {
    if (isFinish) ReportDone();
}

void MiniGamePopUp::ShowHandTip(Vec3 startPos, Vec3 endPos, float during) {
    if (handTip) LoopHandTip(m_HandTipQue, *handTip, startPos, endPos, during);
}

void MiniGamePopUp::HideHandTip() {
    if (handTip) StopHandTip(m_HandTipQue, *handTip);
}

void MiniGamePopUp::ShowHandClickTip(Vec3 pos) { ShowTapHint(handClickTip, pos); }

void MiniGamePopUp::HideHandClickTip() { HideTapHint(handClickTip); }

// The callback is taken by value, so the routine keeps its own copy through the wait.
Routine MiniGamePopUp::DelayCallBack(float delay, std::function<void()> callBack) {
    co_await Wait(delay);
    if (callBack) callBack();
}

void MiniGamePopUp::OnGoodMusic() {
    ++goodMusicIndex;
    if (goodMusicIndex % 2 == 0 || goodfMusic.empty()) return;
    const int pick = RandomIndex(static_cast<int>(goodfMusic.size()));
    AudioManager::Instance().PlaySoundEffect(goodfMusic[static_cast<size_t>(pick)], 1, 0);
}

void MiniGamePopUp::Shake(Transform& target, std::function<void()> callBack, float changeScale, float during) {
    // A second shake halfway through would take the squashed scale for the resting one and end on
    // it.
    if (currentShakeTarget.get() == &target) return;
    currentShakeTarget = &target;
    const Vec3 s = target.localScale();
    const float c = changeScale;
    // A mirrored target has x and y of opposite sign, so x changes the other way to widen it. With
    // a change of 0.12, (1, 1) goes to (1.12, 0.88) and (-1, 1) to (-1.12, 0.88).
    const bool sameSign = s.x * s.y > 0;
    const Vec3 first = sameSign ? Vec3{s.x + c, s.y - c, s.z} : Vec3{s.x - c, s.y - c, s.z};
    const Vec3 second = sameSign ? Vec3{s.x - c, s.y + c, s.z} : Vec3{s.x + c, s.y + c, s.z};
    Ref<MiniGamePopUp> self(this);
    // The three steps take 5/6 of `during`: 0.8 s gives 0.2 + 0.2 + 0.27, about 0.67 s.
    tween::NewSequence()
        .Append(tween::Scale(target, first, during * 0.25f))
        .Append(tween::Scale(target, second, during * 0.25f))
        .Append(tween::Scale(target, s, during / 3))
        .OnComplete([self, callBack = std::move(callBack)] {
            // The target is still marked here, so a shake of it from inside the callback is
            // ignored.
            if (callBack) callBack();
            if (self) self->currentShakeTarget = nullptr;
        });
}

Routine MiniGamePopUp::DelayFinish() {
    const float delay = FinishDelay();
    BlockLayer::Show("BlockLayer2");
    BlockLayer::Remove(delay);
    co_await Wait(delay);
    // Must come before Close, because OnClose reads it.
    isFinish = true;
    Close();
}

void MiniGamePopUp::Back(BaseTool& tool) {
    if (Ref<UGUIDrag> drag = tool.drager()) drag->BackPosition();
}

Tween MiniGamePopUp::SendOut(Transform& tool) { return tween::LocalMoveX(tool, 850, 0.6f); }

Tween MiniGamePopUp::BringIn(Transform& tool, float x) {
    tool.SetLocalScale({1, 1, 1});
    return tween::LocalMoveX(tool, x, 0.6f).SetEase(Ease::OutBack);
}

Tween MiniGamePopUp::JumpTo(Transform& tool, Vec3 worldPoint, float duration, bool shrink) {
    // The shrink runs beside the jump and is not part of the returned tween, so a delay set on the
    // result does not hold it back.
    if (shrink) tween::Scale(tool, 0, duration);
    return tween::Jump(tool, worldPoint, 1, 1, duration);
}

// The value is not capped at 1, and each call after that returns true again, so the caller has to
// stop calling or ignore the rest.
bool MiniGamePopUp::Fill(float& value, float step, const std::string& key) {
    value += step;
    if (progress) progress->setProgress(key, value);
    return value >= 1;
}
