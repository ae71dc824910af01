// Level 1's conch mini-game: a closed shell is held shut by five pieces. The player strokes the
// first five controls in turn, each pushing one piece away (three slide up or down, two sideways),
// then taps the sixth to open the shell; the popup then closes and tells level 1.
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "minigames/mini_game_pop_up.h"

class MakeConchPopup : public MiniGamePopUp {
public:
    static constexpr int kControls = 6;

    // The six controls, worked in order; each one after the first stays out of sight (scale 0)
    // until its turn.
    engine::Ref<engine::GameObject> btn1, btn2, btn3, btn4, btn5, btn6;
    // The scene: the shell's character, its pieces "shell/slots/N/N" and its slot "shell/slots/shell1".
    engine::Ref<engine::GameObject> bg;

    void OnBtn1() { PushPiece(1); }
    void OnBtn2() { PushPiece(2); }
    void OnBtn3() { PushPiece(3); }
    void OnBtn4() { PushPiece(4); }
    void OnBtn5() { PushPiece(5); }
    // Opens the shell and starts the finish.
    void OnBtn6();

    // Control n (1 to 6); none when unset.
    engine::Ref<engine::GameObject> Control(int n) const;

    static void Bind(engine::ClassBinder<MakeConchPopup>& c);

protected:
    float FinishDelay() const override { return 1.5f; }
    PraiseSet praiseSet() const override { return PraiseSet::A4; }
    void ReportDone() override;
    void OnShow() override;

private:
    // Control n's effects: its sound, the hint hidden, its piece moved away; when the piece has
    // moved, the next control and its hint.
    void PushPiece(int n);
    // Control n comes into sight with its hint: a stroke across the first five (left to right on
    // the odd ones, right to left on the even ones), a tap on the sixth.
    void ShowControl(int n);
    // The object at a slash path below `bg`; logs when it is missing.
    engine::Transform* InScene(const std::string& path) const;
};
