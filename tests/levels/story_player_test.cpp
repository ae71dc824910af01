// The dialogue script reader and the story player: lines played one at a time with their voices,
// subtitles, characters and interaction objects, moved on by the next button or a tap.
#include "tests/levels/story_fixture.h"

#include "core/messenger.h"
#include "engine/data/serialize.h"
#include "engine/physics/collider2d.h"
#include "levels/sound_time_line_player.h"

namespace {
using namespace engine;
using leveltest::StoryTest;
using Line = SoundTimeLinePlayer::TimeLineData;

TEST(DialogueScript, RowsAndTheirCells) {
    LogCapture log;
    Log::SetQuiet(true);
    SoundTimeLinePlayer reader;
    auto lines = reader.ReadVoiceData(
        "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n"
        "Left,Pip,0.5,Vo/a,\"Hello, friend!\",wave,idle,Door,\"0.5,UI/shiny;1.25,Sounds/fire\"\n"
        ",,,,,,,,\n"
        "Right,Luma\n"
        "None,,soon,Vo/b,Hi,,,,\"0.2,UI/a,extra;;nocomma;x,UI/c;\"");
    ASSERT_EQ(lines.size(), 4u);
    const Line& a = lines[0];
    EXPECT_EQ(a.direction, "Left");
    EXPECT_EQ(a.role, "Pip");
    EXPECT_FLOAT_EQ(a.delay, 0.5f);
    EXPECT_EQ(a.filePath, "Vo/a");
    EXPECT_EQ(a.text, "Hello, friend!");
    EXPECT_EQ(a.animation, "wave");
    EXPECT_EQ(a.endAnimation, "idle");
    EXPECT_EQ(a.interaction, "Door");
    ASSERT_EQ(a.soundEffects.size(), 2u);
    EXPECT_FLOAT_EQ(a.soundEffects[1].delay, 1.25f);
    EXPECT_EQ(a.soundEffects[1].path, "Sounds/fire");
    EXPECT_TRUE(lines[1].filePath.empty() && lines[1].soundEffects.empty());
    EXPECT_FLOAT_EQ(lines[1].delay, 0);
    // A short row reads as empty cells; a delay that is not a number as 0; bad entries are left out.
    EXPECT_EQ(lines[2].role, "Luma");
    EXPECT_TRUE(lines[2].text.empty());
    EXPECT_FLOAT_EQ(lines[3].delay, 0);
    ASSERT_EQ(lines[3].soundEffects.size(), 1u);
    EXPECT_EQ(lines[3].soundEffects[0].path, "UI/a");
    EXPECT_EQ(log.Count(LogLevel::Warning), 4) << log.Dump();  // the short row, "soon", "nocomma", "x"
    EXPECT_TRUE(reader.ReadVoiceData("").empty());
    EXPECT_TRUE(reader.ReadVoiceData("header only").empty());
}

class StoryPlayerTest : public StoryTest {};

TEST_F(StoryPlayerTest, AnUnknownDirectionKeepsEveryLaterLineOnItsOwnLayout) {
    MakeStage();
    MakeStory("Right,,0,Vo/f_great,One.,,,,\n"
              "Up,,0,Vo/f_great,Two.,,,,\n"
              "Left,,0,Vo/f_great,Three.,,,,\n"
              "Right,,0,Vo/f_great,Four.,,,,\n");
    story->StartStory();
    const bool right[] = {true, true, false, true};
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(E().StepUntil([&] { return voices->pendingCount() > 0; }, 60));
        EXPECT_EQ(box->rightLayout(), right[line]);
        ASSERT_TRUE(TapNext());
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无效的方向名字! Up"));
}

TEST_F(StoryPlayerTest, ALineThatCouldNotGoOnByItselfGetsTheNextButtonAfterItsWait) {
    MakeStage();
    // A voice without a subtitle; a line with nothing at all; a voiced line whose interaction
    // object is missing from the scene.
    MakeStory("None,,1,Vo/f_great,,,,,\n"
              ",,,,,,,,\n"
              "Left,,0,Vo/f_great,Knock knock.,,,Nowhere,\n");
    story->StartStory();
    E().Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "缺少交互对象: Nowhere"));
    Transform* placeholder = story->transform().Find("Nowhere");
    ASSERT_TRUE(placeholder);
    auto circle = placeholder->GetComponent<CircleCollider2D>();
    ASSERT_TRUE(circle);
    EXPECT_TRUE(circle->isTrigger());

    // The voice waits for its delay and shows no subtitle; the button comes 0.6 s after the start.
    E().StepSeconds(0.3);
    EXPECT_TRUE(box->bottomText->text().empty());
    auto popping = [&] { return box->btnNext->transform().localScale().x > 0; };
    EXPECT_FALSE(popping());
    ASSERT_TRUE(E().StepUntil(popping, 120));
    EXPECT_NEAR(Now(), 0.6 + 2.0 / 60, 1.5 / 60);
    ASSERT_TRUE(TapNext());
    ASSERT_TRUE(TapNext(60));
    // The last line: its voice ends, the box hides as for an interaction, and the button follows.
    const float length = Length("Vo/f_great");
    ASSERT_TRUE(E().StepUntil([&] { return !box->bottomText->text().empty(); }, 60));
    E().StepSeconds(length);
    EXPECT_FALSE(NextShown());
    ASSERT_TRUE(TapNext(60));
    EXPECT_EQ(ends, 1);
}

TEST_F(StoryPlayerTest, CharactersShowForTheirLinesAndAnInteractionTapMovesOn) {
    MakeStage();
    auto& door = Img("Door", {200, 200}, {120, 120}, Color::White());
    door.gameObject().AddComponent<UITouchScale>();
    MakeStory("Right,Pip,0,Vo/f_great,Hello!,wave,,,\n"
              ",,0,,,,,,\n"
              "Left,Luma,0,Vo/f_great,Open the door.,cheer,idle,Door,\n");
    auto puppet = AddCharacter("Puppet", "MotionSample/puppet");  // has "wave" only
    auto pip = AddCharacter("Pip", "LevelTest/pip");             // has "cheer" and "idle"
    auto twin = AddCharacter("Pip", "LevelTest/luma");           // same name: shares Pip's scale
    pip->transform().SetLocalScale({2, 2, 1});
    std::vector<std::string> played;
    story->OnPlayAnimationCallBack.Add(
        [&](GameObject& go, const std::string& anim) { played.push_back(go.name() + " " + anim); });
    story->StartStory();
    E().Step();
    EXPECT_FALSE(door.gameObject().activeSelf());  // hidden until its line

    E().StepSeconds(0.2);
    EXPECT_EQ(played, (std::vector<std::string>{"Puppet wave"}));
    EXPECT_EQ(pip->transform().localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(puppet->transform().localScale(), (Vec3{1, 1, 1}));
    E().StepSeconds(0.5);
    EXPECT_EQ(box->headIcon->sprite(), story->headIconSprites["Pip"]);
    ASSERT_TRUE(TapNext());

    // A line without an animation hides every character that has one.
    E().StepSeconds(0.2);
    EXPECT_EQ(puppet->transform().localScale(), (Vec3{0, 0, 0}));
    ASSERT_TRUE(TapNext(60));

    // Both Pips come back at the scale recorded for the first; the door shows once they have
    // played their line, with the tap hint of the page (none here).
    E().StepSeconds(0.2);
    EXPECT_EQ(pip->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(twin->transform().localScale(), (Vec3{2, 2, 1}));
    E().StepSeconds(0.3);
    // A skip before the head icon's 0.5 s leaves the old one; the door has not shown yet.
    EXPECT_NE(box->headIcon->sprite(), story->headIconSprites["Luma"]);
    E().StepSeconds(3);
    EXPECT_TRUE(door.gameObject().activeSelf());
    EXPECT_EQ(pip->state()->GetCurrent(0)->animationName(), "idle");
    EXPECT_FALSE(NextShown());  // the voice ended into the interaction: no button
    in().Tap(RectTransformUtility::ScreenPointOf(*door.transform().AsRect()));
    Play();
    EXPECT_FALSE(door.gameObject().activeSelf());
    E().StepSeconds(0.2);  // the tap on the last line's object ends the story
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(NextShown());
}

TEST_F(StoryPlayerTest, AnAnimatedCharacterPlaysItsLineThenItsEndAnimation) {
    MakeStage();
    MakeStory("Right,Owl,0,Vo/f_great,Hoot!,action,idle,,\n"
              ",,0,,,,,,\n");
    Ref<GameObject> owl = InstantiateTemplate("Home/LogoArmature", &story->transform());
    ASSERT_TRUE(owl);
    auto armature = owl->GetComponent<Bone2D::Armature>();
    story->StartStory();
    E().StepSeconds(0.2);
    EXPECT_EQ(armature->animIndex(), 1);  // "action"
    EXPECT_EQ(owl->transform().localScale(), (Vec3{1, 1, 1}));
    E().StepSeconds(3);
    EXPECT_EQ(armature->animIndex(), 0);  // then "idle"
    ASSERT_TRUE(TapNext());
    E().StepSeconds(0.2);
    EXPECT_EQ(owl->transform().localScale(), (Vec3{0, 0, 0}));
}

TEST_F(StoryPlayerTest, ASkipCancelsTheCharactersEndAndTheHeadIcon) {
    MakeStage();
    MakeStory("Right,Pip,0,Vo/f_great,Hello!,cheer,idle,,\n"
              "Left,Luma,0,Vo/f_great,Bye!,cheer,idle,,\n");
    auto pip = AddCharacter("Pip", "LevelTest/pip");
    story->StartStory();
    E().StepSeconds(0.7);
    auto pipIcon = box->headIcon->sprite();
    EXPECT_EQ(pipIcon, story->headIconSprites["Pip"]);
    story->Skip();  // before the 3 s cheer has played through
    E().StepSeconds(0.4);
    story->Skip();  // the story ends with no line left
    E().StepSeconds(4);
    EXPECT_EQ(pip->state()->GetCurrent(0)->animationName(), "cheer");  // no end animation
    EXPECT_EQ(box->headIcon->sprite(), pipIcon);
    EXPECT_EQ(ends, 1);
}

}  // namespace
