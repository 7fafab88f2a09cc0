// The file reader, the load lists against the platform's file-open log, and the
// model-set and scenery relocation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/models.h"
#include "content/lorvantis/sprite_textures.h"
#include "content/lorvantis/stage_data.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/object_steps.h"
#include "lorvantis/game/save.h"
#include "platform/win/runtime.h"
#include "tests/lorvantis/game/services_double.h"
#include "tests/support/process.h"

using namespace lorv;
namespace cl = content::lorvantis;
using gametest::g_services;

namespace {

// A fixture that runs in a folder of its own and keeps the names the platform opens.
class Loading : public gametest::GameTest {
 protected:
  // The working folder is kept before it is left, because TearDown goes back to it. The loaders
  // open names such as ".\OTHERS.BIN" relative to the working folder, so after the chdir they find
  // only what a test put there with write().
  void SetUp() override {
    GameTest::SetUp();
    // getcwd hands back the buffer it was given on success and null on failure, so comparing the
    // pointers checks the call.
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    listener_ = plat::addLogListener([this](const std::string& line) {
      size_t at = line.find(" fileopen name=\"");
      if (at == std::string::npos) return;
      // The marker searched for is 16 characters long, its opening quote included, so at now
      // stands on the first character of the name.
      at += 16;
      std::string name;
      for (size_t i = at; i < line.size() && line[i] != '"'; ++i) {
        // The log escapes characters with a backslash. Skipping it and keeping the next character
        // turns ".\\OTHERS.BIN" in the line back into ".\OTHERS.BIN", and an escaped quote does
        // not end the name.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        name += line[i];
      }
      opened_.push_back(name);
    });
  }
  void TearDown() override {
    // The listener captures this and writes to opened_, so it has to be gone before the fixture is
    // destroyed.
    plat::removeLogListener(listener_);
    EXPECT_EQ(chdir(cwd_), 0);
  }
  // Puts a file where the loaders look for it. Tests that write nothing run the loaders against
  // missing files.
  void write(const std::string& name, const std::string& bytes) { testsupport::writeFile(dir_.file(name), bytes); }
  // The data files opened (file names only: the loaders' .BIN and .TEX files).
  std::vector<std::string> dataFiles() const {
    // Keeps the order of the opens and any repeats, so a comparison with an expected vector checks
    // the sequence as well as the names.
    std::vector<std::string> out;
    for (const std::string& n : opened_) {
      // The length test comes first because size() - 4 would wrap around for a shorter name. The
      // match is case-sensitive.
      if (n.size() > 4 && (n.compare(n.size() - 4, 4, ".BIN") == 0 || n.compare(n.size() - 4, 4, ".TEX") == 0)) {
        out.push_back(n);
      }
    }
    return out;
  }
  // Runs a list to its end and returns the number of steps it took. The cap of 100 turns a list
  // that does not end into a wrong count instead of a hang; the longest list expected below takes
  // 21.
  int runList(const LoadListEntry* list) {
    Ldr_StartList(list);
    int steps = 0;
    while (Ldr_ListRunning() && steps < 100) {
      Ldr_StepList();
      ++steps;
    }
    return steps;
  }

  testsupport::TempDir dir_{"ldr"};
  char cwd_[4096];
  int listener_ = 0;
  // Names in the order the platform logged them. The vector grows through the whole test, so a
  // test that looks at one load clears it first.
  std::vector<std::string> opened_;
};

// No data file is written here, so the counts also show that a list goes on to its end when its
// files are missing: an entry costs its one step whether or not anything arrives.
TEST_F(Loading, EveryListTakesOneStepAnEntry) {
  struct Case {
    const char* name;
    const LoadListEntry* list;
    int32_t dataSet;
    int steps;
  } cases[] = {{"boot", kLoadListBoot, 0, 11},      {"stage", kLoadListStage, 1, 20},
               {"select", kLoadListSelect, 3, 9},   {"opening", kLoadListOpening, 5, 7},
               {"attract", kLoadListAttract, 4, 21}, {"ending", kLoadListEnding, 9, 15},
               {"training", kLoadListTraining, 7, 12}};
  for (const Case& c : cases) {
    // The reset comes before the data set is chosen, so that a case does not start from what the
    // list before it left.
    gametest::resetGame();
    g_DataSet = c.dataSet;
    EXPECT_EQ(runList(c.list), c.steps) << c.name;
    EXPECT_FALSE(Ldr_ListRunning()) << c.name;
  }
}

// None of these files is written, so the names are those of attempted opens. That is why a model
// set shows only its PD file: without the directory the ATTR, POIN and POLY files are not asked
// for.
TEST_F(Loading, ListsOpenTheFilesOfTheirDataSet) {
  struct Case {
    const char* what;
    const LoadListEntry* list;
    int32_t dataSet;
    uint8_t language;
    // The depth picks the texel file, STG1.TEX at 8 bits but STG3_16.TEX at 16. The CD flag
    // changes the folder of that texel file alone; the other names in the CD case stay relative.
    int32_t depth;
    int32_t fromCd;
    std::vector<std::string> files;
  } cases[] = {
      {"boot", kLoadListBoot, 0, 1, 8, 0,
       {".\\OTHERS.BIN", ".\\MOTCMN.BIN", ".\\TEXTBL.BIN", ".\\PALTBL.BIN", ".\\CMN_PD.BIN", ".\\TEXCMN.BIN"}},
      {"stage 1", kLoadListStage, 0, 1, 8, 0,
       {".\\MOTSTG1.BIN", ".\\OTHERS.BIN", ".\\CAMDATA.BIN", ".\\SCRSTG1.BIN", ".\\SKYSTG1.BIN", ".\\TEXTBL.BIN",
        ".\\PALTBL.BIN", ".\\STG1PD.BIN", ".\\TEXSTG1.BIN", ".\\STG1.TEX", ".\\SCNTBL1.BIN"}},
      {"stage 3 in 16 bits from the CD", kLoadListStage, 2, 1, 16, 1,
       {".\\MOTSTG3.BIN", ".\\OTHERS.BIN", ".\\CAMDATA.BIN", ".\\SCRSTG3H.BIN", ".\\SKYSTG3H.BIN", ".\\TEXTBL.BIN",
        ".\\PALTBL.BIN", ".\\STG3PD.BIN", ".\\ST3BPD.BIN", ".\\TEXSTG3.BIN", "Z:\\cd\\native\\lorv\\STG3_16.TEX",
        ".\\TEXST3B.BIN", ".\\SCNTBL3.BIN"}},
      {"attract in English", kLoadListAttract, 4, 1, 8, 0,
       {".\\OTHERS.BIN", ".\\SCRSTG1.BIN", ".\\SKYSTG1.BIN", ".\\MOTADV.BIN", ".\\CAMDATA.BIN", ".\\TEXADVE.BIN",
        ".\\ADV2.TEX", ".\\TEXTBL.BIN", ".\\PALTBL.BIN", ".\\SCNADV2.BIN", ".\\ADV2PD.BIN"}},
      {"attract in Japanese", kLoadListAttract, 4, 0, 8, 0,
       {".\\OTHERS.BIN", ".\\SCRSTG1.BIN", ".\\SKYSTG1.BIN", ".\\MOTADV.BIN", ".\\CAMDATA.BIN", ".\\TEXADV2.BIN",
        ".\\ADV2.TEX", ".\\TEXTBL.BIN", ".\\PALTBL.BIN", ".\\SCNADV2.BIN", ".\\ADV2PD.BIN"}},
      {"select", kLoadListSelect, 3, 1, 8, 0,
       {".\\TEXSEL.BIN", ".\\SEL.TEX", ".\\TEXTBL.BIN", ".\\PALTBL.BIN", ".\\SEL_PD.BIN"}},
      {"ending after stage 2", kLoadListEnding, 9, 1, 8, 0,
       {".\\SCRSTG2.BIN", ".\\SKYSTG1.BIN", ".\\MOTADV.BIN", ".\\TEXENDC.BIN", ".\\END2.TEX", ".\\TEXEND2.BIN",
        ".\\TEXTBL.BIN", ".\\PALTBL.BIN", ".\\SCNEND2.BIN", ".\\ENDCPD.BIN", ".\\END2PD.BIN"}},
      {"training", kLoadListTraining, 7, 1, 8, 0,
       {".\\OTHERS.BIN", ".\\SCRSTG2.BIN", ".\\TEXTBL.BIN", ".\\PALTBL.BIN", ".\\ORG_PD.BIN", ".\\TEXORG.BIN",
        ".\\ORG.TEX", ".\\OTHER2.BIN"}},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    // The listener keeps adding to the same vector, so without this a case would also see the
    // names of the lists run before it.
    opened_.clear();
    g_DataSet = c.dataSet;
    g_SaveFlags.language = c.language;
    g_ColorDepth = c.depth;
    g_InstallFromCd = c.fromCd;
    runList(c.list);
    EXPECT_EQ(dataFiles(), c.files) << c.what;
  }
}

TEST_F(Loading, SoundBanksByDataSet) {
  struct Case {
    int32_t set;
    // Null stands for a data set that must make no call at all, which is different from a call
    // with bank 0 as for sets 3, 5 and 6.
    const char* call;
  } cases[] = {{0, "Wave_LoadStageSet 1"}, {1, "Wave_LoadStageSet 2"}, {2, "Wave_LoadStageSet 3"},
               {3, "Wave_LoadStageSet 0"}, {4, "Wave_LoadStageSet 4"}, {5, "Wave_LoadStageSet 0"},
               {6, "Wave_LoadStageSet 0"}, {7, "Wave_LoadStageSet 4"}, {8, nullptr}};
  for (const Case& c : cases) {
    // The double records calls until it is cleared, and the comparison below expects this case's
    // call alone.
    g_services.calls.clear();
    g_DataSet = c.set;
    Ldr_SoundBank();
    EXPECT_EQ(g_services.starting("Wave_LoadStageSet"),
              c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
        << c.set;
  }
}

// Three loads in a row: one whose texels arrive, one whose files are missing and one from a CD
// without a path. The conversion count runs on over the first two, so it staying at 1 shows that
// the second load converted nothing.
TEST_F(Loading, TexelsAreConvertedOnlyWhenTheyArrivedAndTheBossSetLoadsTwo) {
  g_ColorDepth = 16;
  g_DataSet = 6;
  // The two files are filled with different bytes, so the checks below can tell which one landed
  // in which buffer. TEXSKAR.BIN is not written: the texels are read although the index file is
  // missing.
  write("STG3_16.TEX", std::string(64, '\1'));
  write("SKAR_16.TEX", std::string(32, '\2'));
  Ldr_TextureSet();
  EXPECT_EQ(g_TextureSetIndex, 6);
  EXPECT_EQ(dataFiles(), (std::vector<std::string>{".\\TEXSKAR.BIN", ".\\STG3_16.TEX", ".\\SKAR_16.TEX"}));
  EXPECT_EQ(g_TextureArea[0], 1);
  EXPECT_EQ(g_TextureBuffers[1][0], 2) << "the boss set behind the third stage's";
  EXPECT_EQ(g_services.count("convertTextures16"), 1);
  // Nothing arrives: the texels already converted are left alone.
  g_DataSet = 0;
  Ldr_TextureSet();
  EXPECT_EQ(g_services.count("convertTextures16"), 1);
  // From a CD that is not there nothing is read.
  g_InstallFromCd = 1;
  g_services.cdPath = false;
  // Cleared so that only the last load is seen. It still asks for the index file in the working
  // folder, but the texel file, which would come from the CD, is not opened.
  opened_.clear();
  Ldr_TextureSet();
  EXPECT_EQ(dataFiles(), (std::vector<std::string>{".\\TEXSTG1.BIN"}));
}

// A set's index file names the texture-table rows of its textures; they point at their
// texels in the texture area once the texels are read (16-bit texels from twice the
// offset). Rows outside the table, texels outside the area and a cut-off entry are not
// taken; without texels nothing is.
TEST_F(Loading, TheIndexFileNamesTheRowsOfTheSetsTextures) {
  namespace cl = content::lorvantis;
  // Builds one 12-byte index entry: number, width, height and a flag word of 1 as 16-bit values,
  // low byte first, then a 32-bit offset. Row 628 is 0x0274 and so becomes the bytes 74 02.
  auto entry = [](uint32_t number, int w, int h, uint32_t offset) {
    std::string e;
    for (uint32_t v : {number, static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1u}) {
      e += static_cast<char>(v & 0xFF);
      e += static_cast<char>(v >> 8);
    }
    for (int i = 0; i < 4; ++i) e += static_cast<char>((offset >> (8 * i)) & 0xFF);
    return e;
  };
  // The entry count that opens an index file, 32 bits with the low byte first. Only the low byte
  // is filled, which is enough for the one or two entries used here. The braces make a list of
  // characters, so the zeros are kept as data.
  auto count = [](uint32_t n) { return std::string{static_cast<char>(n), 0, 0, 0}; };
  // Row 628 holds two texels and row 629 follows them, so row 629 starts at texel 2: byte 2 of the
  // area at 8 bits, byte 4 at 16 bits.
  const cl::TextureSetFiles set = cl::writeTextureSet({{628, 2, 1, {5, 6}}, {629, 1, 2, {7, 0}}});
  // The size of the area in 16-bit texels. In the case of texels past the area both entries start
  // at lastTexel - 1: the one two texels wide would end one texel too far and is dropped, while
  // the one a single texel wide ends exactly at the edge and is taken.
  const uint32_t lastTexel = static_cast<uint32_t>(sizeof g_TextureArea / 2);
  // A refused entry does not stop the ones behind it: in the case of the row past the table, row
  // 700 comes second and is still taken. The cut-off entry has 11 of its 12 bytes, and the whole
  // entry before it counts.
  const struct {
    const char* what;
    int depth;
    std::string index;
    bool texels;
    std::vector<int> taken;  // rows 628, 629 and 700: 1 taken
    uint32_t offset629;      // bytes from the area's start to row 629's texels
  } cases[] = {
      {"8-bit", 8, set.index, true, {1, 1, 0}, 2},
      {"16-bit", 16, set.index, true, {1, 1, 0}, 4},
      {"no texels", 8, set.index, false, {0, 0, 0}, 0},
      {"row past the table", 8, count(2) + entry(kTextureEntries, 1, 1, 0) + entry(700, 1, 1, 0), true, {0, 0, 1}, 0},
      {"texels past the area", 16, count(2) + entry(700, 2, 1, lastTexel - 1) + entry(629, 1, 1, lastTexel - 1), true,
       {0, 1, 0}, (lastTexel - 1) * 2},
      {"cut-off entry", 8, count(2) + entry(628, 1, 1, 0) + entry(629, 1, 1, 0).substr(0, 11), true, {1, 0, 0}, 0},
      {"empty size", 8, count(1) + entry(628, 0, 4, 0), true, {0, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A load leaves the rows it does not take as they were, so rows filled by the case before
    // would look taken.
    for (int row : {628, 629, 700}) g_TextureTable[row] = TextureEntry{};
    // Both texel files go, because the folder is shared by the cases: the one without texels would
    // otherwise read what an earlier case wrote.
    std::remove(dir_.file("SEL.TEX").c_str());
    std::remove(dir_.file("SEL_16.TEX").c_str());
    g_ColorDepth = c.depth;
    g_DataSet = 3;
    write("TEXSEL.BIN", c.index);
    if (c.texels) write(c.depth == 16 ? "SEL_16.TEX" : "SEL.TEX", c.depth == 16 ? set.texels16 : set.texels8);
    Ldr_TextureSet();
    const int rows[3] = {628, 629, 700};
    // A null pixel pointer is the mark of a row that was not taken.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g_TextureTable[rows[k]].pixels != nullptr, c.taken[k] != 0) << rows[k];
    // offset629 means something only where row 629 is taken; the other cases carry a 0 that is not
    // compared.
    if (c.taken[1]) {
      EXPECT_EQ(static_cast<const uint8_t*>(g_TextureTable[629].pixels), g_TextureArea + c.offset629);
    }
  }
  // The rows' sizes and transparency; the 8-bit texels as the set wrote them.
  g_ColorDepth = 8;
  write("TEXSEL.BIN", set.index);
  write("SEL.TEX", set.texels8);
  Ldr_TextureSet();
  EXPECT_EQ(g_TextureTable[628].width, 2);
  EXPECT_EQ(g_TextureTable[628].height, 1);
  EXPECT_EQ(g_TextureTable[629].width, 1);
  EXPECT_EQ(g_TextureTable[629].height, 2);
  EXPECT_EQ(g_TextureTable[628].flags, 1u) << "value 0 transparent";
  EXPECT_EQ(static_cast<const uint8_t*>(g_TextureTable[628].pixels)[1], 6);
}

// A colour-depth change reloads the set's texels for the new depth and applies its rows
// again: at 16 bits a row's texels start at twice its 8-bit byte offset. Rows that the
// last load did not apply (its texels were missing) are not applied then either.
TEST_F(Loading, ADepthChangeAppliesTheSetsRowsAgainForTheNewDepth) {
  namespace cl = content::lorvantis;
  const cl::TextureSetFiles set = cl::writeTextureSet({{628, 2, 1, {5, 6}}, {629, 1, 2, {7, 0}}});
  g_DataSet = 3;
  write("TEXSEL.BIN", set.index);
  write("SEL.TEX", set.texels8);
  g_ColorDepth = 8;
  Ldr_TextureSet();
  ASSERT_EQ(static_cast<const uint8_t*>(g_TextureTable[629].pixels), g_TextureArea + 2);
  // No SEL_16.TEX exists here, yet row 629 moves from byte 2 to byte 4 of the area: whether the
  // rows are applied again depends on the load before having applied them.
  g_ColorDepth = 16;
  Ldr_ReapplyTextureIndex();
  EXPECT_EQ(static_cast<const uint8_t*>(g_TextureTable[629].pixels), g_TextureArea + 4);
  EXPECT_EQ(g_TextureTable[629].height, 2);
  g_ColorDepth = 8;
  Ldr_ReapplyTextureIndex();
  EXPECT_EQ(static_cast<const uint8_t*>(g_TextureTable[629].pixels), g_TextureArea + 2) << "and back";
  // A load whose texels are missing applies no row; a depth change then leaves the table.
  std::remove(dir_.file("SEL.TEX").c_str());
  // Emptied by hand, because the row still points into the area from the load above and a load
  // without texels would not clear it.
  g_TextureTable[629] = TextureEntry{};
  Ldr_TextureSet();
  g_ColorDepth = 16;
  Ldr_ReapplyTextureIndex();
  EXPECT_EQ(g_TextureTable[629].pixels, nullptr);
  g_ColorDepth = 8;
}

TEST_F(Loading, AFileIsReadWholeButNeverPastItsBuffer) {
  // The file is 100 bytes longer than the buffer, so a read that trusted the file's length would
  // run into what lies behind it.
  write("TEXTBL.BIN", std::string(kTableFileBytes + 100, '\7'));
  // The last byte is cleared first, so finding a 7 there shows that the read fills the buffer to
  // its very end and does not stop short.
  g_TextureTableFile[kTableFileBytes - 1] = 0;
  Ldr_TextureTable();
  EXPECT_EQ(g_Reader.lastBytes, kTableFileBytes);
  EXPECT_EQ(g_TextureTableFile[kTableFileBytes - 1], 7);
  EXPECT_EQ(g_OptionFile[0], 0) << "the buffer after it is untouched";
  // A destination that is not one of the loaders' buffers takes nothing.
  uint8_t own[16] = {};
  Ldr_ReadDataFile("TEXTBL.BIN", own);
  // The count is set back to 0 by a refused read; it does not keep the kTableFileBytes of the read
  // before.
  EXPECT_EQ(g_Reader.lastBytes, 0u);
  EXPECT_EQ(own[0], 0);
  // Into the middle of a buffer: the rest of that buffer.
  EXPECT_EQ(Ldr_BufferRoom(g_MotionSet + 100), kMotionBufferBytes - 100);
  // A missing file leaves the buffer as it was and counts as read.
  g_OthersBuffer[0] = 9;
  Ldr_Others();
  EXPECT_EQ(g_OthersBuffer[0], 9);
  EXPECT_EQ(Ldr_PollRead(), static_cast<int32_t>(kReadFinished));
  // The two are the table read and the read into own, whose file was opened although none of its
  // bytes were taken. OTHERS.BIN could not be opened and adds nothing.
  EXPECT_EQ(g_services.count("Net_NotifyFileLoad"), 2) << "each file that opened told the partner, the missing one not";
  EXPECT_GE(g_services.count("restartFrameDeadline"), 1);
}

// Each build's reader: patrol's CreateFileA and ReadFile of the whole file (never past
// its buffer), patrolnv's OpenFile and _lread of at most 512 units of 2,324 bytes. The
// failure of the other build's open call does not touch a build's reads.
TEST_F(Loading, EachBuildReadsWithItsOwnCallsAndPatrolnvAtMostItsUnits) {
  // 512 units of 2,324 bytes are 1,189,888 bytes. The file is 1,000 bytes longer, so a whole read
  // and a read limited to the units give different counts.
  constexpr uint32_t kUnits = 512 * 2324;
  write("TEXSEL.BIN", std::string(kUnits + 1000, '\5'));
  const struct {
    const char* what;
    uint16_t build;
    const char* failing;  // "" none
    uint32_t bytes;       // what arrives
  } cases[] = {
      {"patrol", kBuildPatrol, "", kUnits + 1000},
      {"patrol, OpenFile failing", kBuildPatrol, "OpenFile", kUnits + 1000},
      {"patrol, CreateFileA failing", kBuildPatrol, "CreateFileA", 0},
      {"patrolnv", kBuildPatrolNv, "", kUnits},
      {"patrolnv, CreateFileA failing", kBuildPatrolNv, "CreateFileA", kUnits},
      {"patrolnv, OpenFile failing", kBuildPatrolNv, "OpenFile", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An injected failure stays until it is cleared, so each case first drops the one before it.
    plat::clearInjectedFailures();
    if (c.failing[0]) plat::injectFailure(c.failing);
    g_GameBuild = c.build;
    // This is the first byte behind the units. It is cleared for every case and becomes 5 only
    // when a read goes past them, which checks the buffer itself and not just the reported count.
    g_TextureArea[kUnits] = 0;
    Ldr_ReadDataFile("TEXSEL.BIN", g_TextureArea);
    EXPECT_EQ(g_Reader.lastBytes, c.bytes);
    EXPECT_EQ(g_TextureArea[kUnits], c.bytes > kUnits ? 5 : 0);
    // A read whose open failed also reports that it has finished, so code that waits for the
    // reader does not hang on it.
    EXPECT_EQ(Ldr_PollRead(), static_cast<int32_t>(kReadFinished));
  }
  // The failures and the build are global state and would otherwise reach the tests that run after
  // this one.
  plat::clearInjectedFailures();
  g_GameBuild = kBuildPatrol;
}

// patrolnv takes a set's textures from its index file alone (no texel file is opened),
// the texels counted from behind the entries.
TEST_F(Loading, PatrolnvTakesTheTexturesFromTheIndexFileAlone) {
  const cl::TextureSetFiles set = cl::writeTextureSet({{628, 2, 1, {5, 6}}, {629, 1, 2, {7, 0}}});
  write("TEXSEL.BIN", set.index);
  for (int row : {628, 629}) g_TextureTable[row] = TextureEntry{};
  g_GameBuild = kBuildPatrolNv;
  g_DataSet = 3;
  opened_.clear();
  Ldr_TextureSet();
  // The build is put back before the checks, because a failing ASSERT leaves the test at once and
  // would skip a later reset.
  g_GameBuild = kBuildPatrol;
  EXPECT_EQ(dataFiles(), (std::vector<std::string>{".\\TEXSEL.BIN"}));
  ASSERT_NE(g_TextureTable[628].pixels, nullptr);
  ASSERT_NE(g_TextureTable[629].pixels, nullptr);
  const auto* first = static_cast<const uint8_t*>(g_TextureTable[628].pixels);
  // The file is read to the start of the texture area, so the texels lie behind the 4 bytes of the
  // count and the two entries. Offset 0 of an entry means this place, not the start of the area.
  EXPECT_EQ(first, g_TextureArea + 4 + 2 * kTextureIndexEntryBytes);
  EXPECT_EQ(first[0], 5);
  EXPECT_EQ(first[1], 6);
  EXPECT_EQ(static_cast<const uint8_t*>(g_TextureTable[629].pixels)[0], 7);
  EXPECT_EQ(g_TextureTable[629].height, 2);
  // An index file without its texels names no row.
  write("TEXSEL.BIN", set.index.substr(0, 4 + 2 * kTextureIndexEntryBytes));
  // The first half of the test filled both rows, so they are emptied again before the file that
  // stops right behind its entries is loaded.
  for (int row : {628, 629}) g_TextureTable[row] = TextureEntry{};
  g_GameBuild = kBuildPatrolNv;
  Ldr_TextureSet();
  g_GameBuild = kBuildPatrol;
  EXPECT_EQ(g_TextureTable[628].pixels, nullptr);
}

// The return value is the length without the terminator: 2 characters of folder and 11 of name
// make 13.
TEST(LoaderFormat, FormatStringConversions) {
  char out[64];
  EXPECT_EQ(Ldr_FormatString(out, sizeof out, "%s%s", ".\\", "CAMDATA.BIN"), 13);
  EXPECT_STREQ(out, ".\\CAMDATA.BIN");
  EXPECT_EQ(Ldr_FormatString(out, sizeof out, "a%04d|%x|%X|%-3i|", 42, 255, 255, 7), 16);
  EXPECT_STREQ(out, "a0042|ff|FF|7  |");
  EXPECT_EQ(Ldr_FormatString(out, sizeof out, "%.2f %%", 1.5), 6);
  EXPECT_STREQ(out, "1.50 %");
  char small[8];
  // The text has 15 characters and the buffer takes 7 and a terminator. The result is -1 and an
  // empty string, not the first 7 characters, so a cut-off file name cannot be opened by mistake.
  EXPECT_EQ(Ldr_FormatString(small, sizeof small, "%s", "TOO LONG A NAME"), -1);
  EXPECT_STREQ(small, "") << "a text that does not fit leaves nothing";
}

// --- Model sets ---------------------------------------------------------------------------------

class ModelSets : public Loading {
 protected:
  // A model set is four files that share a prefix: "CMN_" gives CMN_PD.BIN for the common set,
  // "STG1" gives STG1PD.BIN for data set 0.
  void writeSet(const std::string& prefix, const cl::ModelSetFiles& f) {
    write(prefix + "PD.BIN", f.pd);
    write(prefix + "ATTR.BIN", f.attr);
    write(prefix + "POIN.BIN", f.poin);
    write(prefix + "POLY.BIN", f.poly);
  }
};

TEST_F(ModelSets, ASetIsRelocatedIntoItsRoomOfTheArea) {
  std::vector<cl::Model> models = {cl::square(0, 0, 5, 1), cl::square(2, 0, 5, 1, 0, 0x1234)};
  writeSet("CMN_", cl::writeModelSet(models));
  g_DataSet = 0;
  writeSet("STG1", cl::writeModelSet({cl::square(1, 1, 9, 2)}));
  // Both sets are loaded before anything is checked, so the checks on the common models also show
  // that the data set's load left their room alone.
  Ldr_ModelSetCommon();
  Ldr_ModelSet();
  const ModelHeader* second = Ldr_Model(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->polygonCount, 1);
  EXPECT_EQ(second->attributes[0].colour, 0x1234);
  // The first vertex lies half a unit below the x given to square: 2 gives 1.5 here, 7 gives 6.5
  // further down, and 3 gives the 2.5 that the next test looks for.
  EXPECT_FLOAT_EQ(second->vertices[0].x, 1.5f) << "model 1's own vertices";
  EXPECT_EQ(Ldr_Model(2), nullptr) << "the rest of the common room is empty";
  const ModelHeader* set = Ldr_Model(cl::kSetModelBase);
  ASSERT_NE(set, nullptr) << "the data set's models start at number 375";
  EXPECT_FLOAT_EQ(set->vertices[0].z, 9.0f);
  // Model numbers end at kModelCount - 1; the number behind the last is answered with null.
  EXPECT_EQ(Ldr_Model(kModelCount), nullptr);
  // A smaller set later replaces the whole room.
  writeSet("CMN_", cl::writeModelSet({cl::square(7, 7, 7, 1)}));
  Ldr_ModelSetCommon();
  ASSERT_NE(Ldr_Model(0), nullptr);
  EXPECT_FLOAT_EQ(Ldr_Model(0)->vertices[0].x, 6.5f);
  EXPECT_EQ(Ldr_Model(1), nullptr);
}

TEST_F(ModelSets, DamagedOrIncompleteSetsAreNotTaken) {
  const cl::ModelSetFiles good = cl::writeModelSet({cl::square(0, 0, 5, 1)});
  // The two flags describe three outcomes. With setRemains the old models stay, with roomEmpty no
  // model is left, and with both false the new directory has taken over the whole room. Once a
  // directory has been read over the old one, the old set cannot stay, so a later failure empties
  // the room.
  struct Case {
    const char* what;
    bool writePd;
    std::string pd;
    bool writeAttr;
    bool setRemains;  // the set loaded before stays
    bool roomEmpty;   // the room is emptied
  } cases[] = {
      {"no directory file: nothing changes", false, good.pd, true, true, false},
      {"the directory fills its room exactly", true,
       cl::writeHeaders(std::vector<cl::RawHeader>(kModelRoomCommonBytes / 16, cl::RawHeader{0, 0, 0, 4, 1})), true, false,
       false},
      {"a directory larger than its room is not read", true,
       cl::writeHeaders(std::vector<cl::RawHeader>(kModelRoomCommonBytes / 16 + 1, cl::RawHeader{0, 0, 0, 4, 1})), true,
       true, false},
      {"ATTR missing after the directory", true, good.pd, false, false, true},
      {"a polygon offset past the POLY file", true, cl::writeHeaders({cl::RawHeader{0, 40, 0, 4, 1}}), true, false,
       true},
      {"a vertex offset past the POIN file", true, cl::writeHeaders({cl::RawHeader{48, 0, 0, 4, 1}}), true, false, true},
  };
  for (const Case& c : cases) {
    gametest::resetGame();
    // A good set is loaded first in every case, because only then can a set that stayed be told
    // from a room that was emptied.
    writeSet("CMN_", cl::writeModelSet({cl::square(3, 3, 3, 1)}));
    Ldr_ModelSetCommon();
    ASSERT_NE(Ldr_Model(0), nullptr);
    // These two files are the ones a case may lack, so they are removed and written again only if
    // the case asks for them. POIN and POLY are present in every case.
    std::remove(dir_.file("CMN_PD.BIN").c_str());
    std::remove(dir_.file("CMN_ATTR.BIN").c_str());
    if (c.writePd) write("CMN_PD.BIN", c.pd);
    write("CMN_POIN.BIN", good.poin);
    write("CMN_POLY.BIN", good.poly);
    if (c.writeAttr) write("CMN_ATTR.BIN", good.attr);
    Ldr_ModelSetCommon();
    if (c.setRemains) {
      ASSERT_NE(Ldr_Model(0), nullptr) << c.what;
      EXPECT_FLOAT_EQ(Ldr_Model(0)->vertices[0].x, 2.5f) << c.what;
    }
    if (c.roomEmpty) {
      EXPECT_EQ(Ldr_Model(0), nullptr) << c.what;
    }
    if (!c.setRemains && !c.roomEmpty) {
      // A header takes 16 bytes, so the room holds kModelRoomCommonBytes / 16 of them. The last
      // number inside the room has a model, and the next one, which belongs to the following room,
      // has none.
      ASSERT_NE(Ldr_Model(kModelRoomCommonBytes / 16 - 1), nullptr) << c.what;
      EXPECT_EQ(Ldr_Model(kModelRoomCommonBytes / 16), nullptr) << c.what << ": the next room is untouched";
    }
  }
}

// --- Scenery files ----------------------------------------------------------------------------------

class Scenery : public Loading {
 protected:
  // Puts raw file bytes into the scenery buffer and relocates them.
  int32_t relocate(const std::string& bytes) {
    // Clearing the whole buffer keeps bytes of an earlier file from lying behind this one. The
    // copy below checks no length, so a test file must fit into g_SceneryBuffer.
    std::memset(g_SceneryBuffer, 0, sizeof g_SceneryBuffer);
    std::memcpy(g_SceneryBuffer, bytes.data(), bytes.size());
    // The result is 0 when the file was relocated and 1 when it was refused.
    return Ldr_RelocateScenery(static_cast<uint32_t>(bytes.size()));
  }
  // Appends a word with its low byte first. 0xFFFFFFFF written this way reads back as the keyframe
  // -1, which closes the header.
  static void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  // A 20-byte record with a model word and zeros for the rest. A model word is a byte offset into
  // the headers of 16 bytes, so 375 * 16 names model 375; the word 0x80001 ends a list.
  static std::string record(uint32_t model) {
    std::string r;
    put32(r, model);
    r.append(16, '\0');
    return r;
  }
};

TEST_F(Scenery, ListsAreRelocatedAndEndAtZero) {
  const std::string file = cl::writeSceneryFile(
      {{100, {{375, 1, 2, 3, 0, 10}, {376, 4, 5, 6, 1, 0}}}, {200, {{377, 0, 0, 0, 0x80, 0}}}, {-1, {}}});
  ASSERT_EQ(relocate(file), 0);
  const SceneryHeader* h0 = Ldr_SceneryHeader(0);
  ASSERT_NE(h0, nullptr);
  EXPECT_EQ(h0->keyframe, 100);
  // After relocation the list field holds an address as an integer and no longer an offset into
  // the file. It is widened through uintptr_t before it becomes a pointer, and the model words
  // below are compared as 32-bit addresses in the same way.
  const auto* r = reinterpret_cast<const SceneryRecord*>(static_cast<uintptr_t>(h0->list));
  EXPECT_EQ(r[0].model, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&g_ModelArea[375])));
  EXPECT_FLOAT_EQ(r[0].y, 2.0f);
  // The last two values of a record make one flags word, low byte first: 0 and 10 give 10 << 8, or
  // 2560.
  EXPECT_EQ(r[0].flags, 10 << 8);
  EXPECT_EQ(r[2].model, 0u) << "the end word becomes 0";
  ASSERT_NE(Ldr_SceneryHeader(2), nullptr);
  // The negative keyframe belongs to the last header, which still has a list of its own. Number 3
  // is the first one past it.
  EXPECT_LT(Ldr_SceneryHeader(2)->keyframe, 0);
  EXPECT_EQ(Ldr_SceneryHeader(3), nullptr);
  const auto* empty = reinterpret_cast<const SceneryRecord*>(static_cast<uintptr_t>(Ldr_SceneryHeader(2)->list));
  // A list without records points straight at its end word, so a reader that stops at model 0
  // takes nothing from it.
  EXPECT_EQ(empty->model, 0u);
}

TEST_F(Scenery, AHeaderWhoseFirstKeyframeIsNegativeHoldsOneList) {
  ASSERT_EQ(relocate(cl::writeSceneryFile({{-1, {{375, 0, 0, 0, 0, 0}}}})), 0);
  EXPECT_NE(Ldr_SceneryHeader(0), nullptr);
  EXPECT_EQ(Ldr_SceneryHeader(1), nullptr);
}

TEST_F(Scenery, AListNamedTwiceIsRelocatedOnce) {
  std::string file;
  // Two headers of 8 bytes, each a list offset and a keyframe, put the first record at byte 16,
  // and both headers name it. Relocating the list a second time would take the addresses already
  // stored in it for offsets.
  put32(file, 16);
  put32(file, 50);
  put32(file, 16);
  put32(file, 0xFFFFFFFF);
  file += record(375 * 16) + record(0x80001);
  ASSERT_EQ(relocate(file), 0);
  const auto* a = reinterpret_cast<const SceneryRecord*>(static_cast<uintptr_t>(Ldr_SceneryHeader(0)->list));
  EXPECT_EQ(a, reinterpret_cast<const SceneryRecord*>(static_cast<uintptr_t>(Ldr_SceneryHeader(1)->list)));
  EXPECT_EQ(a->model, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&g_ModelArea[375])));
  EXPECT_EQ(a[1].model, 0u);
}

// The stage props' words change the records of a list that the file holds; a word for
// a list past the file's lists or a record past a list's end word writes nothing at
// all (the second stage's boat writes to a list 48 that the stage does not have).
TEST_F(Scenery, PropWordsChangeOnlyRecordsTheListsHold) {
  ASSERT_EQ(relocate(cl::writeSceneryFile(
                {{100, {{375, 0, 0, 0, 0x80, 0}, {376, 0, 0, 0, 0x80, 0}}}, {-1, {{377, 0, 0, 0, 0, 0}}}})),
            0);
  // The whole buffer is kept, not just the lists, so a stray write anywhere in it shows up in the
  // comparison at the end.
  std::vector<uint8_t> before(sizeof g_SceneryBuffer);
  std::memcpy(before.data(), g_SceneryBuffer, before.size());
  const uint16_t words[3] = {32, 128, 128};
  // Words go to consecutive records from record 0 on: 32 to the first, 128 to the second. The
  // third would fall on the end word and is dropped, while the two before it are still written.
  Sob_WriteSceneryWords(3, 0, 0, words);  // the third is the list's end word
  Sob_WriteSceneryWords(3, 48, 0, words);
  // List 1 has one record, so record 1 is its end word and record 5 lies beyond it. The negative
  // list and record numbers that follow must be turned away as well.
  Sob_WriteSceneryWord(1, 1, 128);
  Sob_WriteSceneryWord(1, 5, 128);
  Sob_WriteSceneryWord(-1, 0, 128);
  Sob_WriteSceneryWord(0, -1, 128);
  auto* list0 = reinterpret_cast<SceneryRecord*>(static_cast<uintptr_t>(Ldr_SceneryHeader(0)->list));
  EXPECT_EQ(list0[0].flags, 32);
  EXPECT_EQ(list0[1].flags, 128);
  // The two permitted changes are taken back, after they were checked, so that the comparison can
  // cover the whole buffer without exceptions.
  list0[0].flags = 0x80;
  list0[1].flags = 0x80;
  EXPECT_EQ(std::memcmp(before.data(), g_SceneryBuffer, before.size()), 0) << "no other byte changed";
}

TEST_F(Scenery, OffsetsOutsideTheFileAreRefused) {
  struct Case {
    const char* what;
    std::string file;
  };
  std::vector<Case> cases;
  {
    // With one header and one record the file is 28 bytes long, so offset 400 lies far outside it.
    std::string f;  // a list offset past the end
    put32(f, 400);
    put32(f, 0xFFFFFFFF);
    cases.push_back({"list past the end", f + record(0x80001)});
  }
  {
    std::string f;  // a list that never ends inside the file
    put32(f, 8);
    put32(f, 0xFFFFFFFF);
    cases.push_back({"unended list", f + record(375 * 16)});
  }
  {
    // 375 * 16 + 4 is 6004, which lies inside the model area but is not a multiple of 16.
    std::string f;  // a model offset that names no header
    put32(f, 8);
    put32(f, 0xFFFFFFFF);
    cases.push_back({"model offset inside a header", f + record(375 * 16 + 4) + record(0x80001)});
  }
  {
    // 0x7000 is a multiple of 16, so only the check against the size of the model area can refuse
    // it.
    std::string f;  // a model offset past the model area
    put32(f, 8);
    put32(f, 0xFFFFFFFF);
    cases.push_back({"model offset past the area", f + record(0x7000) + record(0x80001)});
  }
  {
    std::string f;  // a header that never ends
    put32(f, 8);
    put32(f, 10);
    cases.push_back({"unended header", f});
  }
  {
    std::string f;  // a list inside the header
    put32(f, 0);
    put32(f, 0xFFFFFFFF);
    cases.push_back({"list over the header", f + record(0x80001)});
  }
  for (const Case& c : cases) {
    // A good file is relocated first, so that an empty scenery afterwards is the work of the
    // refusal and not the state the test began with.
    ASSERT_EQ(relocate(cl::writeSceneryFile({{-1, {{375, 0, 0, 0, 0, 0}}}})), 0);
    const std::vector<uint8_t> before(g_SceneryBuffer, g_SceneryBuffer + 64);
    // The buffer is not cleared here, so bytes of the good file can lie behind a shorter one. Only
    // the size handed over tells the relocation where the file ends.
    std::memcpy(g_SceneryBuffer, c.file.data(), c.file.size());
    EXPECT_EQ(Ldr_RelocateScenery(static_cast<uint32_t>(c.file.size())), 1) << c.what;
    EXPECT_EQ(Ldr_SceneryHeader(0), nullptr) << c.what << ": the scenery is empty";
    // An unchanged file means that the offsets are all checked before the first one is replaced; a
    // refusal halfway through would leave addresses among the offsets.
    EXPECT_EQ(std::memcmp(g_SceneryBuffer, c.file.data(), c.file.size()), 0) << c.what << ": nothing was changed";
  }
}

TEST_F(Scenery, TheLoaderRelocatesOnlyWhatItRead) {
  g_DataSet = 0;
  write("SCNTBL1.BIN", cl::writeSceneryFile({{-1, {{375, 0, 0, 0, 0, 0}}}}));
  Ldr_SceneryTables();
  ASSERT_NE(Ldr_SceneryHeader(0), nullptr);
  // The address is kept because a second relocation would treat it as a file offset. The same
  // value after the second call shows that the tables were left alone when no file arrived.
  const uint32_t list = Ldr_SceneryHeader(0)->list;
  std::remove(dir_.file("SCNTBL1.BIN").c_str());
  Ldr_SceneryTables();
  ASSERT_NE(Ldr_SceneryHeader(0), nullptr) << "a missing file leaves the scenery loaded before";
  EXPECT_EQ(Ldr_SceneryHeader(0)->list, list) << "and does not relocate it twice";
}

}  // namespace
