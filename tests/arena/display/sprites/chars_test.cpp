// Sprite characters: the character table and its companion, the texture-table
// characters loaded from TEXTURE.BIN and TEX_TABL.BIN, the stage's palettes
// and characters, the fighters' characters from their texture packs, and the
// silhouettes of the ranking entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arena/display/sprites/chars.h"
#include "arena/display/palette.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "arena/data/texels.h"
#include "content/arena/sprite_content.h"
#include "content/arena/writers.h"
#include "platform/win/testing.h"
#include "tests/arena/support/arena_testing.h"
#include "tests/support/process.h"

namespace arena::testing {

namespace {

using content::arena::Bytes;
using content::arena::IndexImage;

// Packs a table word: width / 8 in bits 24-29, height in bits 16-23, address / 8 in the low half.
// For 24 x 20 at 0x20080 that is 3, 0x14 and 0x4010, so 0x03144010. Width loses its remainder (30
// gives 3, 4 gives 0), so sizes that are not multiples of 8 have to be checked through the
// companion entry as well.
constexpr uint32_t entryOf(uint32_t address, uint32_t width, uint32_t height) {
  return ((((width / 8) & 0x3F) << 8 | (height & 0xFF)) << 16) | (address / 8);
}
// The companion's size word: the width class in the low half, the height class in the high half.
constexpr uint32_t classes(uint32_t w, uint32_t h) { return w | (h << 16); }
uint16_t colour(uint32_t entry) { return ConRd16(ColorRam + 2 * entry); }

// Runs each test inside its own temporary directory, because the loaders are handed bare file
// names and find whatever write() put there.
class CharTest : public ::testing::Test {
 protected:
  // The resets come before the content and size tables are set up again, so that nothing a
  // previous test registered shows through. The change of directory is last, and the old directory
  // is noted before it for TearDown.
  void SetUp() override {
    plat::testing::resetPlatform();
    resetArena();
    Ld_ResetForTests();
    Fdat_ResetForTests();
    Pal_ResetForTests();
    content::arena::restoreSpriteContent();
    Spr_BuildSizeTables();
    dir_ = std::make_unique<testsupport::TempDir>("chars");
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
  }
  void TearDown() override {
    Ld_ResetForTests();
    content::arena::restoreSpriteContent();
    // The directory must be left here: dir_ is destroyed with the fixture, after TearDown, and
    // would otherwise still be the working directory.
    if (chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_;
  }
  // The stream closes when the function returns, so the bytes are flushed before a loader opens
  // the file.
  void write(const std::string& name, const Bytes& bytes) const {
    std::ofstream f(dir_->file(name), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Console bytes of a 4-bit character into sprite memory.
  static void putChar(uint32_t address, const std::vector<uint8_t>& bytes) {
    // The address counts from the start of sprite memory, in the same units as the addresses given
    // to the character table.
    for (size_t i = 0; i < bytes.size(); ++i) ConWr8(WorkRam + kSpriteMemory + address + i, bytes[i]);
  }
  // The packed character list in WorkRam.
  static void putList(const std::vector<content::arena::SpriteEntry>& entries) {
    // Eight bytes an entry: number, width and height in one word, then the address. Entry {3, 16,
    // 8, 0x200C0} becomes 0x00031008, 0x000200C0. Width and height must each fit a byte, or they
    // run into the field above.
    uint32_t at = kCharList;
    for (const auto& e : entries) {
      SetRam32(at, (uint32_t(e.number) << 16) | (uint32_t(e.width) << 8) | uint32_t(e.height));
      SetRam32(at + 4, e.address);
      at += 8;
    }
    // Number 0xFFFF, -1 as a signed half, ends the list. Without it the walk goes on to the end of
    // the list's room.
    SetRam32(at, 0xFFFF0000u);
  }

  CallRecorder recorder_;

 private:
  std::unique_ptr<testsupport::TempDir> dir_;
  std::string old_;
};

// --- The table ---------------------------------------------------------------------------------------

TEST_F(CharTest, SetCharFillsTheEntryAndItsCompanion) {
  // The size classes are the largest power of two that fits, up to 128: 24 gives 16, 100 gives 64,
  // 7 gives 4. The last case shows that they come from the full arguments: the entry keeps only 75
  // & 0x3F = 11 and 300 & 0xFF = 44, which would give 64 and 32, yet the class is 128 x 128.
  struct Case {
    void (*routine)();
    uint32_t n, address, width, height;
    uint32_t entry, size, flag;
  } cases[] = {
      {Chr_SetChar, 7, 0x20080, 24, 20, entryOf(0x20080, 24, 20), classes(16, 16), 1},
      {Chr_SetCharOpaque, 8, 0x30000, 100, 7, entryOf(0x30000, 100, 7), classes(64, 4), 0},
      {Chr_SetChar, 999, 0x7FFF8, 255, 255, entryOf(0x7FFF8, 255, 255), classes(128, 128), 1},
      {Chr_SetChar, 5, 0x20000, 600, 300, ((((600 / 8) & 0x3F) << 8 | (300 & 0xFF)) << 16) | 0x4000, classes(128, 128), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The routines take no C++ arguments; number, address, width and height go in through
    // registers 4 to 7, and must be set again for each call.
    Cpu.r[4] = c.n;
    Cpu.r[5] = c.address;
    Cpu.r[6] = c.width;
    Cpu.r[7] = c.height;
    c.routine();
    EXPECT_EQ(Ram32(kCharTable + 4 * c.n), c.entry);
    EXPECT_EQ(CharTableEntry(c.n), c.entry);
    EXPECT_EQ(CharInfoEntry[c.n].size, c.size);
    EXPECT_EQ(CharInfoEntry[c.n].routineFlag, c.flag);
  }
  // Numbers past the table are not registered (and read as 0).
  plat::testing::LogCapture log;
  // Number 1000 would land on the word right behind the table's 1000 entries. That word's value is
  // noted first, so the test needs no assumption about what lies there.
  const uint32_t after = Ram32(kCharTable + 4 * 1000);
  Cpu.r[4] = 1000;
  Chr_SetChar();
  EXPECT_EQ(Ram32(kCharTable + 4 * 1000), after);
  EXPECT_EQ(CharTableEntry(1000), 0u);
  EXPECT_EQ(log.of("char-register").size(), 1u);
}

TEST_F(CharTest, ReadListEntry) {
  // The high half is the signed number (0xFFF5 is -11), followed by one byte each for width 0x10
  // and height 0x08.
  SetRam32(0x7B000, 0xFFF51008u);
  Cpu.r[8] = Addr(WorkRam + 0x7B000);
  Chr_ReadListEntry();
  EXPECT_EQ(Cpu.r[4], uint32_t(-11));
  EXPECT_EQ(Cpu.r[6], 0x10u);
  EXPECT_EQ(Cpu.r[7], 0x08u);
  // The pointer moves on by 2 only, although the size bytes behind the number have been read too;
  // a caller stepping through the list has to count from there.
  EXPECT_EQ(Cpu.r[8], Addr(WorkRam + 0x7B002));
}

// --- Texture table -----------------------------------------------------------------------------------

TEST_F(CharTest, TextureTableCharactersAreLoadedConvertedAndRegistered) {
  // Character 3: 16 x 4 at 0x20000, pixels 0-15 in every row; character 150:
  // 8 x 4 at 0x20020, pixel value 2 everywhere.
  Bytes texture;
  // Two pixels a byte, the left one in the high nibble: a row is 0x01, 0x23, ..., 0xEF. Four rows
  // take 32 bytes, which is why character 150 starts at 0x20020.
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 8; ++i) texture.push_back(static_cast<uint8_t>((2 * i) << 4 | (2 * i + 1)));
  }
  for (int i = 0; i < 16; ++i) texture.push_back(0x22);
  write("TEXTURE.BIN", texture);
  write("TEX_TABL.BIN", content::arena::writeSpriteTable({{3, 16, 4, 0x20000}, {150, 8, 4, 0x20020}}));
  // A marker value, so that a texel the conversion misses cannot pass for a converted one. The two
  // characters need 128 + 64 bytes of these 512.
  std::memset(TexelMemory, 0xEE, 0x200);
  Chr_LoadTextureTable();
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(colour(192 + k), CharPalettes[kPalT1][k]) << k;
    EXPECT_EQ(colour(208 + k), CharPalettes[kPalT2][k]) << k;
  }
  EXPECT_EQ(CharTableEntry(3), entryOf(0x20000, 16, 4));
  EXPECT_EQ(CharInfoEntry[3].size, classes(16, 4));
  EXPECT_EQ(CharInfoEntry[3].routineFlag, 1u);
  EXPECT_EQ(CharTableEntry(150), entryOf(0x20020, 8, 4));
  EXPECT_EQ(CharInfoEntry[150].size, classes(8, 4));
  // 16-bit texels at 32 (u - 0x4000) in T1's colours.
  for (int row = 0; row < 4; ++row) {
    for (int p = 0; p < 16; ++p) {
      // Pixel 0 must give texel 0 whatever colour the palette holds in its first place; the other
      // pixels take their palette colour.
      EXPECT_EQ(Rd16(TexelMemory + 2 * (16 * row + p)), p == 0 ? 0 : CharPalettes[kPalT1][p]) << row << "," << p;
    }
  }
  // 0x20020 / 8 is 0x4004, four units past 0x4000 at 32 bytes each, so byte 128: directly behind
  // the 16 x 4 texels of character 3.
  EXPECT_EQ(Rd16(TexelMemory + 128), CharPalettes[kPalT1][2]);  // character 150 at unit 0x4004
  EXPECT_TRUE(recorder_.names().empty());
}

TEST_F(CharTest, TheListEndsAtItsRoom) {
  // A list without an end mark: the walk stops at the end of its room.
  for (uint32_t at = 0; at < kCharListRoom; at += 8) {
    SetRam32(kCharList + at, (5u << 16) | (8u << 8) | 8u);
    SetRam32(kCharList + at + 4, 0x20000);
  }
  // A different number just past the room: if the walk went one entry too far, character 6 would
  // be registered.
  SetRam32(kCharList + kCharListRoom, (6u << 16) | (8u << 8) | 8u);  // past the room (sprite memory's end)
  SetRam32(kCharList + kCharListRoom + 4, 0x20000);
  Chr_SetupStage();
  EXPECT_EQ(CharTableEntry(5), entryOf(0x20000, 8 >> 1, 8 >> 1));  // the last entries are halved
  EXPECT_EQ(CharTableEntry(6), 0u);
}

// --- Stage ---------------------------------------------------------------------------------------------

TEST_F(CharTest, StagePalettesAndCharactersByListPosition) {
  // 57 entries of 16 x 8 characters, every pixel 1, 64 bytes apart.
  std::vector<content::arena::SpriteEntry> list;
  // 57 positions reach all three ranges: 46 at full size, 9 at half size and 2 at half size with
  // the other palette base. A 16 x 8 character of 4-bit pixels fills its 64 bytes exactly.
  for (int k = 0; k < 57; ++k) {
    list.push_back({k, 16, 8, 0x20000u + 64u * uint32_t(k)});
    putChar(0x20000u + 64u * uint32_t(k), std::vector<uint8_t>(64, 0x11));
  }
  putList(list);
  // Palette bases are byte offsets into the colour RAM, two bytes a colour: base 384 is entry 192,
  // and pixel 1 reads entry 193. Each bank gets its own value here, so the converted texel tells
  // which one was used.
  ConWr16(ColorRam + 2 * 193, 0x0042);  // bank 192 (palette base 384), pixel 1
  ConWr16(ColorRam + 2 * 241, 0x0777);  // bank 240 (palette base 480), pixel 1
  SetRam32(wram::kStageIndex, 0x12);    // AND 15: stage 2
  // Each character's 64 bytes of pixels own 256 bytes of texels; the fill covers 64 such slots,
  // more than the 57 in use.
  std::memset(TexelMemory, 0xEE, 64 * 256);
  Chr_SetupStage();
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(colour(224 + k), CharPalettes[kPalS2][k]) << k;  // table A at 0x1C0
    EXPECT_EQ(colour(208 + k), CharPalettes[kPalS3][k]) << k;  // table B at 0x1A0
  }
  // Each range is tested at both of its ends, so a limit that is off by one shows up.
  struct Case {
    int index;       // list position - 1
    uint32_t w, h;   // registered and converted size
    uint16_t value;  // the converted texel
  } cases[] = {
      {0, 16, 8, 0x0042},  {45, 16, 8, 0x0042},                        // entries 1-46: full size, base 384
      {46, 8, 4, CharPalettes[kPalS2][1]}, {54, 8, 4, CharPalettes[kPalS2][1]},  // 47-55: half, base 448
      {55, 8, 4, 0x0777},  {56, 8, 4, 0x0777},                          // 56 on: half, base 480
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const uint32_t address = 0x20000u + 64u * uint32_t(c.index);
    EXPECT_EQ(CharTableEntry(uint32_t(c.index)), entryOf(address, c.w, c.h));
    EXPECT_EQ(CharInfoEntry[c.index].size, classes(c.w, c.h));
    const uint8_t* texels = TexelMemory + 32 * (address / 8 - 0x4000);
    EXPECT_EQ(Rd16(texels), c.value);
    EXPECT_EQ(Rd16(texels + 2 * (c.w * c.h - 1)), c.value);
    if (c.w == 8) {
      // A full-size character fills its 256-byte slot, a halved one only 8 * 4 * 2 = 64 bytes, so
      // byte 64 must still hold the marker.
      EXPECT_EQ(texels[2 * c.w * c.h], 0xEE);  // half size: 32 texels only
    }
  }
}

TEST_F(CharTest, StageWordsWithoutPalettesLeaveTheColourRam) {
  putList({});
  for (uint32_t stage : {10u, 15u}) {
    std::memset(ColorRam, 0x5A, kColorRamSize);
    SetRam32(wram::kStageIndex, stage);
    Chr_SetupStage();
    for (uint32_t i = 0; i < kColorRamSize; ++i) ASSERT_EQ(ColorRam[i], 0x5A) << stage << " " << i;
  }
  // The counterpart: with the same empty list, a stage that has palettes does write them, so the
  // unchanged bytes above are not just a set-up that does nothing.
  SetRam32(wram::kStageIndex, 0);
  Chr_SetupStage();
  EXPECT_EQ(colour(224 + 1), CharPalettes[kPalT1][1]);
}

// --- Fighters -----------------------------------------------------------------------------------------

class FighterCharTest : public CharTest {
 protected:
  // The base set-up has to run first, since it resets the state these settings belong to. The
  // palette's 64 values are all different and none is 0, so a colour block that was never copied
  // can be told from one that was.
  void SetUp() override {
    CharTest::SetUp();
    g_CharacterDetail = 2;
    g_ModelSet = 0;
    for (int i = 0; i < 64; ++i) palette_[i] = 0x00010203u * uint32_t(i + 1);
  }
  // Pixels run from 1 to 60, so index 0 occurs only in the border. The border therefore decides
  // the routine flag: 1 with it, 0 without.
  static IndexImage image(int w, int h, bool border) {
    IndexImage im;
    im.width = w;
    im.height = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        im.pixels.push_back(border && edge ? 0 : static_cast<uint8_t>(1 + (x + y) % 60));
      }
    }
    return im;
  }
  // Puts the pack where the player's set-up looks for it and raises the loaded flag. The set-up
  // clears that flag, so every conversion needs a new loadPack(); without one the set-up works
  // from its records.
  void loadPack(int player, const std::vector<IndexImage>& images, int pad = 1) {
    const Bytes pack = content::arena::writeImagePack(images, palette_, pad);
    std::memcpy(WorkRam + (player ? kImagePackP2 : kImagePackP1), pack.data(), pack.size());
    g_FighterTexLoaded[player] = 1;
  }
  static void setFighter(int player, int16_t character, int16_t variant) {
    const uint32_t record = player ? kFighterRecordP2 : kFighterRecordP1;
    SetRam16(record + kFighterCharacterId, static_cast<uint16_t>(character));
    SetRam16(record + 6580, static_cast<uint16_t>(variant));
  }
  uint32_t palette_[64];
};

TEST_F(FighterCharTest, APackOfThreeImagesAndPlaceholdersForTheRest) {
  loadPack(0, {image(30, 20, true), image(5, 3, false), image(8, 8, true)});
  std::memset(TexelMemory, 0xEE, 0x100000);
  Chr_SetupPlayer1();
  // 30 x 20 advances the address by 600, 5 x 3 by 16.
  const uint32_t addresses[3] = {0x30000, 0x30000 + 600, 0x30000 + 616};
  const uint32_t sizes[3][2] = {{30, 20}, {5, 3}, {8, 8}};
  const uint32_t flags[3] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const uint32_t n = 200 + uint32_t(i);
    EXPECT_EQ(CharTableEntry(n), entryOf(addresses[i], sizes[i][0], sizes[i][1]));
    EXPECT_EQ(CharInfoEntry[n].size, FullClass(int32_t(sizes[i][0])) | FullClass(int32_t(sizes[i][1])) << 16);
    EXPECT_EQ(CharInfoEntry[n].routineFlag, flags[i]);
    // Each record is two words: the flag in bit 31 over the address, then height over width. They
    // hold the true size, from which a later set-up can register the character again.
    EXPECT_EQ(Ram32(kCharRecordsP1 + 8 * i), (flags[i] << 31) + addresses[i]);
    EXPECT_EQ(Ram32(kCharRecordsP1 + 8 * i + 4), (sizes[i][1] << 16) + sizes[i][0]);
  }
  // Player 1 owns numbers 200 to 599. Those the pack does not fill become 4 x 4 characters at the
  // first image's address, with records to match.
  for (uint32_t n = 203; n < 600; ++n) {
    ASSERT_EQ(CharTableEntry(n), entryOf(0x30000, 4, 4)) << n;
    ASSERT_EQ(CharInfoEntry[n].size, classes(4, 4));
    ASSERT_EQ(CharInfoEntry[n].routineFlag, 1u);
    ASSERT_EQ(Ram32(kCharRecordsP1 + 8 * (n - 200)), 0x80030000u);
    ASSERT_EQ(Ram32(kCharRecordsP1 + 8 * (n - 200) + 4), 0x00040004u);
  }
  EXPECT_EQ(CharTableEntry(600), 0u);  // player 2's characters are not touched
  // The images' textures, converted with player 1's colours (base 118).
  const uint8_t* first = TexelMemory + 16 * (0x30000 / 8);
  EXPECT_EQ(first[0], 0);                       // the transparent border
  // The texel rows are 16 wide, the class of 30, so index 17 is texel (1, 1). It samples column 1
  // * 30 / 16 = 1 and row 1 * 20 / 16 = 1, whose pixel is 3, giving 118 + 3 = 121.
  EXPECT_EQ(first[16 + 1], 118 + 1 + (2 % 60));  // 30 x 20 in 16 x 16: texel (1, 1) samples (1, 1)
  const uint8_t* second = TexelMemory + 16 * ((0x30000 + 600) / 8);
  EXPECT_EQ(second[0], 118 + 1);
  // The palette block and the flag.
  EXPECT_EQ(std::vector<uint32_t>(FighterColours1, FighterColours1 + 64), std::vector<uint32_t>(palette_, palette_ + 64));
  EXPECT_EQ(g_FighterTexLoaded[0], 0u);
}

TEST_F(FighterCharTest, WithoutANewPackTheCharactersAreRegisteredAgainFromTheRecords) {
  loadPack(1, {image(30, 20, true), image(5, 3, false)});
  Chr_SetupPlayer2();
  std::vector<uint32_t> entries;
  std::vector<uint32_t> info;
  for (uint32_t n = 600; n < 1000; ++n) {
    // The flag fits above the size word: a height class of at most 128 reaches no higher than bit
    // 23.
    entries.push_back(CharTableEntry(n));
    info.push_back(CharInfoEntry[n].size | CharInfoEntry[n].routineFlag << 31);
  }
  // Other sets overwrite them; no pack is loaded meanwhile.
  for (uint32_t n = 600; n < 1000; ++n) Chr_Register(n, 0x20000, 64, 64, 0);
  std::memset(TexelMemory, 0xEE, 0x100000);
  // Taken after the first set-up, so any write by the second one into this range shows up in the
  // comparison below.
  const Bytes before(WorkRam + 0x54000, WorkRam + 0x74000);
  Chr_SetupPlayer2();
  for (uint32_t n = 600; n < 1000; ++n) {
    ASSERT_EQ(CharTableEntry(n), entries[n - 600]) << n;
    ASSERT_EQ(CharInfoEntry[n].size | CharInfoEntry[n].routineFlag << 31, info[n - 600]) << n;
  }
  // Nothing converted, nothing written.
  for (uint32_t i = 0; i < 0x100000; i += 64) ASSERT_EQ(TexelMemory[i], 0xEE) << i;
  EXPECT_EQ(Bytes(WorkRam + 0x54000, WorkRam + 0x74000), before);
}

TEST_F(FighterCharTest, PlayerTwoUploadsBehindPlayerOnesTexelsWithItsOwnColours) {
  loadPack(1, {image(16, 16, false)});
  std::memset(TexelMemory, 0xEE, 0x100000);
  Chr_SetupPlayer2();
  EXPECT_EQ(CharTableEntry(600), entryOf(0x30000, 16, 16));  // the registered address stays a
  EXPECT_EQ(Ram32(kCharRecordsP2), 0x30000u);                 // no texel 0: flag 0
  EXPECT_EQ(CharInfoEntry[600].routineFlag, 0u);
  EXPECT_EQ(CharTableEntry(200), 0u);
  // Sprite memory and texels at a + 0x20000, as the draw passes read them
  // (table entry + 0x4000).
  EXPECT_EQ(Rd16(WorkRam + kSpriteMemory + 0x50000), 182 + 1);
  // The entry holds 0x6000; adding 0x4000 units of 8 bytes moves it by 0x20000. At 16 texel bytes
  // a unit the texels begin at 0xA0000, while the registered address itself would give 0x60000.
  EXPECT_EQ(TexelMemory[16 * ((CharTableEntry(600) & 0xFFFF) + 0x4000)], 182 + 1);
  EXPECT_EQ(TexelMemory[16 * (0x30000 / 8)], 0xEE);
  EXPECT_EQ(std::vector<uint32_t>(FighterColours2, FighterColours2 + 64), std::vector<uint32_t>(palette_, palette_ + 64));
  EXPECT_EQ(FighterColours1[5], 0u);
}

TEST_F(FighterCharTest, OriginalModelsTakeTheirPaletteByCharacterAndVariant) {
  struct Case {
    int16_t character, variant;
    // A variant of -1 picks another block for character 3 (12 instead of 3); variants 0 and 1 here
    // leave the block equal to the character's number.
    int block;
  } cases[] = {{3, 0, 3}, {3, -1, 12}, {8, 0, 8}, {10, 1, 10}};
  g_ModelSet = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    setFighter(0, c.character, c.variant);
    loadPack(0, {image(8, 8, true)});
    Chr_SetupPlayer1();
    const uint32_t* block = content::arena::g_OriginalPalettes->blocks[c.block];
    // Only the first 48 colours come from the fixed block; the last 16 are still the pack's own.
    EXPECT_EQ(std::vector<uint32_t>(FighterColours1, FighterColours1 + 48), std::vector<uint32_t>(block, block + 48));
    EXPECT_EQ(std::vector<uint32_t>(FighterColours1 + 48, FighterColours1 + 64),
              std::vector<uint32_t>(palette_ + 48, palette_ + 64));
  }
}

TEST_F(FighterCharTest, NormalCharacterDetailRegistersTheHalfWidthItWasConvertedTo) {
  g_CharacterDetail = 1;  // [Detail] Character "Normal"
  loadPack(0, {image(30, 20, true)});
  Chr_SetupPlayer1();
  EXPECT_EQ(CharInfoEntry[200].size, classes(8, 16));
  // Texels are 8 wide: texel (7, 1) is row 1's last.
  const uint8_t* texels = TexelMemory + 16 * (0x30000 / 8);
  // Column 7 samples 7 * 30 / 8 = 26 and row 1 samples row 1, so the pixel is 1 + 27 = 28 and the
  // texel 146.
  EXPECT_EQ(texels[8 + 7], 118 + 1 + (26 + 1) % 60);  // column 7 of 8 samples column 26, row 1 row 1
  // Spoils the entry first, so that the checks below can pass only if the second set-up registers
  // it anew.
  Chr_Register(200, 0, 64, 64, 0);
  Chr_SetupPlayer1();  // again from the records
  EXPECT_EQ(CharInfoEntry[200].size, classes(8, 16));
  // Only the companion's class is halved; the table entry keeps the image's own 30 x 20.
  EXPECT_EQ(CharTableEntry(200), entryOf(0x30000, 30, 20));
}

TEST_F(FighterCharTest, BrokenPacksEndWhereTheyStopFitting) {
  struct Case {
    const char* name;
    int16_t width, height;
  } cases[] = {
      {"pixels past the records", 255, 255},
      {"negative height", 16, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::testing::LogCapture log;
    // Cleared for each case, so that the 0 expected below means that no palette was copied.
    std::memset(FighterColours1, 0, sizeof FighterColours1);
    loadPack(0, {image(8, 8, true), image(8, 8, true)});
    // The second image's header claims another size.
    const uint32_t second = kImagePackP1 + 54 + 8 * 8 * 3 + 1;
    // Confirms the offset of the second image: a 54-byte header, 8 * 8 pixels of 3 bytes and one
    // byte of padding after the first. A change to the pack layout fails here, before the wrong
    // bytes are patched.
    ASSERT_EQ(WorkRam[second], 'B');
    SetRam16(second + 18, static_cast<uint16_t>(c.width));
    SetRam16(second + 22, static_cast<uint16_t>(c.height));
    Chr_SetupPlayer1();
    EXPECT_EQ(CharTableEntry(200), entryOf(0x30000, 8, 8));
    EXPECT_EQ(CharTableEntry(201), entryOf(0x30000, 4, 4));  // the rest are placeholders
    EXPECT_EQ(FighterColours1[0], 0u);                        // no palette block: the pack has no end
    EXPECT_EQ(log.of("fighter-chars").size(), 1u);
    // The flag is cleared for a broken pack too, so the next set-up does not convert it again.
    EXPECT_EQ(g_FighterTexLoaded[0], 0u);
  }
}

// --- Ranking-entry silhouettes -----------------------------------------------------------------------

TEST_F(CharTest, CharactersSixteenToFortySixBecomeOneColour) {
  for (uint32_t n = 16; n <= 46; ++n) {
    const uint32_t address = 0x20000 + 64 * (n - 16);
    // Pixels 1 and 2 must both turn into the one colour. Character 20 alternates 3 and 0 instead,
    // to show that transparent pixels survive.
    putChar(address, std::vector<uint8_t>(64, static_cast<uint8_t>(n == 20 ? 0x30 : 0x12)));
    Chr_Register(n, address, 16, 8, 1);
  }
  Chr_Register(47, 0x20000 + 64 * 31, 16, 8, 1);
  putChar(0x20000 + 64 * 31, std::vector<uint8_t>(64, 0x12));
  std::memset(TexelMemory, 0xEE, 0x4000);
  Chr_RecolorCharacters16to46();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(colour(208 + k), 13);
  for (uint32_t n = 16; n <= 46; ++n) {
    // 64 bytes of pixels are 8 address units of 32 texel bytes, so character n starts at 256 * (n
    // - 16).
    const uint8_t* texels = TexelMemory + 32 * (0x4000 + 8 * (n - 16) - 0x4000);
    EXPECT_EQ(Rd16(texels), 13) << n;
    EXPECT_EQ(Rd16(texels + 2), n == 20 ? 0 : 13) << n;  // pixel 0 stays 0
    EXPECT_EQ(CharTableEntry(n), entryOf(0x20000 + 64 * (n - 16), 16, 8));
  }
  EXPECT_EQ(TexelMemory[32 * 8 * 31], 0xEE);  // character 47 is left alone
}

}  // namespace

}  // namespace arena::testing
