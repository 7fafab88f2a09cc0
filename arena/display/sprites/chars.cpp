#include "arena/display/sprites/chars.h"

#include <cstring>

#include "arena/display/palette.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/cpu.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/display/hooks.h"
#include "arena/shell/state.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "content/arena/sprite_content.h"
#include "platform/win/runtime.h"
#include "arena/display/sprites/fighter_image.h"

namespace arena {

CharInfoRecord CharInfoEntry[kCharCount];

namespace {

constexpr uint32_t kTexturePalette = 0x180;   // T1; T2 at 0x1A0
constexpr uint32_t kStagePaletteA = 0x1C0;
constexpr uint32_t kStagePaletteB = 0x1A0;
constexpr uint32_t kSilhouettePalette = 0x1A0;
constexpr uint16_t kSilhouetteColour = 13;
constexpr int32_t kTextureBase = 384;     // ColorRam bytes of the texture table's bank
constexpr int32_t kStageBaseA = 448;
constexpr int32_t kStageBaseB = 480;

constexpr uint32_t kBmpHeader = 54;
constexpr uint32_t kPaletteBlockOffset = 52;  // in the pack's end header
constexpr uint32_t kPaletteBlockBytes = 256;
constexpr uint32_t kOriginalPaletteBytes = 192;
constexpr uint32_t kPlaceholderSize = (4u << 16) | 4u;

// 1 while a player's characters were converted with the half width class (the
// [Detail] Character setting "Normal"): their companion entries say so too.
bool g_halfWidth[2] = {false, false};

void WritePalette(uint32_t colorRamByte, const uint16_t (&colours)[16]) {
  for (uint32_t k = 0; k < 16; ++k) ConWr16(ColorRam + colorRamByte + 2 * k, colours[k]);
}

// One entry of the packed character list at byte offset `at` of the list:
// false at the end mark or past the list's room.
struct ListEntry {
  int32_t number;
  int32_t width;
  int32_t height;
  uint32_t address;
};
bool ReadEntry(uint32_t index, ListEntry* e) {
  const uint32_t at = index * 8;
  if (at + 8 > kCharListRoom) return false;
  const uint32_t word = Ram32(kCharList + at);
  e->number = static_cast<int16_t>(word >> 16);
  if (e->number < 0) return false;
  e->width = static_cast<int32_t>((word >> 8) & 0xFF);
  e->height = static_cast<int32_t>(word & 0xFF);
  e->address = Ram32(kCharList + at + 4);
  return true;
}

struct PlayerChars {
  uint32_t first;         // first character number
  uint32_t pack;          // the texture pack (WorkRam)
  uint32_t records;       // the character records (WorkRam); also the end of the pack's room
  uint32_t fighter;       // the FighterRecord (WorkRam)
  int32_t colourBase;     // of the image upload
  uint32_t uploadOffset;  // added to the registered address for the upload
  uint32_t* palette;      // the player's palette block
};

const PlayerChars kPlayers[2] = {
    {200, kImagePackP1, kCharRecordsP1, kFighterRecordP1, 118, 0, FighterColours1},
    {600, kImagePackP2, kCharRecordsP2, kFighterRecordP2, 182, 0x20000, FighterColours2},
};

constexpr uint32_t kFighterColourVariant = 6580;  // 16-bit

void RegisterPlayerChar(int player, uint32_t n, uint32_t address, int32_t width, int32_t height, uint32_t flag) {
  Chr_Register(n, address, width, height, flag);
  if (g_halfWidth[player] && n < kCharCount) {
    CharInfoEntry[n].size = (CharInfoEntry[n].size & 0xFFFF0000u) | HalfClass(width);
  }
}

void SetupPlayer(int player) {
  const PlayerChars& p = kPlayers[player];
  if (!g_FighterTexLoaded[player]) {
    // The character table is shared with the other sets: register again what the
    // records say.
    for (uint32_t i = 0; i < kPlayerCharCount; ++i) {
      const uint32_t w0 = Ram32(p.records + 8 * i), w1 = Ram32(p.records + 8 * i + 4);
      RegisterPlayerChar(player, p.first + i, w0 & 0xFFFFFF, static_cast<int32_t>(w1 & 0xFFFF),
                         static_cast<int16_t>(w1 >> 16), w0 >> 31);
    }
    return;
  }
  const int32_t character = RamS16(p.fighter + kFighterCharacterId);
  const int32_t variant = RamS16(p.fighter + kFighterColourVariant);
  g_halfWidth[player] = g_CharacterDetail < 2;  // as Img_UploadFighterImage converts the widths
  uint32_t address = kPlayerCharAddress;
  uint32_t at = p.pack;
  // The pack may use the buffer up to the character records.
  const uint32_t limit = p.records;
  bool ended = false;
  uint32_t n = p.first;
  for (; n < p.first + kPlayerCharCount; ++n) {
    if (at + kBmpHeader > limit) break;
    const int32_t width = RdS16(WorkRam + at + 18);
    if (width <= 0) {
      ended = true;
      break;
    }
    const int32_t height = RdS16(WorkRam + at + 22);
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height < 0 ? 0 : height) * 3;
    if (height < 0 || at + kBmpHeader + pixelBytes > limit) break;
    const uint32_t flag = Img_UploadFighterImage(address + p.uploadOffset, width, height, WorkRam + at + kBmpHeader,
                                                 0, 0, p.colourBase) != 0;
    const uint32_t record = p.records + 8 * (n - p.first);
    SetRam32(record, (flag << 31) + address);
    SetRam32(record + 4, (uint32_t(height) << 16) + uint32_t(width));
    RegisterPlayerChar(player, n, address, width, height, flag);
    // (Within the pack's room an image has fewer than 65528 texels, so the 16-bit
    // mask never cuts the advance.)
    address += (uint32_t(width) * uint32_t(height) + 7u) & 0xFFF8u;
    at += kBmpHeader + static_cast<uint32_t>(pixelBytes);
    for (int skip = 0; skip < 2 && at < limit && WorkRam[at] != 'B'; ++skip) ++at;
  }
  if (ended && at + kPaletteBlockOffset + kPaletteBlockBytes <= limit) {
    std::memcpy(p.palette, WorkRam + at + kPaletteBlockOffset, kPaletteBlockBytes);
  } else if (!ended) {
    plat::logf("fighter-chars", "player=%d pack without its end at 0x%X", player + 1, at);
  }
  if (g_ModelSet == 1) {
    const int32_t block = (variant != 0 ? 9 : 0) + ((character % 9) + 9) % 9;
    std::memcpy(p.palette, content::arena::g_OriginalPalettes->blocks[block], kOriginalPaletteBytes);
  }
  for (; n < p.first + kPlayerCharCount; ++n) {
    const uint32_t record = p.records + 8 * (n - p.first);
    SetRam32(record, 0x80000000u + kPlayerCharAddress);
    SetRam32(record + 4, kPlaceholderSize);
    RegisterPlayerChar(player, n, kPlayerCharAddress, 4, 4, 1);
  }
  g_FighterTexLoaded[player] = 0;
}

}  // namespace

// --- Registration --------------------------------------------------------------------------------

void Chr_Register(uint32_t n, uint32_t address, int32_t width, int32_t height, uint32_t routineFlag) {
  if (n >= kCharCount) {
    plat::logf("char-register", "refused number=%u", n);
    return;
  }
  const uint32_t sizeWord = ((static_cast<uint32_t>(width / 8) & 0x3F) << 8) | (static_cast<uint32_t>(height) & 0xFF);
  SetRam32(kCharTable + 4 * n, (sizeWord << 16) | ((address / 8) & 0xFFFF));
  CharInfoEntry[n].size = FullClass(width) | (FullClass(height) << 16);
  CharInfoEntry[n].routineFlag = routineFlag;
}

void Chr_SetChar() {
  Chr_Register(Cpu.r[4], Cpu.r[5], static_cast<int32_t>(Cpu.r[6]), static_cast<int32_t>(Cpu.r[7]), 1);
}

void Chr_SetCharOpaque() {
  Chr_Register(Cpu.r[4], Cpu.r[5], static_cast<int32_t>(Cpu.r[6]), static_cast<int32_t>(Cpu.r[7]), 0);
}

void Chr_ReadListEntry() {
  const uint32_t word = Rd32(Ptr(Cpu.r[8]));
  Cpu.r[4] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word >> 16)));
  Cpu.r[6] = (word >> 8) & 0xFF;
  Cpu.r[7] = word & 0xFF;
  Cpu.r[8] += 2;
}

// --- Character sets ----------------------------------------------------------------------------------

void Chr_LoadTextureTable() {
  Ld_LoadCommonTexture();
  Ld_LoadSpriteTable();
  WritePalette(kTexturePalette, CharPalettes[kPalT1]);
  WritePalette(kTexturePalette + 0x20, CharPalettes[kPalT2]);
  ListEntry e;
  for (uint32_t i = 0; ReadEntry(i, &e); ++i) {
    Spr_ConvertChar(e.address, e.width, e.height, kTextureBase);
    Chr_Register(static_cast<uint32_t>(e.number), e.address, e.width, e.height, 1);
  }
  Pcov_CharsLoadedHook();
}

void Chr_SetupStage() {
  const uint32_t s = Ram32(wram::kStageIndex) & 15;
  // Stages 10-15 have no palettes: the colour RAM keeps what it holds.
  if (s < kStagePaletteRows) {
    WritePalette(kStagePaletteA, CharPalettes[StagePaletteA[s]]);
    WritePalette(kStagePaletteB, CharPalettes[StagePaletteB[s]]);
  }
  ListEntry e;
  for (uint32_t i = 0; ReadEntry(i, &e); ++i) {
    const uint32_t count = i + 1;
    const uint32_t n = static_cast<uint32_t>(e.number);
    if (count <= 46) {
      Spr_ConvertChar(e.address, e.width, e.height, kTextureBase);
      Chr_Register(n, e.address, e.width, e.height, 1);
    } else {
      Spr_ConvertCharHalf(e.address, e.width, e.height, count <= 55 ? kStageBaseA : kStageBaseB);
      Chr_Register(n, e.address, e.width >> 1, e.height >> 1, 1);
    }
  }
}

void Chr_SetupPlayer1() { SetupPlayer(0); }
void Chr_SetupPlayer2() { SetupPlayer(1); }

void Chr_RecolorCharacters16to46() {
  for (uint32_t k = 0; k < 16; ++k) ConWr16(ColorRam + kSilhouettePalette + 2 * k, kSilhouetteColour);
  for (uint32_t n = 16; n <= 46; ++n) {
    const uint32_t e = CharTableEntry(n);
    const uint32_t size = e >> 16;
    Spr_ConvertChar((e & 0xFFFF) * 8, static_cast<int32_t>(((size >> 8) & 0x3F) * 8),
                    static_cast<int32_t>(size & 0xFF), static_cast<int32_t>(kSilhouettePalette));
  }
}

void Chr_ResetForTests() {
  std::memset(CharInfoEntry, 0, sizeof CharInfoEntry);
  g_halfWidth[0] = g_halfWidth[1] = false;
}

}  // namespace arena
