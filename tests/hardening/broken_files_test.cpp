// broken_files_test.cpp -- every reader of outside data against damaged, hostile and misplaced files
//
// Each reader has one way of giving up on a file it cannot use: no tile set, the blank map, no
// quest, empty progress, no animation, no font. These tables put damaged contents, and things
// that are not small regular files at all, where the reader looks, and check that it ends on that
// path (or reads what the rules allow) without crashing, hanging or allocating without bound.
#include "game/quest.h"
#include "game/savegame.h"
#include "game/tile_map.h"
#include "game/tile_set.h"
#include "rendering/animation.h"
#include "rendering/bitmap_font.h"
#include "support/gl_test.h"
#include "support/png_io.h"
#include "support/scoped_unprivileged.h"
#include "support/test_support.h"
#include "utils/scoped_env.h"
#include "utils/xml_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace
{

// ---- the six readers, each summed up in one line -------------------------------------------------

const char NO_TILE_SET[] = "no tile set";
const char BLANK_MAP[] = "blank map";
const char NO_QUEST[] = "no quest";
const char EMPTY_PROGRESS[] = "empty progress";
const char NO_ANIMATION[] = "no animation";
const char NO_FONT[] = "no font";

std::string SummarizeTileSet(const std::string& path)
{
    std::unique_ptr<TileSet> tileSet(TileSet::Create(path));
    if (!tileSet)
        return NO_TILE_SET;
    int tiles = 0;
    for (int layer = 0; layer < tileSet->GetLayerCount(); layer++)
        tiles += tileSet->GetTileCount(layer);
    return "layers=" + std::to_string(tileSet->GetLayerCount()) + " tiles=" + std::to_string(tiles);
}

// Layer 0 starts with "empty", layer 1 with "none": the blank map shows them in every cell.
std::string SummarizeLevel(const std::string& path)
{
    TileSet tileSet;
    for (const TileDef& tile :
         {TileDef{"empty", 0, nullptr, COLLISION_EMPTY}, TileDef{"wall", 0, nullptr, COLLISION_WALL},
          TileDef{"none", 1, nullptr, COLLISION_EMPTY}, TileDef{"start", 1, nullptr, COLLISION_EMPTY}})
        tileSet.AddTile(tile);
    std::unique_ptr<TileMap> map(TileMap::Create(path, &tileSet));
    const std::string size = std::to_string(map->GetTileCountX()) + "x" + std::to_string(map->GetTileCountY()) +
                             " layers=" + std::to_string(map->GetLayerCount());
    if (size == "40x22 layers=2" && map->GetTileId(0, 39, 21) == "empty" && map->GetTileId(1, 0, 0) == "none")
        return BLANK_MAP;
    return size;
}

std::string SummarizeQuest(const std::string& path)
{
    std::unique_ptr<Quest> quest(LoadQuest(path));
    return quest ? "levels=" + std::to_string(quest->GetLevelCount()) : NO_QUEST;
}

// The save file's place is fixed: the test's HOME decides where it is.
std::string SummarizeSave(const std::string&)
{
    std::unique_ptr<Savegame> savegame(Savegame::LoadOrCreate());
    const int count = savegame->GetQuestProgress("test")->GetCompletedLevelsCount();
    return count == 0 ? EMPTY_PROGRESS : "test=" + std::to_string(count);
}

std::string SummarizeAnimation(const std::string& path)
{
    AnimationCache cache;  // of its own, so nothing is answered from an earlier case
    const Animation* animation = cache.GetAnimation(path);
    if (!animation)
        return NO_ANIMATION;
    return "frames=" + std::to_string(animation->GetFrameCount()) +
           " ticks=" + std::to_string(animation->GetTotalTicks());
}

std::string SummarizeFont(const std::string& path)
{
    std::unique_ptr<BitmapFont> font(BitmapFont::Create(path, 1.0f));
    if (!font)
        return NO_FONT;
    return "height=" + std::to_string(font->GetHeight()) + " width(AB)=" + std::to_string(font->GetTextWidth("AB"));
}

struct Reader
{
    const char* name;
    const char* fileName;  // where the reader looks, inside the case's folder (the save: its HOME)
    const char* brokenPath;
    const char* good;      // a small file the reader accepts
    const char* deepRoot;  // opens a file whose next element is nested far beyond any real file
    const char* deepChild;
    std::function<std::string(const std::string&)> summarize;
};

const Reader READERS[] = {
    {"TileSet", "tileset.xml", NO_TILE_SET, "<tileset><tile id='empty' layer='0' image='a.png'/></tileset>",
     "<tileset>", "tile", SummarizeTileSet},
    {"Level", "level.xml", BLANK_MAP,
     "<tilemap tilecountx='2' tilecounty='1'><tiles layer='0'>wall wall</tiles></tilemap>",
     "<tilemap tilecountx='1' tilecounty='1'>", "tiles", SummarizeLevel},
    {"Quest", "quest.xml", NO_QUEST, "<quest id='q' text='t'><level filename='a.xml' text='a'/></quest>",
     "<quest id='q' text='t'>", "level", SummarizeQuest},
    {"Save", "Documents/Zeru game is Tavrin/slot1", EMPTY_PROGRESS,
     "<TavrinSavegame><QuestProgress QuestId='test' CompletedLevelsCount='1'/></TavrinSavegame>",
     "<TavrinSavegame><QuestProgress QuestId='test' CompletedLevelsCount='1'>", "LevelProgress", SummarizeSave},
    {"Animation", "walk.anim", NO_ANIMATION, "<anim><frame image='a.png' ticks='3'/></anim>", "<anim>", "frame",
     SummarizeAnimation},
    {"Font", "font.fnt", NO_FONT,
     "<font image='glyphs.png' height='8'><letter char='A' x='0' y='0' sizeX='4' sizeY='5'/></font>",
     "<font image='glyphs.png' height='8'>", "letter", SummarizeFont},
};

const Reader& FindReader(const std::string& name)
{
    for (const Reader& reader : READERS)
        if (name == reader.name)
            return reader;
    ADD_FAILURE() << "no reader " << name;
    return READERS[0];
}

long PeakResidentKilobytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A folder for one case: the glyph and frame pictures the good files name, and HOME pointing at it
// for the save file. Readers that fetch pictures need the game's window.
class BrokenFileTest : public GlTest
{
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        const std::vector<uint8_t> white(8 * 8 * 4, 255);
        ASSERT_TRUE(WritePng(mDir.Join("glyphs.png"), 8, 8, white));
        ASSERT_TRUE(WritePng(mDir.Join("a.png"), 8, 8, white));
        mDir.WriteFile("Documents/Zeru game is Tavrin/.keep", "");
    }

    // Reads what was placed at the reader's file, keeping the readers' own messages out of the log.
    // unprivileged: the reader runs with an unprivileged user's rights. They are dropped after
    // moving into the folder and taken back before moving out, since that user may not be able to
    // reach the folder the tests started in (a private temporary checkout, say).
    std::string Read(const Reader& reader, bool unprivileged = false)
    {
        ScopedWorkingDirectory inDir(mDir.GetPath());
        std::optional<ScopedUnprivileged> lowered;
        if (unprivileged)
            lowered.emplace();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        AssertionRecorder assertions;  // broken save records report failed checks; that is expected
        const long before = PeakResidentKilobytes();
        const std::string summary = reader.summarize(mDir.Join(reader.fileName));
        const long grown = PeakResidentKilobytes() - before;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // Nothing in these files may make a reader ask for more than a few megabytes.
        EXPECT_LT(grown, 64 * 1024) << "peak memory grew by " << grown << " kB";
        return summary;
    }

    std::string PathOf(const Reader& reader) const { return mDir.Join(reader.fileName); }

    TempDir mDir;
    ScopedEnv mHome{"HOME", mDir.GetPath()};
    ScopedEnv mConfig{"XDG_CONFIG_HOME", mDir.Join(".config")};
};

// ---- things that are not small regular files, for every reader ----------------------------------

enum Placement
{
    GOOD_FILE,     // the reader's small good file, to show the others differ only in the placement
    FOLDER,        // a folder where the file should be
    NAMED_PIPE,    // opening it for reading would wait forever for a writer
    SYMLINK_LOOP,  // a link that never resolves
    DEEP_NESTING,  // good elements nested two hundred thousand deep: TinyXML recurses per level
    OVERSIZED,     // the good file, padded past the largest file any reader takes
};

struct PlacementCase
{
    const char* name;
    Placement placement;
};

const PlacementCase PLACEMENTS[] = {
    {"GoodFile", GOOD_FILE},       {"Folder", FOLDER},       {"NamedPipe", NAMED_PIPE}, {"SymlinkLoop", SYMLINK_LOOP},
    {"DeepNesting", DEEP_NESTING}, {"Oversized", OVERSIZED},
};

class PlacementTest : public BrokenFileTest,
                      public ::testing::WithParamInterface<std::tuple<const Reader*, PlacementCase>>
{
protected:
    void Place(const Reader& reader, Placement placement)
    {
        const std::string path = PathOf(reader);
        switch (placement)
        {
        case GOOD_FILE: mDir.WriteFile(reader.fileName, reader.good); break;
        case FOLDER: mDir.WriteFile(std::string(reader.fileName) + "/inside", reader.good); break;
        case NAMED_PIPE: ASSERT_EQ(0, mkfifo(path.c_str(), 0644)); break;
        case SYMLINK_LOOP:
            ASSERT_EQ(0, symlink((path + ".other").c_str(), path.c_str()));
            ASSERT_EQ(0, symlink(path.c_str(), (path + ".other").c_str()));
            break;
        case DEEP_NESTING:
        {
            std::string text = reader.deepRoot;
            for (int i = 0; i < 200000; i++)
                text += std::string("<") + reader.deepChild + ">";
            mDir.WriteFile(reader.fileName, text);
            break;
        }
        case OVERSIZED: mDir.WriteFile(reader.fileName, reader.good + std::string(MAX_XML_FILE_BYTES, ' ')); break;
        }
    }
};

TEST_P(PlacementTest, EndsOnTheReadersBrokenPath)
{
    const Reader& reader = *std::get<0>(GetParam());
    const Placement placement = std::get<1>(GetParam()).placement;
    Place(reader, placement);
    const std::string summary = Read(reader);
    if (placement == GOOD_FILE)
        EXPECT_NE(reader.brokenPath, summary);
    else
        EXPECT_EQ(reader.brokenPath, summary);
}

std::vector<const Reader*> AllReaders()
{
    std::vector<const Reader*> readers;
    for (const Reader& reader : READERS)
        readers.push_back(&reader);
    return readers;
}

INSTANTIATE_TEST_SUITE_P(Readers, PlacementTest,
                         ::testing::Combine(::testing::ValuesIn(AllReaders()), ::testing::ValuesIn(PLACEMENTS)),
                         [](const ::testing::TestParamInfo<PlacementTest::ParamType>& caseInfo) {
                             return std::string(std::get<0>(caseInfo.param)->name) + "_" +
                                    std::get<1>(caseInfo.param).name;
                         });

// A file without read permission; the superuser reads it anyway, so the case only runs for others.
TEST_F(BrokenFileTest, UnreadableFilesEndOnTheBrokenPath)
{
    // Root reads files without read permission anyway, so the readers run as an unprivileged
    // user, who may reach the folder (temporary folders are private to their owner).
    ASSERT_EQ(0, chmod(mDir.GetPath().c_str(), 0755));
    for (const Reader& reader : READERS)
    {
        SCOPED_TRACE(reader.name);
        const std::string path = mDir.WriteFile(reader.fileName, reader.good);
        ASSERT_EQ(0, chmod(path.c_str(), 0));
        {
            ScopedUnprivileged unprivileged;
            if (!unprivileged.IsActive())
                GTEST_SKIP() << "cannot take an unprivileged user's rights";
            ASSERT_NE(0, faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS));  // as the readers see it
        }
        EXPECT_EQ(reader.brokenPath, Read(reader, true));
    }
}

// ---- damaged contents, from tests/fixtures/broken/<reader>/ --------------------------------------

struct ContentCase
{
    const char* reader;
    const char* fixture;
    const char* summary;  // the reader's broken path, or what the rules still let it read
};

class ContentTest : public BrokenFileTest, public ::testing::WithParamInterface<ContentCase>
{
};

TEST_P(ContentTest, ReadsOnlyWhatTheRulesAllow)
{
    const ContentCase& c = GetParam();
    const Reader& reader = FindReader(c.reader);
    const std::string text = ReadFileText(FixturePath(std::string("broken/") + c.fixture));
    ASSERT_FALSE(text.empty() && std::string(c.fixture).find("empty") == std::string::npos) << c.fixture;
    mDir.WriteFile(reader.fileName, text);
    EXPECT_EQ(c.summary, Read(reader));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ContentTest,
    ::testing::Values(
        // A declaration puts TinyXML in UTF-8 mode, where a character cut short by the end of the
        // file made it step over the end of its buffer. The strict readers refuse the parse error;
        // the others read what parsed before it.
        ContentCase{"TileSet", "tileset/declared_then_cut_character.xml", NO_TILE_SET},
        ContentCase{"Level", "level/declared_then_cut_character.xml", BLANK_MAP},
        ContentCase{"Quest", "quest/declared_then_cut_character.xml", "levels=0"},
        ContentCase{"Save", "save/declared_then_cut_character.xml", "test=1"},
        ContentCase{"Animation", "anim/declared_then_cut_character.anim", NO_ANIMATION},
        ContentCase{"Font", "font/declared_then_cut_character.fnt", "height=8 width(AB)=5"},
        ContentCase{"TileSet", "tileset/binary_garbage.xml", NO_TILE_SET},
        ContentCase{"TileSet", "tileset/truncated_in_attribute.xml", NO_TILE_SET},
        ContentCase{"TileSet", "tileset/root_capitalised.xml", NO_TILE_SET},
        ContentCase{"TileSet", "tileset/tile_capitalised.xml", NO_TILE_SET},
        ContentCase{"TileSet", "tileset/layer_empty_text.xml", NO_TILE_SET},
        ContentCase{"Level", "level/empty.xml", BLANK_MAP}, ContentCase{"Level", "level/binary_garbage.xml", BLANK_MAP},
        ContentCase{"Level", "level/truncated_in_text.xml", BLANK_MAP},
        ContentCase{"Level", "level/root_capitalised.xml", BLANK_MAP},
        ContentCase{"Level", "level/size_empty_text.xml", BLANK_MAP},
        ContentCase{"Level", "level/size_hundred_thousand_square.xml", BLANK_MAP},
        // Only "tiles" fills a layer; a differently written name is another element, and ignored.
        ContentCase{"Level", "level/tiles_capitalised.xml", "2x1 layers=0"},
        ContentCase{"Quest", "quest/binary_garbage.xml", NO_QUEST},
        // The quest reader looks at whatever parsed before an error: an entry cut short lacks its
        // text, which spoils the whole quest; a wrongly written end tag after whole entries does not.
        ContentCase{"Quest", "quest/truncated_in_level.xml", NO_QUEST},
        ContentCase{"Quest", "quest/end_tag_wrong_case.xml", "levels=1"},
        ContentCase{"Save", "save/binary_garbage.xml", EMPTY_PROGRESS},
        ContentCase{"Save", "save/truncated_in_record.xml", EMPTY_PROGRESS},
        ContentCase{"Save", "save/progress_fraction.xml", "test=1"},
        ContentCase{"Animation", "anim/empty.anim", NO_ANIMATION},
        ContentCase{"Animation", "anim/binary_garbage.anim", NO_ANIMATION},
        ContentCase{"Animation", "anim/truncated.anim", NO_ANIMATION},
        // Ticks are read with atoi: a word counts 0, a negative count is kept as written.
        ContentCase{"Animation", "anim/ticks_not_a_number.anim", "frames=2 ticks=2"},
        ContentCase{"Animation", "anim/ticks_negative.anim", "frames=2 ticks=-2"},
        ContentCase{"Animation", "anim/offsets_not_numbers.anim", "frames=1 ticks=3"},
        ContentCase{"Font", "font/empty.fnt", NO_FONT}, ContentCase{"Font", "font/binary_garbage.fnt", NO_FONT},
        // Like the quest reader, the font reader keeps what parsed: the letter cut short has no size.
        ContentCase{"Font", "font/truncated.fnt", "height=8 width(AB)=6"},
        ContentCase{"Font", "font/image_missing.fnt", NO_FONT},
        ContentCase{"Font", "font/names_capitalised.fnt", "height=8 width(AB)=9"},
        // Numbers are read with atoi: a word counts 0.
        ContentCase{"Font", "font/numbers_not_numbers.fnt", "height=0 width(AB)=5"},
        ContentCase{"Font", "font/numbers_negative.fnt", "height=-8 width(AB)=1"},
        // A number no font could use makes the file unreadable; up to the limit it is read.
        ContentCase{"Font", "font/numbers_at_limit.fnt", "height=16384 width(AB)=16389"},
        ContentCase{"Font", "font/number_just_beyond_limit.fnt", NO_FONT},
        ContentCase{"Font", "font/numbers_huge.fnt", NO_FONT}),
    [](const ::testing::TestParamInfo<ContentCase>& caseInfo)
    {
        std::string name = caseInfo.param.fixture;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

}  // namespace
