// game_names_test.cpp -- the names the displays show for spells and level results
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/spells.h"
#include "support/test_support.h"

// Looks up names for spells and level results, first with the known values, where no assertion may
// fire, then with a number cast to the enum, which must give a fallback text and one recorded
// assertion.
TEST(GameNames, SpellNames)
{
    AssertionRecorder recorder;
    ASSERT_NE(nullptr, GetSpellName(SPELL_NONE));
    EXPECT_EQ(std::string(""), GetSpellName(SPELL_NONE));
    EXPECT_EQ(std::string("fireball"), GetSpellName(SPELL_FIREBALL));
    EXPECT_EQ(std::string("stop"), GetSpellName(SPELL_STOP));
    EXPECT_TRUE(recorder.IsEmpty());
    // The recorder was still empty just above, so the one "false" counted below comes from this
    // lookup.
    EXPECT_EQ(std::string("bug"), GetSpellName(static_cast<SpellType>(3)));
    EXPECT_EQ(1, recorder.Count("false"));
}

TEST(GameNames, LevelResultNames)
{
    AssertionRecorder recorder;
    EXPECT_EQ(std::string("complete"), LevelResultName(RESULT_COMPLETE));
    EXPECT_EQ(std::string("100% treasures"), LevelResultName(RESULT_ALL_TREASURES));
    EXPECT_EQ(std::string("100% perfect"), LevelResultName(RESULT_PERFECT));
    EXPECT_TRUE(recorder.IsEmpty());
    EXPECT_EQ(std::string("???"), LevelResultName(static_cast<LevelResult>(-1)));
    EXPECT_EQ(1, recorder.Count("false"));
}
