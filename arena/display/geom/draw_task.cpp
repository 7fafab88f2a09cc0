// The frame draw task and its passes over the floor list and the depth buckets.
#include "arena/display/geom/draw_task.h"

#include <cstdio>
#include <cstring>

#include "arena/display/geom/geometry.h"
#include "arena/display/planes/scl.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "arena/data/texels.h"
#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/sprites/sprites.h"
#include "arena/shell/input.h"

namespace arena {

// The game flow's two entries (selectSprites, hudList) are filled in at start-up.
DrawTaskCalls DrawTaskCallTable = {
    &Spr_BeginIfPending, nullptr,                &Gfx_DrawFlatFace, &Gfx_DrawTexturedFaceA,
    &Gfx_DrawTexturedFaceB, &Gfx_DrawFloorTextured, &Gfx_DrawFloorFlat, &Spr_DrawSpriteCommand,
    nullptr,             &Spr_EndFrame,          &Pad_Update,
};
const DrawTaskCalls* g_DrawTaskCalls = &DrawTaskCallTable;

uint32_t DrawTaskWork[kDrawTaskWorkBytes / 4];

namespace {

// In the 16-byte units of the table's low half, so a second-bank texel address moves up by 0x4000
// x 16 = 0x40000 bytes.
constexpr uint32_t kSecondBankUnit = 0x4000;
constexpr uint32_t kSecondBankColour = 64;

// One textured or flat record of `list` through the face entries; other kinds
// are skipped, and so is a character number past the character table.
void drawRecord(const DrawListState& list, uint8_t* rec) {
  const uint16_t kind = Rd16(rec + draw_record::kKind);
  // A flat face sets the colour and the corners alone; drawModel leaves the texture fields of such
  // a record unwritten, so they must not be read here.
  if (kind == kRecordFlat) {
    FaceParams.colour = Rd16(rec + draw_record::kColour);
    FaceCorners = reinterpret_cast<const ScreenCorner*>(rec + draw_record::kCorners);
    g_DrawTaskCalls->flatFace();
    return;
  }
  if (kind != kRecordTextured) return;

  uint32_t colour = Rd16(rec + draw_record::kColour);
  const uint32_t character = Rd16(rec + draw_record::kCharacter);
  // List B's faces always use the second bank; list A's when their texture
  // select asks for it, and then with the colour offset of the second player.
  const bool secondBank = list.list == 1 || Rd16(rec + draw_record::kTextureSelect) == kSecondBank;
  // Second-bank characters are numbered from 0 in the record: character 10 becomes entry 410, and
  // character 600 becomes 1000, which the bound below rejects before the table is read.
  const uint32_t info = secondBank ? kSecondBankFirst + character : character;
  if (info >= kCharTableEntries) return;
  uint32_t entry = Ram32(wram::kCharTable + 4 * info);
  if (secondBank) {
    entry += kSecondBankUnit;
    // 118, the colour base of list A, plus 64 gives 182, the base of list B, so both lists'
    // second-bank faces share one colour range.
    if (list.list == 0) colour += kSecondBankColour;
  }
  FaceParams.mode = rec[draw_record::kMode];
  FaceParams.colour = colour;
  FaceParams.size = CharInfoEntry[info].size;
  // The mask also strips the size word: its bits land at bit 20 and above after the
  // multiplication. A low half of 0x1234 gives offset 0x12340, or 0x52340 in the second bank.
  FaceParams.texels = TexelMemory + ((entry * 16) & 0xFFFFF);
  FaceParams.transparent = CharInfoEntry[info].routineFlag;
  FaceCorners = reinterpret_cast<const ScreenCorner*>(rec + draw_record::kCorners);
  if (list.list == 0) {
    g_DrawTaskCalls->texturedFaceA();
  } else {
    g_DrawTaskCalls->texturedFaceB();
  }
}

// Sub-list k of `list` from its last entry to its first, then emptied.
void walkSubList(const DrawListState& list, int k) {
  // byteCount counts bytes, two for each row number. A count of 6 visits rows[2], rows[1] and
  // rows[0], so the face inserted last is painted first.
  DepthSubList& sub = DepthBuckets.lists[list.list][k];
  uint32_t count = sub.byteCount;
  if (count > kSubListFull) count = kSubListFull;
  for (uint32_t at = count & ~1u; at >= 2; at -= 2) {
    const uint32_t row = sub.rows[at / 2 - 1];
    if (row >= list.rowRoom) continue;
    drawRecord(list, Ptr(Ram32(list.rows + row * draw_row::kSize + draw_row::kRecord)));
  }
  sub.byteCount = 0;
}

// Rewinds the list without touching its records or rows. The floor pass depends on this: FloorList
// entries name rows of list A, and they must still be readable when the floor is painted after
// list A's buckets.
void resetList(const DrawListState& list) {
  SetRam32(list.nextFree, Addr(RamPtr(list.records)));
  SetRam32(list.rowCount, 0);
}

void bucketPass(bool withA, bool withB) {
  const uint32_t interest = (withA ? kMaskBytesA : 0) | (withB ? kMaskBytesB : 0);
  for (int w = 0; w < kDepthMaskWords; ++w) {
    const uint32_t mask = DepthBuckets.masks[w];
    if ((mask & interest) == 0) continue;
    // Each mask word covers two neighbouring slices for both lists. Slice 0 lies at the far limit,
    // so rising k paints from far to near.
    for (int k = 2 * w; k <= 2 * w + 1; ++k) {
      if (withA && ((mask >> DepthMaskShift(0, k)) & 0xFF) != 0) walkSubList(DrawListA, k);
      if (withB && ((mask >> DepthMaskShift(1, k)) & 0xFF) != 0) walkSubList(DrawListB, k);
    }
    // Clears only the bytes of the lists just walked; after a pass over A alone, the bytes of B
    // must survive for the pass that follows.
    DepthBuckets.masks[w] &= ~interest;
  }
  if (withA) resetList(DrawListA);
  if (withB) resetList(DrawListB);
}

uint32_t mainMode() { return Ram32(wram::kMainMode); }

bool offRing(uint32_t word) { return RamS32(word) > 0; }

}  // namespace

void Draw_FramePrologue() {
  // The finished text takes 38 characters and the terminator, so 48 bytes are enough.
  char line[48];
  std::snprintf(line, sizeof line, "MAIN_MODE %08x  SUB_MODE %08x\n", mainMode(), Ram32(wram::kSubMode));
  App_DebugPrint(line);
}

void Draw_FloorPass() {
  if (mainMode() == kMainModeReplayScene) {
    SetRam16(wram::kFloorList, 0);
    return;
  }
  if (Ram16(wram::kFloorList) == 0) return;
  if (g_StageTexOff != 0) {
    Cpu.r[4] = mainMode() == kMainModeEnding ? 1u : static_cast<uint32_t>(g_FloorStage);
    g_DrawTaskCalls->floorFlat();
  } else {
    g_DrawTaskCalls->floorTextured();
  }
}

void Draw_BucketPassBoth() { bucketPass(true, true); }
void Draw_BucketPassA() { bucketPass(true, false); }
void Draw_BucketPassB() { bucketPass(false, true); }

void Draw_FlatPass() {
  // The first halfword of the FloorList is the byte count and the row numbers follow it, so a
  // count of 4 reads offsets 4 and then 2.
  uint32_t count = Ram16(wram::kFloorList);
  if (count > 2 * kFloorListRoom) count = 2 * kFloorListRoom;
  for (uint32_t at = count & ~1u; at >= 2; at -= 2) {
    const uint32_t row = Ram16(wram::kFloorList + at);
    if (row >= kRowRoomA) continue;
    uint8_t* s = Ptr(Ram32(wram::kRowsA + row * draw_row::kSize + draw_row::kRecord));
    // Read before the record is turned into a sprite command, because the 32-bit write below
    // replaces this halfword. The record can't serve as a face afterwards.
    const uint32_t character = Rd16(s + draw_record::kCharacter);
    if (character >= kCharTableEntries) continue;
    Wr16(s, static_cast<uint16_t>(((Rd16(s + draw_record::kMode) & 3) * 16) | 2));
    Wr32(s + draw_record::kCharacter, Ram32(wram::kCharTable + 4 * character));
    g_DrawTaskCalls->spriteCommand(s);
  }
  SetRam16(wram::kFloorList, 0);
}

void Draw_FrameEpilogue() {
  g_DrawTaskCalls->hudList();
  g_DrawTaskCalls->endFrame();
  // Takes back the r14 that Draw_FrameTask pushed, so the two must stay paired. It comes after
  // hudList, which still needs r14 to point to the work area.
  Cpu.r[14] = Cpu_Pop();
}

void Draw_FrameTask() {
  Draw_FramePrologue();
  Cpu_Push(Cpu.r[14]);
  Cpu.r[14] = Addr(DrawTaskWork);
  g_DrawTaskCalls->beginIfPending();
  g_DrawTaskCalls->selectSprites();

  if (Ram8(wram::kScreen2D) != 0) {
    Draw_BucketPassBoth();
    Draw_FlatPass();
  } else {
    // The order selector only matters when both fighters are off the ring or neither is; with
    // exactly one off, the floor goes between the two lists and that fighter's list is painted
    // last, over it.
    const bool off1 = offRing(wram::kRingEdgeP1);
    const bool off2 = offRing(wram::kRingEdgeP2);
    const int8_t order = RamS8(wram::kListOrder);
    auto lists = [order](bool floorFirst) {
      if (floorFirst) Draw_FloorPass();
      if (order == 0) {
        Draw_BucketPassBoth();
      } else if (order == 1) {
        Draw_BucketPassA();
        Draw_BucketPassB();
      } else {
        Draw_BucketPassB();
        Draw_BucketPassA();
      }
      if (!floorFirst) Draw_FloorPass();
    };
    if (off1 && off2) {
      lists(true);
    } else if (off1) {
      Draw_BucketPassB();
      Draw_FloorPass();
      Draw_BucketPassA();
    } else if (off2) {
      Draw_BucketPassA();
      Draw_FloorPass();
      Draw_BucketPassB();
    } else {
      lists(false);
    }
  }
  Draw_FrameEpilogue();
}

void Draw_CountFrame() {
  Cpu_Push(Cpu.r[14]);
  g_DrawTaskCalls->padUpdate();
  SetRam32(wram::kGameFrameCounter, Ram32(wram::kGameFrameCounter) + 1);
  Cpu.r[14] = Cpu_Pop();
}

void Draw_EndFrame() { g_DrawTaskCalls->endFrame(); }

void Draw_EmptyHook() {
  Cpu_Push(Cpu.r[11]);
  Cpu.r[11] = Cpu_Pop();
}

void Draw_Init2D() {
  for (int r = 8; r <= 14; ++r) Cpu_Push(Cpu.r[r]);
  Chr_LoadTextureTable();
  Draw_CopyCommandTemplates();
  // Pops in the reverse order of the pushes, since the stack returns the last value first; any
  // other order would swap registers.
  for (int r = 14; r >= 8; --r) Cpu.r[r] = Cpu_Pop();
}

void Draw_ResetForTests() {
  std::memset(DrawTaskWork, 0, sizeof DrawTaskWork);
  g_DrawTaskCalls = &DrawTaskCallTable;
}

}  // namespace arena
