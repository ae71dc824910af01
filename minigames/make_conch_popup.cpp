/*
 * Runs the shell game as a chain in which the end of one step brings up the next. OnShow reveals
 * control 1; a stroke on it leads to PushPiece, whose slide, once complete, calls ShowControl for
 * the following number, until the sixth control is tapped and OnBtn6 starts the finish. No step
 * counter is kept: the number travels as an argument from call to call, so the order rests on a
 * control staying hidden until its predecessor's piece has moved.
 */
#include "minigames/make_conch_popup.h"

#include "core/audio_manager.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "levels/level1/level1.h"
#include "ui/bone2d_slot.h"

using namespace engine;

namespace {

// What each of the first five controls does to its piece.
struct PieceMove {
    const char* sound;
    const char* piece;  // below bg
    bool sideways;      // along local x, else along local y
    float to;
    const char* voice;  // praise at the tap; none when null
};

// Row n - 1 belongs to control n, so the rows must stay in control order. Control 4, for example,
// reads row 3: it plays the pearl sound and a praise voice, and slides piece 4 along local x to
// -3.5 in 0.6 s.
constexpr std::array<PieceMove, 5> kPieceMoves{{
    {"magic/19flower", "shell/slots/1/1", false, -4, nullptr},
    {"magic/19flower", "shell/slots/2/2", false, 5, "NPC/ff_perfect"},
    {"magic/19flower", "shell/slots/3/3", false, -5.5f, nullptr},
    {"magic/pearl", "shell/slots/4/4", true, -3.5f, "NPC/ff_nice"},
    {"magic/pearl", "shell/slots/5/5", true, 4, nullptr},
}};

constexpr float kPieceMoveTime = 0.6f;
constexpr float kStrokeHalf = 0.5f;  // world units either side of the control

void Play(const char* path) { AudioManager::Instance().PlaySoundEffect(path, 1, 0); }

}  // namespace

void MakeConchPopup::Bind(ClassBinder<MakeConchPopup>& c) {
    c.field("btn1", &MakeConchPopup::btn1)
        .field("btn2", &MakeConchPopup::btn2)
        .field("btn3", &MakeConchPopup::btn3)
        .field("btn4", &MakeConchPopup::btn4)
        .field("btn5", &MakeConchPopup::btn5)
        .field("btn6", &MakeConchPopup::btn6)
        .field("bg", &MakeConchPopup::bg)
        .operation("OnBtn1", &MakeConchPopup::OnBtn1)
        .operation("OnBtn2", &MakeConchPopup::OnBtn2)
        .operation("OnBtn3", &MakeConchPopup::OnBtn3)
        .operation("OnBtn4", &MakeConchPopup::OnBtn4)
        .operation("OnBtn5", &MakeConchPopup::OnBtn5)
        .operation("OnBtn6", &MakeConchPopup::OnBtn6);
}

// The base popup's hook for a finished game; the result goes to level 1's view as OnConchDone.
void MakeConchPopup::ReportDone() {
    ReportTo<Level1::LevelPageManager>([](Level1::GameViewController& view) { view.OnConchDone(); });
}

// A number outside 1 to 6 and an unset field both give an empty reference, so callers need one
// check for the two cases. The range is tested before the cast because 0 - 1 would turn into a
// huge index.
Ref<GameObject> MakeConchPopup::Control(int n) const {
    const std::array<Ref<GameObject>, kControls> controls{btn1, btn2, btn3, btn4, btn5, btn6};
    return n >= 1 && n <= kControls ? controls[static_cast<size_t>(n - 1)] : Ref<GameObject>{};
}

// An unset bg is logged with the same message as a missing path, so check both when it appears.
// The caller gets null and decides whether the step can go on.
Transform* MakeConchPopup::InScene(const std::string& path) const {
    Transform* found = bg ? bg->transform().Find(path) : nullptr;
    if (!found) Log::Error("MakeConchPopup: the scene has no \"" + path + "\"");
    return found;
}

void MakeConchPopup::OnShow() {
    MiniGamePopUp::OnShow();
    ShowControl(1);
    Play("Vo/24");
}

void MakeConchPopup::ShowControl(int n) {
    Ref<GameObject> control = Control(n);
    if (!control) {
        Log::Error("MakeConchPopup: control " + std::to_string(n) + " is not set");
        return;
    }
    // Controls wait at scale 0, so restoring the scale is what makes this one visible and usable.
    control->transform().SetLocalScale({1, 1, 1});
    const Vec3 at = control->transform().position();
    if (n == kControls) {
        ShowHandClickTip(at);
        return;
    }
    // The hint runs from at + side to at - side, one world unit in all. For control 1 side is
    // -0.5, so the hand goes from x - 0.5 to x + 0.5; for control 2 the sign flips and it goes
    // back the other way.
    const float side = n % 2 == 1 ? -kStrokeHalf : kStrokeHalf;
    ShowHandTip(at + Vec3{side, 0, 0}, at - Vec3{side, 0, 0}, 1);
}

// n must be 1 to 5, since it indexes kPieceMoves unchecked; the sixth control has its own handler.
void MakeConchPopup::PushPiece(int n) {
    const PieceMove& move = kPieceMoves[static_cast<size_t>(n - 1)];
    Play(move.sound);
    HideHandTip();
    if (move.voice) Play(move.voice);
    Transform* piece = InScene(move.piece);
    // Without a piece there is no slide to complete, so the chain stops here and the next control
    // stays hidden; InScene has logged the path.
    if (!piece) return;
    Tween slide = move.sideways ? tween::LocalMoveX(*piece, move.to, kPieceMoveTime)
                                : tween::LocalMoveY(*piece, move.to, kPieceMoveTime);
    // InBack draws the piece slightly the wrong way before it leaves. The next control waits for
    // the completion, so two pieces are not started from one hint.
    slide.SetEase(Ease::InBack).OnComplete(this, [this, n] { ShowControl(n + 1); });
}

void MakeConchPopup::OnBtn6() {
    Play("magic/place1");
    HideHandClickTip();
    // A missing shell or slot costs just the change of picture: the voice and the finish below
    // still run, so the player can leave the game.
    if (Transform* shell = InScene("shell/slots/shell1"))
        if (Ref<Bone2D::Slot> slot = shell->GetComponent<Bone2D::Slot>()) slot->SetDisplayIndex(1);
    Play("Vo/25");
    StartRoutine(DelayFinish());
}
