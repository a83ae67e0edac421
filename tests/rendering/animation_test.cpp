// animation_test.cpp -- .anim reading and its messages, the cache, frame timing and the player
#include "rendering/animation.h"

#include "rendering/image.h"
#include "rendering/render_sys.h"
#include "support/gl_test.h"
#include "support/png_io.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// An animation built straight from XML text; the image paths in it need not exist.
std::unique_ptr<Animation> ParseAnimation(const std::string& xml, const std::string& rootPath = "./")
{
    // The document is a local and goes away on return, so the animation handed back must have
    // taken what it needs from the elements by then.
    TiXmlDocument document;
    document.Parse(xml.c_str());
    // An EXPECT and a separate null return, because gtest's ASSERT macros return without a value
    // and do not compile in a function that returns one.
    EXPECT_TRUE(document.RootElement()) << xml;
    if (!document.RootElement())
        return nullptr;
    // LoadFromXml may give null, as for a wrong root element. The pointer then stays empty, and
    // callers check it before use.
    return std::unique_ptr<Animation>(Animation::LoadFromXml(document.RootElement(), rootPath));
}

// Frames of the given ticks with pictures that do not load (timing does not need pictures).
std::string FramesXml(const std::vector<int>& ticks)
{
    // For {2, 5} this gives two frame elements with ticks 2 and 5. Since none.png does not load,
    // reading the result writes messages, which is why the timing tests capture both output
    // streams around it.
    std::string xml = "<anim>";
    for (int t : ticks)
        xml += "<frame image='none.png' ticks='" + std::to_string(t) + "'/>";
    return xml + "</anim>";
}

// Common base of all animation tests here. gtest builds a new fixture for each test, so each one
// starts with its own temporary folder.
class AnimationTest : public GlTest
{
protected:
    // Writes an 8 x 8 picture of one colour into the temporary folder.
    std::string WritePicture(const std::string& name)
    {
        // All 256 bytes (8 x 8 pixels of 4 channels) are 255, so the picture is opaque white. The
        // full path is returned for tests that name the picture from elsewhere.
        const std::string path = mDir.Join(name);
        EXPECT_TRUE(WritePng(path, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)));
        return path;
    }
    // The cache belongs to the rendering system, so this works only between SetUp and TearDown of
    // GlTest.
    AnimationCache& Cache() { return *RenderSys::Get()->GetAnimationCache(); }

    TempDir mDir;
};

// Ticks 2, 5 and 1 add up to 8: frame 0 covers ticks 0 to 1, frame 1 covers 2 to 6 and frame 2
// covers tick 7. Negative ticks give the first frame, and ticks from the total on keep the last
// one.
TEST_F(AnimationTest, FrameIndexAtTickCoversEveryTick)
{
    // The messages about none.png are captured and dropped. Each capture must be ended before the
    // same stream is captured again, as gtest allows only one at a time per stream.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<Animation> animation = ParseAnimation(FramesXml({2, 5, 1}));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(animation);
    EXPECT_EQ(3, animation->GetFrameCount());
    EXPECT_EQ(8, animation->GetTotalTicks());
    const struct
    {
        // The pairs sit on both sides of each frame border: 1 and 2, 6 and 7, then 7 and 8, where
        // 8 is already past the end.
        int tick, frame;
    } CASES[] = {
        {-100, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 1}, {6, 1}, {7, 2}, {8, 2}, {1000, 2},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(c.frame, animation->GetFrameIndexAtTick(c.tick)) << "tick " << c.tick;
}

// One run of the player: the frame lengths, the loop value given to Play and what must be seen
// after each update.
struct TimingCase
{
    const char* name;
    std::vector<int> ticks;
    // Only 1 repeats the animation. The case with 2 shows that another value plays it once, like
    // 0.
    int loop;
    std::vector<int> frames;  // frame shown after each update, from the first
    int finishedAt;           // update after which IsFinished turns true; 0 = never
};

// Adds the parameter through WithParamInterface, since TestWithParam would bring in a second
// testing::Test base beside the one from GlTest.
class AnimationTimingTest : public AnimationTest, public ::testing::WithParamInterface<TimingCase>
{
};

// Play itself shows frame 0 and moves no time. Each Update then advances by one tick, and the
// frame, the frame pointer and the finished state are compared after every step.
TEST_P(AnimationTimingTest, PlayerShowsFramesUpdateByUpdate)
{
    const TimingCase& c = GetParam();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<Animation> animation = ParseAnimation(FramesXml(c.ticks));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // Created after loading, so it records only what the player does. It must stay empty, which
    // shows that playing never trips an assertion.
    AssertionRecorder recorder;
    // Declared after the animation and therefore destroyed before it. The player is given a bare
    // pointer, so the animation has to live longer.
    AnimationPlayer player;
    player.Play(animation.get(), c.loop);
    EXPECT_EQ(animation.get(), player.GetAnimation());
    EXPECT_EQ(0, player.GetFrameIndex());
    EXPECT_FALSE(player.IsFinished());
    for (size_t i = 0; i < c.frames.size(); i++)
    {
        // Counted from 1 to match finishedAt, whose 0 is taken by "never".
        const int update = static_cast<int>(i) + 1;
        player.Update();
        EXPECT_EQ(c.frames[i], player.GetFrameIndex()) << "after update " << update;
        EXPECT_EQ(animation->GetFrame(c.frames[i]), player.GetCurrentFrame()) << "after update " << update;
        // With finishedAt 6 this expects false for updates 1 to 5 and true from 6 on, so the state
        // must also stay true. With 0 it expects false throughout.
        EXPECT_EQ(c.finishedAt != 0 && update >= c.finishedAt, player.IsFinished()) << "after update " << update;
    }
    // Play restarts, also with the animation already playing.
    player.Play(animation.get(), c.loop);
    EXPECT_EQ(0, player.GetFrameIndex());
    // In the cases that play once the player had finished by now, so this also shows that Play
    // clears the finished state.
    EXPECT_FALSE(player.IsFinished());
    EXPECT_TRUE(recorder.IsEmpty());
}

// With {3, 3} looped, update 6 reaches the total and still shows frame 1; update 7 counts as tick
// 1 of the next pass and shows frame 0. Played once, the same update 6 finishes and frame 1 stays.
// Two frames of 0 ticks have no time to show the first, so the last one appears from the first
// update.
INSTANTIATE_TEST_SUITE_P(
    Timings, AnimationTimingTest,
    ::testing::Values(
        // The first pass shows frame 0 for two updates, later passes too; the wrapping update
        // still shows the last frame.
        TimingCase{"LoopedThreeAndThree", {3, 3}, 1, {0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0}, 0},
        TimingCase{"OnceThreeAndThree", {3, 3}, 0, {0, 0, 1, 1, 1, 1, 1, 1, 1}, 6},
        TimingCase{"AnyLoopValueButOnePlaysOnce", {3, 3}, 2, {0, 0, 1, 1, 1, 1, 1}, 6},
        TimingCase{"LoopedTwoFiveOne", {2, 5, 1}, 1, {0, 1, 1, 1, 1, 1, 2, 2, 0, 1, 1, 1, 1, 1, 2, 2, 0}, 0},
        TimingCase{"OneFrameLoopAlwaysShowsIt", {4}, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        TimingCase{"ZeroTickFramesLoopWithoutDividingByZero", {0, 0}, 1, {1, 1, 1}, 0},
        TimingCase{"ZeroTickFramesPlayedOnceFinishAtOnce", {0, 0}, 0, {1, 1}, 1}),
    [](const ::testing::TestParamInfo<TimingCase>& caseInfo) { return std::string(caseInfo.param.name); });

// One animation text with the frames, the total and the messages that reading it must give.
struct ReadCase
{
    const char* name;
    // GOOD stands for the full path of a picture that loads; the test puts it in.
    const char* xml;
    // A negative number means that no animation at all is expected; 0 is an animation without
    // frames.
    int frameCount;
    int totalTicks;
    const char* messages;  // standard error, exactly; ROOT stands for the root path
};

class AnimationReadTest : public AnimationTest, public ::testing::WithParamInterface<ReadCase>
{
};

// Replaces the placeholders, reads the text and compares the messages before the result, so a case
// without an animation has its messages checked too.
TEST_P(AnimationReadTest, ReadsFramesAndReportsWhatItSkips)
{
    const ReadCase& c = GetParam();
    const std::string good = WritePicture("good.png");
    std::string xml = c.xml;
    // Each search starts again at the front, so the path put in must not contain GOOD itself or
    // the loop would not end. The picture's own name is in small letters for that reason to hold.
    for (size_t at; (at = xml.find("GOOD")) != std::string::npos;)
        xml.replace(at, 4, good);
    // Kept with its final slash, because the messages quote the root path exactly as it was passed
    // in.
    const std::string root = mDir.GetPath() + "/";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<Animation> animation = ParseAnimation(xml, root);
    testing::internal::GetCapturedStdout();
    std::string expected = c.messages;
    for (size_t at; (at = expected.find("ROOT")) != std::string::npos;)
        expected.replace(at, 4, root);
    // The whole text is compared, so an extra, missing or reordered message fails the case as
    // well.
    EXPECT_EQ(expected, testing::internal::GetCapturedStderr());
    // Leaves before the checks below, which need an animation to look at.
    if (c.frameCount < 0)
    {
        EXPECT_EQ(nullptr, animation);
        return;
    }
    ASSERT_TRUE(animation);
    EXPECT_EQ(c.frameCount, animation->GetFrameCount());
    EXPECT_EQ(c.totalTicks, animation->GetTotalTicks());
}

// A frame without image or ticks is dropped, while one whose picture fails to load is kept, so the
// timing stays as written. Two frames of 2147483647 ticks give a total of 2147483647: the sum
// stops at the largest int instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimationReadTest,
    ::testing::Values(
        ReadCase{"NamesInAnyCase", "<ANIM><Frame image='GOOD' ticks='3'/><FRAME image='GOOD' ticks='4'/></ANIM>", 2, 7,
                 ""},
        ReadCase{"WrongRoot", "<sprite><frame image='GOOD' ticks='3'/></sprite>", -1, 0,
                 "Animation::LoadFromXml: expected 'anim' but found 'sprite'\n"},
        ReadCase{"OtherChildIsSkipped", "<anim><pose/><frame image='GOOD' ticks='3'/></anim>", 1, 3,
                 "Animation::LoadFromXml: expected 'frame' but found 'pose'\n"},
        ReadCase{"FrameWithoutImageIsSkipped", "<anim><frame ticks='3'/><frame image='GOOD' ticks='2'/></anim>", 1, 2,
                 "Animation::LoadFromXml: expected 'image' attribute\n"},
        ReadCase{"FrameWithoutTicksIsSkippedQuietly",
                 "<anim><frame image='GOOD'/><frame image='GOOD' ticks='2'/></anim>", 1, 2, ""},
        ReadCase{"MissingImageKeepsTheFrame", "<anim><frame image='lost.png' ticks='5'/></anim>", 1, 5,
                 "Animation::LoadFromXml: error loading image 'lost.png' (rootPath='ROOT')\n"},
        ReadCase{"MissingFlashImageKeepsTheFrame", "<anim><frame image='GOOD' ticks='1' flashImage='glow.png'/></anim>",
                 1, 1, "Animation::LoadFromXml: error loading flashImage 'glow.png' (rootPath='ROOT')\n"},
        ReadCase{"EveryFrameWithoutTicksLeavesNoFrames", "<anim><frame image='GOOD'/><frame image='GOOD'/></anim>", 0,
                 0, ""},
        ReadCase{"ImageIsCheckedBeforeTicks", "<anim><frame image='lost.png'/></anim>", 0, 0,
                 "Animation::LoadFromXml: error loading image 'lost.png' (rootPath='ROOT')\n"},
        ReadCase{"HugeTicksDoNotOverflowTheTotal",
                 "<anim><frame image='GOOD' ticks='2147483647'/><frame image='GOOD' ticks='2147483647'/></anim>", 2,
                 2147483647, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Reads a real file through the cache, unlike the tests that parse text, so the root path comes
// from the file's own place.
TEST_F(AnimationTest, FrameFieldsAndImagePaths)
{
    // "a.png" is found only in the animation's own folder; the other picture by its full path.
    WritePicture("a.png");
    const std::string flash = WritePicture("flash.png");
    const std::string anim =
        mDir.WriteFile("walk.anim", "<anim><frame image='a.png' ticks='3' dx='2' dy='-1' flashImage='" + flash +
                                        "'/>"
                                        "<frame image='a.png' ticks='4'/></anim>");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // A bare pointer that the test must not delete: the cache hands out the same object again
    // below.
    Animation* animation = Cache().GetAnimation(anim);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_TRUE(animation);
    ASSERT_EQ(2, animation->GetFrameCount());
    const AnimationFrame* first = animation->GetFrame(0);
    const AnimationFrame* second = animation->GetFrame(1);
    ASSERT_TRUE(first->image);
    // Both frames name a.png, and comparing the pointers shows that they share one image.
    EXPECT_EQ(first->image, second->image);
    ASSERT_TRUE(first->flashImage);
    EXPECT_NE(first->image, first->flashImage);
    EXPECT_EQ(nullptr, second->flashImage);
    EXPECT_EQ(3, first->ticks);
    EXPECT_EQ(2, first->dx);
    EXPECT_EQ(-1, first->dy);
    EXPECT_EQ(0, second->dx);  // no dx or dy: no movement
    EXPECT_EQ(0, second->dy);
    EXPECT_EQ(animation, Cache().GetAnimation(anim));  // read once, shared
}

// With two frames, -1 and 2 are the nearest indexes outside the valid range of 0 to 1.
TEST_F(AnimationTest, GetFrameOutsideTheListAssertsAndGivesNull)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::unique_ptr<Animation> animation = ParseAnimation(FramesXml({1, 1}));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    for (int index : {-1, 2})
    {
        // A new recorder for each index, so that the count of 1 belongs to this call alone.
        AssertionRecorder recorder;
        EXPECT_EQ(nullptr, animation->GetFrame(index));
        // The text must match the asserted condition in GetFrame letter for letter; rewording it
        // there means changing it here.
        EXPECT_EQ(1, recorder.Count("frameIndex >= 0 && frameIndex < GetFrameCount()")) << index;
    }
}

// An anim element without frames still loads, but the player treats it as no animation: it gives
// null for animation and frame and never reports being finished, even when played once.
TEST_F(AnimationTest, AnimationWithoutFramesCountsAsNothingPlaying)
{
    std::unique_ptr<Animation> empty = ParseAnimation("<anim/>");
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, empty->GetFrameIndexAtTick(5));
    AssertionRecorder recorder;
    for (int loop : {0, 1})
    {
        AnimationPlayer player;
        EXPECT_EQ(nullptr, player.GetAnimation());
        EXPECT_EQ(nullptr, player.GetCurrentFrame());
        player.Play(empty.get(), loop);
        for (int i = 0; i < 3; i++)
            player.Update();
        EXPECT_EQ(nullptr, player.GetAnimation()) << loop;
        EXPECT_EQ(nullptr, player.GetCurrentFrame()) << loop;
        EXPECT_FALSE(player.IsFinished()) << loop;
    }
    EXPECT_TRUE(recorder.IsEmpty());  // no frame outside the list was asked for
}

TEST_F(AnimationTest, MissingFileIsTriedAgainAndWrongRootIsRemembered)
{
    // Only the name is made here. Both requests must fail before the file is written, or the later
    // success would prove nothing about trying again.
    const std::string later = mDir.Join("later.anim");
    EXPECT_EQ(nullptr, Cache().GetAnimation(later));
    EXPECT_EQ(nullptr, Cache().GetAnimation(later));
    WritePicture("p.png");
    mDir.WriteFile("later.anim", "<anim><frame image='p.png' ticks='2'/></anim>");
    Animation* found = Cache().GetAnimation(later);
    ASSERT_TRUE(found);  // the disk was read again
    EXPECT_EQ(1, found->GetFrameCount());

    // The closing tag is left off, so the text is not well-formed XML.
    const std::string truncated = mDir.WriteFile("cut.anim", "<anim><frame image='p.png' ticks='2'/>");
    EXPECT_EQ(nullptr, Cache().GetAnimation(truncated));
    mDir.WriteFile("cut.anim", "<anim><frame image='p.png' ticks='2'/></anim>");
    EXPECT_TRUE(Cache().GetAnimation(truncated));  // a damaged file is not remembered either

    const std::string wrong = mDir.WriteFile("wrong.anim", "<frames/>");
    // One capture spans both requests. Finding the message only once shows that the second answer
    // came from memory and the file was not read again.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, Cache().GetAnimation(wrong));
    EXPECT_EQ(nullptr, Cache().GetAnimation(wrong));
    EXPECT_EQ("Animation::LoadFromXml: expected 'anim' but found 'frames'\n", testing::internal::GetCapturedStderr());
}

}  // namespace
