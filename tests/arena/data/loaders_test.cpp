// The data loaders: file choice by model set, slot and colour variant, fixed
// destinations and byte order, the stage texture conversion, the planes kept in
// file order, and the title, ending, replay and F-data load sets with the order
// in which they open and close their files.
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/shell/glue.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/data/files.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "arena/data/texels.h"
#include "content/arena/dataset.h"
#include "content/arena/media.h"
#include "platform/dsound/testing.h"
#include "tests/arena/data/data_fixture.h"

namespace arenadata {
namespace {

using namespace arena;
using content::arena::fileFromImage;

// The image a file gives when it is loaded with the swap: its name, a zero, then
// bytes counting up; `size` bytes in all.
Bytes taggedImage(const std::string& name, size_t size) {
  Bytes b = ramp(size, 0x40);
  // The zero is needed because the counting bytes are printable here. Without it "MOT_RNK.BIN"
  // would be followed by 0x40 + 11 = 0x4B, and the tag would read "MOT_RNK.BINKLMNO".
  for (size_t i = 0; i <= name.size() && i < size; ++i) b[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
  return b;
}

// Stops at the first byte outside 0x20 to 0x7E, which is the zero that taggedImage puts after the
// name, or after 16 bytes. A cleared buffer gives an empty string.
std::string tagAt(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 16 && p[i] >= 0x20 && p[i] < 0x7F; ++i) s += static_cast<char>(p[i]);
  return s;
}

// The tests write files that carry their own names, run the loaders and read the names back from
// the buffers, so a wrong file, a wrong buffer or a wrong byte order shows as a wrong tag.
class LoadersTest : public DataTest {
 protected:
  // A data file that names itself in its first bytes once loaded (swapped or not).
  void writeTagged(const std::string& name, size_t size, bool swapped = true) const {
    // Pass swapped as false for files that are loaded without the word swap, such as the fighter
    // textures; otherwise the tag would arrive with its words reversed.
    write(name, swapped ? fileFromImage(taggedImage(name, size)) : taggedImage(name, size));
  }
};

// --- File choice ---------------------------------------------------------------------------------

TEST_F(LoadersTest, FighterFilesByModelSetCharacterAndVariant) {
  struct Case {
    uint32_t modelSet;
    int32_t character, variant;
    const char* model;
    const char* fdata;
    const char* texture;
    const char* motion;
  };
  // Some files are shared. The boss, 8, has one model for both variants and both model sets and
  // uses RNK's F data; the motions depend on neither variant nor model set.
  const Case cases[] = {
      {0, 0, 0, "P_RNK0.BIN", "F_RNK0.BIN", "TEX_RNK.BIN", "MOT_RNK.BIN"},
      {0, 1, 0, "P_NIN0.BIN", "F_NIN0.BIN", "TEX_SRO.BIN", "MOT_SRO.BIN"},
      {0, 1, -1, "P_NIN1.BIN", "F_NIN1.BIN", "TEX_SRO2.BIN", "MOT_SRO.BIN"},
      {0, 7, -1, "P_VUN1.BIN", "F_VUN1.BIN", "TEX_VUN2.BIN", "MOT_VUN.BIN"},
      {0, 8, 0, "P_ZEK0.BIN", "F_RNK0.BIN", "TEX_ZEK.BIN", "MOT_ZEK.BIN"},
      {0, 8, -1, "P_ZEK0.BIN", "F_RNK0.BIN", "TEX_ZEK2.BIN", "MOT_ZEK.BIN"},
      {1, 3, 0, "P1TAV0.BIN", "F1TAV0.BIN", "TEX1TAV.BIN", "MOT_TAV.BIN"},
      {1, 3, -1, "P1TAV1.BIN", "F1TAV1.BIN", "TEX1TAV2.BIN", "MOT_TAV.BIN"},
      {1, 1, 0, "P1NIN0.BIN", "F1NIN0.BIN", "TEX1SRO.BIN", "MOT_SRO.BIN"},
      {1, 8, 0, "P_ZEK0.BIN", "F1RNK0.BIN", "TEX_ZEK.BIN", "MOT_ZEK.BIN"},
      {1, 8, -1, "P_ZEK0.BIN", "F1RNK0.BIN", "TEX_ZEK2.BIN", "MOT_ZEK.BIN"},
      {1, 5, 1, "P1LNN0.BIN", "F1LNN0.BIN", "TEX1LNN.BIN", "MOT_LNN.BIN"},  // only a negative variant counts
  };
  plat::testing::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.texture);
    // The name lookups depend on the model set, so it must be in place before the loaders run.
    g_ModelSet = c.modelSet;
    writeTagged(c.model, 64);
    writeTagged(c.fdata, 64);
    writeTagged(c.texture, 64, false);
    writeTagged(c.motion, 64);
    // Forgetting the slots rules out copies. Both players get the same fighter, and player 2's
    // data would otherwise be open to a copy.
    Ld_ForgetFighterSlots();
    Ld_SetFighterSlots(c.character, c.variant, c.character, c.variant);
    log.clear();
    // The order of the four calls fixes the order of the opens checked below, with player 1's file
    // before player 2's in each pair.
    ASSERT_EQ(recoveryCode([] {
                Ld_UpdateMotions();
                Ld_UpdateModels();
                Ld_UpdateTextures();
                Ld_LoadFDataBoth();
              }),
              0);
    // Both players had nothing before: each loads its own file.
    EXPECT_EQ(fileNames(log, "fileopen"), (std::vector<std::string>{c.motion, c.motion, c.model, c.model, c.texture,
                                                                    c.texture, c.fdata, c.fdata}));
    // The four checks alternate between the players; together with the two opens per file they
    // cover both sides.
    EXPECT_EQ(tagAt(MotionBuffer(1)), c.motion);
    EXPECT_EQ(tagAt(ModelBuffer(0)), c.model);
    EXPECT_EQ(tagAt(TextureBuffer(1)), c.texture);
    EXPECT_EQ(tagAt(FDataBuffer(0)), c.fdata);
  }
}

TEST_F(LoadersTest, NameTablesByIndex) {
  // Stage 0 borrows the texture of stage 1 and stage 9 that of stage 2; the scroll files differ,
  // since stage 9 has its own and stage 0 has none.
  const char* const stageTextures[10] = {"ST1_STG.BIN", "ST1_STG.BIN", "ST2_STG.BIN", "ST3_STG.BIN", "ST4_STG.BIN",
                                         "ST5_STG.BIN", "ST6_STG.BIN", "ST7_STG.BIN", "ST8_STG.BIN", "ST2_STG.BIN"};
  for (int s = 0; s < 10; ++s) {
    EXPECT_STREQ(Ld_StageTextureName(s), stageTextures[s]);
    EXPECT_STREQ(Ld_StageScrollName(s), s == 0 ? "" : ("ST" + std::to_string(s) + "_SCL.BIN").c_str());
  }
  const char* const motions[9] = {"MOT_RNK.BIN", "MOT_SRO.BIN", "MOT_HOL.BIN", "MOT_TAV.BIN", "MOT_DNR.BIN",
                                  "MOT_LNN.BIN", "MOT_OSK.BIN", "MOT_VUN.BIN", "MOT_ZEK.BIN"};
  for (int c = 0; c < 9; ++c) EXPECT_STREQ(Ld_MotionName(c), motions[c]);
  // Every name of the four tables is in the data-file table.
  for (int i = 0; i < kNameTableSize; ++i) {
    for (const char* name : {ModelFileNames[i], FDataFileNames[i], TextureFileNames[i]}) {
      // The lookup jumps with code 99 for an unknown name, so 0 means that the table has it.
      EXPECT_EQ(recoveryCode([&] { Ld_FindFileId(name); }), 0) << name;
    }
  }
  // Outside the tables: an empty name, which ends in code 99.
  for (int bad : {-1, 18, 99}) {
    // Valid indexes run from 0 to 17, nine characters in two variants; -1 and 18 are the nearest
    // ones outside.
    EXPECT_STREQ(Ld_ModelName(bad), "");
    EXPECT_STREQ(Ld_TextureName(bad), "");
  }
  // The motion names end at 9, not 18, because both variants share a motion file.
  EXPECT_STREQ(Ld_MotionName(9), "");
  EXPECT_STREQ(Ld_StageTextureName(10), "");
  // Stage 0 has no scroll file. Its empty name matches no table entry, so the load stops before a
  // file is opened.
  EXPECT_EQ(recoveryCode([] { Ld_LoadStageScroll(0); }), 99);
  EXPECT_EQ(recoveryCode([] { Ld_LoadModelP1(18); }), 99);
}

// --- Destinations ---------------------------------------------------------------------------------

TEST_F(LoadersTest, SingleFileLoadersFillTheirDestinationsInTheirByteOrder) {
  struct Case {
    const char* name;
    // A plain function pointer. Loaders that need an argument are wrapped in lambdas without
    // captures, which convert to one.
    void (*load)();
    uint8_t* destination;
    bool swap;
  };
  // The motion areas follow each other in low work RAM: the common motions at 0, player 1's at
  // 0x4B000 and player 2's at 0x4B000 + 0x27000 = 0x72000. The fighter textures are also adjacent,
  // 0x34000 + 0x20000 = 0x54000.
  const Case cases[] = {
      {"TEXTURE.BIN", Ld_LoadCommonTexture, WorkRam + 0x24000, true},
      {"TEX_TABL.BIN", Ld_LoadSpriteTable, WorkRam + 0x7B000, true},
      {"RAW_J.BIN", Ld_LoadRawJ, WorkRam + 0xD1000, true},
      {"RING.BIN", Ld_LoadRing, WorkRam + 0xFB800, true},
      {"MOT__COM.BIN", Ld_LoadCommonMotions, WorkRamLow, true},
      {"SCL_PVX.BIN", Ld_LoadSclPvx, PlaneMemory + 0x68000, true},
      {"ST4_SCL.BIN", [] { Ld_LoadStageScroll(4); }, PlaneMemory + 0x18000, true},
      {"SELECT.BIN", Ld_LoadSelectData, TexelMemory, false},
      {"TEX_HOL.BIN", [] { Ld_LoadTexP1(2); }, WorkRam + 0x34000, false},
      {"TEX_HOL2.BIN", [] { Ld_LoadTexP2(11); }, WorkRam + 0x54000, false},
      {"P_DNR0.BIN", [] { Ld_LoadModelP1(4); }, WorkRam + 0x85000, true},
      {"P_DNR1.BIN", [] { Ld_LoadModelP2(13); }, WorkRam + 0xF0000, true},
      {"MOT_OSK.BIN", [] { Ld_LoadMotionP1(6); }, WorkRamLow + 0x4B000, true},
      {"MOT_ZEK.BIN", [] { Ld_LoadMotionP2(8); }, WorkRamLow + 0x72000, true},
      {"F_LNN1.BIN", [] { Ld_LoadFData(14, FDataBuffer(1)); }, WorkRamLow + 0xA7000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(recoveryCode(c.load), 0);
    // Eight bytes make two words, so the swap shows as 4 3 2 1 8 7 6 5, with the order of the
    // words themselves kept.
    Bytes expected = c.swap ? Bytes{4, 3, 2, 1, 8, 7, 6, 5} : Bytes{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Bytes(c.destination, c.destination + 8), expected);
  }
  // The two texture rows above ran Ld_LoadTexP1 and Ld_LoadTexP2, which set the flag of their
  // player.
  EXPECT_EQ(g_FighterTexLoaded[0], 1u);
  EXPECT_EQ(g_FighterTexLoaded[1], 1u);
}

TEST_F(LoadersTest, FilesLongerThanTheirDestinationEndInCode99) {
  struct Case {
    const char* name;
    void (*load)();
    size_t fits;  // the largest file the destination holds
  };
  // The limits come from what follows in memory. RING.BIN at 0xFB800 may take 0x4800 bytes, up to
  // 0x100000; the title scroll at plane offset 0x18000 may take 0x50000, up to 0x68000, where
  // SCL_PVX.BIN goes.
  const Case cases[] = {
      {"MOT_RNK.BIN", [] { Ld_LoadMotionP1(0); }, 0x27000},
      {"P_RNK0.BIN", [] { Ld_LoadModelP2(0); }, 0xB000},
      {"TEX_RNK.BIN", [] { Ld_LoadTexP1(0); }, 0x20000},
      {"F_RNK0.BIN", [] { Ld_LoadFData(0, FDataBuffer(0)); }, 0xC000},
      {"TEXTURE.BIN", Ld_LoadCommonTexture, 0x10000},
      {"RAW_J.BIN", Ld_LoadRawJ, 0x8004},
      {"RING.BIN", Ld_LoadRing, 0x4800},
      {"MOT__COM.BIN", Ld_LoadCommonMotions, 0x4B000},
      {"ST1_STG.BIN", [] { Ld_LoadStageTexture(1); }, 528512},
      {"TITLESCL.BIN", Ld_LoadTitleScroll, 0x50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file of exactly the limit must load, and one byte more must fail, so a limit that is off
    // by one is caught on either side.
    write(c.name, Bytes(c.fits, 0));
    EXPECT_EQ(recoveryCode(c.load), 0);
    write(c.name, Bytes(c.fits + 1, 0));
    EXPECT_EQ(recoveryCode(c.load), 99);
  }
  // The player-2 model buffer ends 0x5000 bytes before the image does: a file
  // between the two fails, and the memory after the buffer is untouched.
  write("P_RNK0.BIN", Bytes(0xC000, 0xAB));
  // The first byte after the buffer: 0xF0000 + 0xB000 = 0xFB000. The file is filled with 0xAB, so
  // a write past the end would replace the 0x11.
  WorkRam[0xFB000] = 0x11;
  EXPECT_EQ(recoveryCode([] { Ld_LoadModelP2(0); }), 99);
  EXPECT_EQ(WorkRam[0xFB000], 0x11);
}

TEST_F(LoadersTest, StageTextureIsConvertedTransposedAndItsColoursKept) {
  std::vector<uint8_t> texels(content::arena::kStageTexels);
  // Values stay within 0 to 31. The k / 1024 term makes neighbouring tiles differ; k * 7 alone
  // repeats after 32 texels, and tiles would look alike.
  for (size_t k = 0; k < texels.size(); ++k) texels[k] = static_cast<uint8_t>((k * 7 + k / 1024) % 32);
  // A known first texel for the worked value below: 0xE0 and 5 are stored as 0xE5.
  texels[0] = 5;
  uint32_t colours[32];
  for (uint32_t i = 0; i < 32; ++i) colours[i] = 0x00102030u + i;
  write("ST3_STG.BIN", content::arena::writeStageTexture(texels, colours, 0xE0));
  ASSERT_EQ(read("ST3_STG.BIN")[0], 0xE5);
  ASSERT_EQ(recoveryCode([] { Ld_LoadStageTexture(3); }), 0);
  EXPECT_EQ(g_PaletteStage, 3);
  EXPECT_EQ(g_FloorStage, 3);
  EXPECT_EQ(FloorTexture[0], 27);  // 0xE5 & 0x1F = 5, + 22
  // The upper three bits of the file's bytes are dropped and 22 is added, so texels end up in 22
  // to 53. The step of 997 is no multiple of 32, so the samples move through columns, rows and
  // tiles.
  for (size_t k = 0; k < texels.size(); k += 997) ASSERT_EQ(FloorTexture[k], texels[k] + 22) << k;
  // Tile t's texel at row 0, column 5 stands at row 5, column 0 of its copy.
  const uint32_t half = content::arena::kStageTexels;
  // A tile is 32 by 32 texels, 1024 bytes. The transposed copies start after the plain tiles,
  // kStageTexels bytes on, in the same tile order.
  for (uint32_t t : {0u, 1u, 100u, 257u}) {
    const uint8_t* tile = FloorTexture + t * 1024;
    const uint8_t* copy = FloorTexture + half + t * 1024;
    EXPECT_EQ(copy[5 * 32 + 0], tile[0 * 32 + 5]);
    for (uint32_t y = 0; y < 32; ++y) {
      // Row and column change places within the tile; the tile itself keeps its number.
      for (uint32_t x = 0; x < 32; ++x) ASSERT_EQ(copy[y * 32 + x], tile[x * 32 + y]);
    }
  }
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(StageColours[i], colours[i]);
  // Stage 0 uses ST1, stage 9 ST2; Ld_ReloadStageTexture the slot kept by Ld_SetStageSlot.
  write("ST2_STG.BIN", content::arena::writeStageTexture(texels, colours, 0x00));
  plat::testing::LogCapture log;
  Ld_SetStageSlot(9);
  ASSERT_EQ(recoveryCode(Ld_ReloadStageTexture), 0);
  EXPECT_EQ(fileNames(log, "fileopen"), std::vector<std::string>{"ST2_STG.BIN"});
  // The stage number 9 is kept, not the 2 of the file that it shares.
  EXPECT_EQ(g_FloorStage, 9);
}

TEST_F(LoadersTest, ScrollScreensKeepFileOrderInTheirFileOrderRanges) {
  // A file whose 32-bit word i holds i big-endian (the console's order).
  auto countingFile = [](size_t words) {
    // The words are put in as the host stores them; fileFromImage then gives the byte order of the
    // file.
    Bytes image(words * 4);
    for (size_t i = 0; i < words; ++i) {
      uint32_t v = static_cast<uint32_t>(i);
      std::memcpy(image.data() + 4 * i, &v, 4);
    }
    return fileFromImage(image);
  };
  struct Case {
    const char* name;
    void (*load)();
    uint32_t at;  // plane-memory offset of the file's start
  };
  const Case cases[] = {
      {"TITLESCL.BIN", Ld_LoadTitleScroll, 0x18000},
      {"SELE_SCL.BIN", Ld_LoadSelectScroll, 0x10000},
      {"NINT_SCL.BIN", Ld_LoadNintScroll, 0x0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the row before left, since the three files cover overlapping ranges.
    std::memset(PlaneMemory, 0, kPlaneMemorySize);
    // Each file is sized to end at plane offset 0x58000: the title's is 0x40000 bytes long, the
    // one that starts at 0 is 0x58000.
    Bytes file = countingFile((0x58000 - c.at) / 4);
    write(c.name, file);
    ASSERT_EQ(recoveryCode(c.load), 0);
    // Compares raw bytes with the file. In the title file the word at 0x40000 has index (0x40000 -
    // 0x18000) / 4 = 0xA000, and its bytes must still be 00 00 A0 00.
    auto fileOrder = [&](uint32_t planeOffset) {
      return std::memcmp(PlaneMemory + planeOffset, file.data() + (planeOffset - c.at), 4) == 0;
    };
    // After the swap a word reads as its own index in the file.
    auto imageOrder = [&](uint32_t planeOffset) { return Rd32(PlaneMemory + planeOffset) == (planeOffset - c.at) / 4; };
    // Both edges are checked: 0x40000 is the first word kept in file order, 0x57FFC the last one
    // in the file, and 0x3FFFC just before the range must be swapped.
    EXPECT_TRUE(fileOrder(0x40000));
    EXPECT_TRUE(fileOrder(0x57FFC));
    EXPECT_TRUE(imageOrder(0x3FFFC));
    EXPECT_TRUE(imageOrder(0x18000));
    // Only the file that starts at 0 reaches the lower range, 0 to 0xFFFF, which stays in file
    // order too; swapping begins again at 0x10000.
    if (c.at == 0) {
      EXPECT_TRUE(fileOrder(0x0000));
      EXPECT_TRUE(fileOrder(0xFFFC));
      EXPECT_TRUE(imageOrder(0x10000));
    }
  }
}

TEST_F(LoadersTest, SelectDataFillsTheTexelStoreAndForgetsTheSlots) {
  Bytes select = content::arena::makeSelectData();
  ASSERT_EQ(select.size(), 1734994u);
  write("SELECT.BIN", select);
  // Gives the slots real values, so that the -1 below shows that the load has forgotten them.
  Ld_SetFighterSlots(1, 0, 2, 0);
  ASSERT_EQ(recoveryCode(Ld_LoadSelectData), 0);
  // The bytes arrive exactly as in the file, without a swap.
  EXPECT_EQ(std::memcmp(TexelMemory, select.data(), select.size()), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Ld_GetSlot(i), -1);
  // The remembered value differs from the -1 of the current slots, so two forgotten states do not
  // count as an unchanged fighter.
  EXPECT_EQ(FighterSlots.previous[0], -2);
}

// --- Load sets ------------------------------------------------------------------------------------

TEST_F(LoadersTest, TitleSetReadsAtOnceAndClosesItsSixFilesOnClose) {
  for (uint32_t set : {0u, 1u}) {
    SCOPED_TRACE(set);
    g_ModelSet = set;
    // Built after the model set is chosen, because the model and texture names depend on it.
    // Player 1 shows character 5 and player 2 character 1.
    std::vector<std::string> names = {"ST1_SCL.BIN", "ST1_STG.BIN", Ld_ModelName(5), Ld_ModelName(1),
                                      Ld_TextureName(5), Ld_TextureName(1)};
    EXPECT_EQ(names[2], set ? "P1LNN0.BIN" : "P_LNN0.BIN");
    EXPECT_EQ(names[5], set ? "TEX1SRO.BIN" : "TEX_SRO.BIN");
    // The first four files are read with the swap, the two textures without.
    for (size_t i = 0; i < names.size(); ++i) writeTagged(names[i], 0x100, i < 4);
    g_FighterTexLoaded[0] = g_FighterTexLoaded[1] = 0;
    // A value other than zero, so that the check after Ld_CloseSet shows the reset.
    g_ReloadCount = 5;
    plat::testing::LogCapture log;
    ASSERT_EQ(recoveryCode(Ld_LoadTitleSet), 0);
    EXPECT_EQ(fileNames(log, "fileopen"), names);
    // The data is already in its buffers, but the six handles stay open until Ld_CloseSet, which
    // closes them in the order of opening.
    EXPECT_TRUE(log.of("fileclose").empty());
    // The scroll screen goes to low work RAM here, not to plane memory as with Ld_LoadStageScroll.
    EXPECT_EQ(tagAt(LowPtr(0x9A000)), "ST1_SCL.BIN");
    EXPECT_EQ(tagAt(ModelBuffer(0)), names[2]);
    EXPECT_EQ(tagAt(ModelBuffer(1)), names[3]);
    EXPECT_EQ(tagAt(TextureBuffer(0)), names[4]);
    EXPECT_EQ(tagAt(TextureBuffer(1)), names[5]);
    EXPECT_EQ(g_FighterTexLoaded[0], 1u);
    EXPECT_EQ(g_FighterTexLoaded[1], 1u);
    Ld_CloseSet();
    EXPECT_EQ(fileNames(log, "fileclose"), names);
    EXPECT_EQ(g_ReloadCount, 0u);
    // A second close has nothing left to close.
    log.clear();
    Ld_CloseSet();
    EXPECT_TRUE(log.of("fileclose").empty());
  }
}

TEST_F(LoadersTest, EndingSetCopiesFromItsHoldingAreasOrReadsAgainAfterAReload) {
  // Player 1 RNK in its second variant (model slot 9), player 2 DNR.
  const std::vector<std::string> names = {"MOT_RNK.BIN", "MOT_DNR.BIN", "P_RNK1.BIN",
                                          "P_DNR0.BIN",  "TEX_RNK2.BIN", "TEX_DNR.BIN"};
  // The motions have exactly the size of their holding areas, 0x1A000 bytes. The first four files
  // are swapped ones, the last two are textures.
  for (size_t i = 0; i < names.size(); ++i) writeTagged(names[i], i < 2 ? 0x1A000 : 0x200, i < 4);
  for (int reload : {0, 1}) {
    SCOPED_TRACE(reload);
    // Clears the targets, so that the tags found later come from this pass and not from the one
    // before.
    std::memset(MotionBuffer(0), 0, 16);
    std::memset(MotionBuffer(1), 0, 16);
    std::memset(ModelBuffer(0), 0, 16);
    std::memset(ModelBuffer(1), 0, 16);
    plat::testing::LogCapture log;
    ASSERT_EQ(recoveryCode([] { Ld_OpenEndingSet(0, -1, 4, 0); }), 0);
    EXPECT_EQ(fileNames(log, "fileopen"), names);
    EXPECT_EQ(g_ReloadCount, 0u);
    EXPECT_EQ(tagAt(LowPtr(0x9A000)), "MOT_RNK.BIN");
    // The first three holding areas follow each other without a gap: 0x9A000 + 0x1A000 = 0xB4000,
    // and another 0x1A000 gives 0xCE000. The second model is held in the other work RAM, at
    // 0x14000.
    EXPECT_EQ(tagAt(LowPtr(0xB4000)), "MOT_DNR.BIN");
    EXPECT_EQ(tagAt(LowPtr(0xCE000)), "P_RNK1.BIN");
    EXPECT_EQ(tagAt(RamPtr(0x14000)), "P_DNR0.BIN");
    if (reload) {
      // A count other than zero tells Ld_ReadEndingSet that the holding areas may have been
      // overwritten, so it must go back to the files.
      g_ReloadCount = 1;
      std::memset(LowPtr(0x9A000), 0, 0x20);  // the F buffers over the holding areas were reloaded
    }
    log.clear();
    ASSERT_EQ(recoveryCode(Ld_ReadEndingSet), 0);
    std::vector<std::string> opens = fileNames(log, "fileopen");
    EXPECT_EQ(opens, reload ? names : std::vector<std::string>{});
    // Without a reload the six handles from the opening are closed. With one, six more files are
    // opened and closed: 6 + 6 = 12.
    EXPECT_EQ(fileNames(log, "fileclose").size(), reload ? 12u : 6u);
    EXPECT_EQ(tagAt(MotionBuffer(0)), "MOT_RNK.BIN");
    EXPECT_EQ(tagAt(MotionBuffer(1)), "MOT_DNR.BIN");
    EXPECT_EQ(tagAt(ModelBuffer(0)), "P_RNK1.BIN");
    EXPECT_EQ(tagAt(ModelBuffer(1)), "P_DNR0.BIN");
    EXPECT_EQ(tagAt(TextureBuffer(0)), "TEX_RNK2.BIN");
    EXPECT_EQ(tagAt(TextureBuffer(1)), "TEX_DNR.BIN");
    // The last byte of the motion shows that the whole 0x1A000 bytes arrived, not just the tag at
    // the front.
    EXPECT_EQ(MotionBuffer(1)[0x19FFF], taggedImage("MOT_DNR.BIN", 0x1A000)[0x19FFF]);
  }
  // The boss's own ending model slot stays 8 whatever its variant.
  writeTagged("MOT_ZEK.BIN", 0x100);
  writeTagged("P_ZEK0.BIN", 0x100);
  writeTagged("TEX_ZEK.BIN", 0x100, false);
  plat::testing::LogCapture log;
  ASSERT_EQ(recoveryCode([] { Ld_OpenEndingSet(8, -1, 8, -1); }), 0);
  // Entry 4 is player 1's texture. Slot 8 + 9 = 17 would have given TEX_ZEK2.BIN, so the plain
  // name shows that the slot stayed at 8.
  EXPECT_EQ(fileNames(log, "fileopen")[4], "TEX_ZEK.BIN");
  Ld_CloseSet();
  // A motion file too long for its 0x1A000-byte holding area ends in code 99
  // instead of running into the next one.
  writeTagged("MOT_DNR.BIN", 0x1A004);
  EXPECT_EQ(recoveryCode([] { Ld_OpenEndingSet(0, 0, 4, 0); }), 99);
  // The failed call was left by the jump part of the way through, so the set is closed here as
  // well.
  Ld_CloseSet();
}

struct ReplayCase {
  const char* what;
  // Characters before and after the change; 8 is the boss, whose motion is longer than the others
  // and decides how the set is read.
  int32_t before1, before2, now1, now2;
  // State 0 means no boss now, 1 a boss that neither player had before, 2 a boss whose motion is
  // already in one of the motion buffers.
  int32_t state, copyChoice;
  const char* motion1;  // what each motion buffer holds afterwards
  const char* motion2;
  std::vector<std::string> opens;  // files opened by Ld_OpenReplaySet
};

TEST_F(LoadersTest, ReplaySetByBossState) {
  // In state 1 the boss's motion is opened first, whichever player has it. In state 2 it is not
  // opened at all but kept or moved in memory, so six files are opened instead of seven.
  const ReplayCase cases[] = {
      {"no boss", 0, 2, 3, 4, 0, 0, "MOT_TAV.BIN", "MOT_DNR.BIN",
       {"MOT_TAV.BIN", "MOT_DNR.BIN", "P_TAV0.BIN", "P_DNR0.BIN", "ST5_STG.BIN", "TEX_TAV.BIN", "TEX_DNR.BIN"}},
      {"player 1 becomes the boss", 0, 2, 8, 4, 1, 1, "MOT_ZEK.BIN", "MOT_DNR.BIN",
       {"MOT_ZEK.BIN", "MOT_DNR.BIN", "P_ZEK0.BIN", "P_DNR0.BIN", "ST5_STG.BIN", "TEX_ZEK.BIN", "TEX_DNR.BIN"}},
      {"player 2 becomes the boss", 0, 2, 3, 8, 1, 2, "MOT_TAV.BIN", "MOT_ZEK.BIN",
       {"MOT_ZEK.BIN", "MOT_TAV.BIN", "P_TAV0.BIN", "P_ZEK0.BIN", "ST5_STG.BIN", "TEX_TAV.BIN", "TEX_ZEK.BIN"}},
      {"both become the boss", 0, 2, 8, 8, 1, 0, "MOT_ZEK.BIN", "MOT_ZEK.BIN",
       {"MOT_ZEK.BIN", "MOT_ZEK.BIN", "P_ZEK0.BIN", "P_ZEK0.BIN", "ST5_STG.BIN", "TEX_ZEK.BIN", "TEX_ZEK.BIN"}},
      {"player 1 stays the boss", 8, 2, 8, 4, 2, 0, "MOT_ZEK.BIN", "MOT_DNR.BIN",
       {"MOT_DNR.BIN", "P_ZEK0.BIN", "P_DNR0.BIN", "ST5_STG.BIN", "TEX_ZEK.BIN", "TEX_DNR.BIN"}},
      {"the boss moves from player 2 to player 1", 0, 8, 8, 4, 2, 0, "MOT_ZEK.BIN", "MOT_DNR.BIN",
       {"MOT_DNR.BIN", "P_ZEK0.BIN", "P_DNR0.BIN", "ST5_STG.BIN", "TEX_ZEK.BIN", "TEX_DNR.BIN"}},
      {"the boss moves from player 1 to player 2", 8, 2, 3, 8, 2, 1, "MOT_TAV.BIN", "MOT_ZEK.BIN",
       {"MOT_TAV.BIN", "P_TAV0.BIN", "P_ZEK0.BIN", "ST5_STG.BIN", "TEX_TAV.BIN", "TEX_ZEK.BIN"}},
  };
  for (const char* m : {"MOT_TAV.BIN", "MOT_DNR.BIN", "MOT_HOL.BIN", "MOT_RNK.BIN"}) writeTagged(m, 0x1A000);
  // The boss's motion fills a whole motion buffer, 0x27000 bytes, which is more than the 0x1A000
  // of the other fighters.
  writeTagged("MOT_ZEK.BIN", 0x27000);
  for (const char* m : {"P_TAV0.BIN", "P_DNR0.BIN", "P_ZEK0.BIN", "P_RNK0.BIN", "P_HOL0.BIN"}) writeTagged(m, 0xB000);
  for (const char* t : {"TEX_TAV.BIN", "TEX_DNR.BIN", "TEX_ZEK.BIN", "TEX_RNK.BIN", "TEX_HOL.BIN"}) writeTagged(t, 0x100, false);
  write("ST5_STG.BIN", content::arena::makeStageTexture(5));
  for (const ReplayCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The buffers as the previous round left them.
    Ld_ForgetFighterSlots();
    // Real loads put the earlier fighters into the buffers, because state 2 takes the boss's
    // motion from there.
    Ld_SetFighterSlots(c.before1, 0, c.before2, 0);
    ASSERT_EQ(recoveryCode([] {
                Ld_UpdateMotions();
                Ld_UpdateModels();
              }),
              0);
    Ld_SetFighterSlots(c.now1, 0, c.now2, 0);
    plat::testing::LogCapture log;
    ASSERT_EQ(recoveryCode([] { Ld_OpenReplaySet(5); }), 0);
    EXPECT_EQ(Ld_ReplayState(), c.state);
    EXPECT_EQ(Ld_ReplayCopyChoice(), c.copyChoice);
    EXPECT_EQ(fileNames(log, "fileopen"), c.opens);
    // The handles remain open between the two halves of the load; Ld_ReadReplaySet closes them.
    EXPECT_TRUE(log.of("fileclose").empty());
    log.clear();
    ASSERT_EQ(recoveryCode(Ld_ReadReplaySet), 0);
    // The stage texture is loaded by name; then all handles are closed.
    EXPECT_EQ(fileNames(log, "fileopen"), std::vector<std::string>{"ST5_STG.BIN"});
    // One close for each handle of the set and one for the stage file loaded by name: 7 + 1 = 8,
    // or 6 + 1 = 7 where the boss's motion was not opened.
    EXPECT_EQ(fileNames(log, "fileclose").size(), c.opens.size() + 1);
    EXPECT_EQ(tagAt(MotionBuffer(0)), c.motion1);
    EXPECT_EQ(tagAt(MotionBuffer(1)), c.motion2);
    // Models and textures are checked against the new slots, also where the boss changes sides.
    EXPECT_EQ(tagAt(ModelBuffer(0)), Ld_ModelName(c.now1));
    EXPECT_EQ(tagAt(ModelBuffer(1)), Ld_ModelName(c.now2));
    EXPECT_EQ(tagAt(TextureBuffer(1)), Ld_TextureName(c.now2));
    EXPECT_EQ(g_FloorStage, 5);
    // The boss's motion arrives whole (0x27000 bytes), the others' 0x1A000.
    Bytes boss = taggedImage("MOT_ZEK.BIN", 0x27000);
    for (int p = 0; p < 2; ++p) {
      // Compares the full length where the boss is expected. When it moves from one player to the
      // other no file is opened, so a move cut to 0x1A000 bytes would show only here.
      if (std::string(p ? c.motion2 : c.motion1) == "MOT_ZEK.BIN") {
        EXPECT_EQ(std::memcmp(MotionBuffer(p), boss.data(), boss.size()), 0) << p;
      }
    }
  }
  // Closing without reading closes the seven handles.
  Ld_SetFighterSlots(0, 0, 2, 0);
  plat::testing::LogCapture log;
  ASSERT_EQ(recoveryCode([] { Ld_OpenReplaySet(5); }), 0);
  // The set is given up before it is read. With no boss among the new fighters, seven handles are
  // open, and they are closed in the order of opening.
  Ld_CloseReplaySet();
  EXPECT_EQ(fileNames(log, "fileclose"), fileNames(log, "fileopen"));
  EXPECT_EQ(fileNames(log, "fileclose").size(), 7u);
}

TEST_F(LoadersTest, FDataSetReadsAheadAndFinishesIntoThePlayersBuffer) {
  arena::testing::CallRecorder recorder;
  // DirectSound and HOL's voices, so that the voice set can be loaded.
  Se_Command(0);
  std::vector<content::arena::SoundSample> voices(5, content::arena::toneSound(300, 50));
  // The voice bank must exist before Ld_FinishFData, which loads the voices of the player's
  // character along with the F data.
  write("v_hol.bin", content::arena::writeSoundBank(voices, 7));
  writeTagged("F_HOL1.BIN", 0xC000);
  // Player 2 gets character 2 in its second variant, slot 2 + 9 = 11, which selects F_HOL1.BIN.
  Ld_SetFighterSlots(0, 0, 2, -1);
  plat::testing::LogCapture log;
  ASSERT_EQ(recoveryCode([] { Ld_OpenFData(1); }), 0);
  EXPECT_EQ(fileNames(log, "fileopen"), std::vector<std::string>{"F_HOL1.BIN"});
  EXPECT_EQ(tagAt(LowPtr(0xCF000)), "F_HOL1.BIN");
  // Opening reads the file into the reading area at 0xCF000 alone; the player's buffer must stay
  // as it is until Ld_FinishFData.
  EXPECT_NE(tagAt(FDataBuffer(1)), "F_HOL1.BIN");
  ASSERT_EQ(recoveryCode([] { Ld_FinishFData(1); }), 0);
  EXPECT_EQ(tagAt(FDataBuffer(1)), "F_HOL1.BIN");
  EXPECT_EQ(g_SoundState, 2);
  // The voice set of player 2's character (HOL, 2) for player 2: its bank is
  // read and its voices take player 2's slots.
  EXPECT_EQ(fileNames(log, "fileclose"), (std::vector<std::string>{"v_hol.bin", "F_HOL1.BIN"}));
  // The first voice of player 2 takes slot 63. Slot 62 just below must stay empty, so a start one
  // place too early would be noticed.
  EXPECT_EQ(EffectSlotTable[63], &VoiceRecordsP2[0]);
  EXPECT_NE(VoiceRecordsP2[0].buffer, nullptr);
  EXPECT_EQ(EffectSlotTable[62], nullptr);
  // The read is bounded by its reading area.
  writeTagged("F_HOL1.BIN", 0xC004);
  EXPECT_EQ(recoveryCode([] { Ld_OpenFData(1); }), 99);
  plat::dsound::testing::reset();
}

}  // namespace
}  // namespace arenadata
