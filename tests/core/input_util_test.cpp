// The pointer tests of the polled world-touch code: the loading overlay's flag, the mouse, and the
// fingers, which take the place of the mouse while any is down.
#include "tests/engine/ui_fixture.h"

#include "core/input_util.h"

namespace {
using namespace engine;

class InputUtilTest : public enginetest::UiTest {
protected:
    InputUtilTest() { Img("Button", {0, 0}, {100, 100}, Color::White()); }
    ~InputUtilTest() override { InputUtil::isOnUI = false; }
};

TEST_F(InputUtilTest, TheMouseCountsOverTheUIOnly) {
    in().Move(At(0, 0));
    Frames(1);
    EXPECT_TRUE(InputUtil::CheckMouseOnUGUI());
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
    in().Move(At(300, 200));
    Frames(1);
    EXPECT_FALSE(InputUtil::CheckMouseOnUGUI());
    EXPECT_FALSE(InputUtil::CheckMouseOnUI());
}

TEST_F(InputUtilTest, WhileTheLoadingOverlayIsUpEveryPointerIsOnTheUI) {
    in().Move(At(300, 200));
    Frames(1);
    InputUtil::isOnUI = true;
    EXPECT_TRUE(InputUtil::CheckMouseOnUI());
    EXPECT_FALSE(InputUtil::CheckMouseOnUGUI());
}

TEST_F(InputUtilTest, AnyFingerDownOverTheUICountsAndFingersOutrankTheMouse) {
    in().Move(At(0, 0));  // the mouse rests over the button
    in().TouchDown(0, At(300, 200));
    Frames(1);
    EXPECT_FALSE(InputUtil::CheckMouseOnUGUI()) << "a finger is down: the mouse does not count";
    in().TouchDown(1, At(0, 0));
    Frames(1);
    EXPECT_TRUE(InputUtil::CheckMouseOnUGUI()) << "the second finger is over the button";
    in().TouchUp(1);
    in().TouchUp(0);
    Frames(2);
    EXPECT_TRUE(InputUtil::CheckMouseOnUGUI()) << "no finger down: the mouse again";
}

}  // namespace
