/*
 * Tracks which fighter's data sits in each player's motion, model and texture buffers, and builds
 * the address tables the game side reads. Ld_SetFighterSlots moves the current slots to the
 * previous ones; the update routines then compare both sets and copy, swap or load. It must run
 * once per change, before the updates: a repeated call makes previous equal current, and motions
 * and models would then count as already loaded. The Fdat_ routines point fighter records and
 * character pointers into native tables that follow the content tables.
 */
#include "arena/data/fdata.h"

#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/workram_map.h"
#include "arena/data/loaders.h"
#include "content/arena/tables.h"

namespace arena {

// Current and previous start with different values, so a comparison finds no match and nothing
// passes for loaded.
FighterSlotsRecord FighterSlots = {{-1, -1, -1, -1}, {-2, -2, -2, -2}};
uint32_t g_FighterTexLoaded[2] = {0, 0};
// Goes up by one for each of the three reloads, so one model-set change adds 3.
uint32_t g_ReloadCount = 0;

namespace {

constexpr int kSlots = content::arena::kModelSlotCount;
constexpr int kJoints = content::arena::kJointCount;
// One word more than the longest list, for the end marker.
constexpr int kListWords = content::arena::kPartListMax + 1;
constexpr int kWinFrames = content::arena::kWinFrames;

// The native part lists of each player (model addresses in the player's model
// buffer, -1 at the end), the part-list tables (16 list addresses per slot) and
// the per-character tables (32 list addresses per slot).
struct NativeTables {
  uint32_t lists[kSlots][kJoints][kListWords];
  uint32_t table[kSlots][kJoints];
  uint32_t winLists[kSlots][kWinFrames][kListWords];
  uint32_t winTable[kSlots][kWinFrames];
  uint32_t charTable[kSlots];
};
// The game side holds addresses inside this array, so it has to stay in static storage.
NativeTables g_native[2];
const content::arena::PartListTable* g_builtParts = nullptr;
const content::arena::WinPartSetTable* g_builtWins = nullptr;
// Needed besides the two pointers, because null content tables are a valid state that can also
// have been built.
bool g_built = false;

// Kept entries are packed together, so n can fall behind i. Offsets 0, one past the buffer, and
// 0x400 give base, base + 0x400, end marker.
void fillList(uint32_t* words, const content::arena::PartListDesc& d, int player) {
  uint32_t base = Addr(ModelBuffer(player));
  int n = 0;
  for (int i = 0; i < d.count && i < content::arena::kPartListMax; ++i) {
    if (d.offsets[i] >= kModelBufferBytes) continue;  // not in the buffer: left out
    words[n++] = base + d.offsets[i];
  }
  words[n] = 0xFFFFFFFFu;
}

// Builds the native tables from the current content tables when they changed.
void ensureTables() {
  const content::arena::PartListTable* parts = content::arena::g_PartLists;
  const content::arena::WinPartSetTable* wins = content::arena::g_WinPartSets;
  // Compares table pointers only: content edited in place under the same pointer does not cause a
  // rebuild.
  if (g_built && parts == g_builtParts && wins == g_builtWins) return;
  for (int p = 0; p < 2; ++p) {
    NativeTables& t = g_native[p];
    std::memset(&t, 0, sizeof t);
    for (int s = 0; s < kSlots; ++s) {
      for (int j = 0; j < kJoints; ++j) {
        if (parts) {
          fillList(t.lists[s][j], parts->slots[s][j], p);
        } else {
          // Without content the list is just an end marker, so its table entry still points at a
          // valid, empty list.
          t.lists[s][j][0] = 0xFFFFFFFFu;
        }
        t.table[s][j] = Addr(t.lists[s][j]);
      }
      const content::arena::WinPartSet* w = wins ? wins->slots[s] : nullptr;
      // A slot without a win set keeps the 0 from the memset as its character table address.
      if (!w) continue;
      for (int f = 0; f < kWinFrames; ++f) {
        fillList(t.winLists[s][f], w->frames[f], p);
        t.winTable[s][f] = Addr(t.winLists[s][f]);
      }
      t.charTable[s] = Addr(t.winTable[s]);
    }
  }
  g_builtParts = parts;
  g_builtWins = wins;
  g_built = true;
}

// --- Updates -----------------------------------------------------------------------------------

struct BufferKind {
  void (*load)(int player);
  void (*copyP2toP1)();
  void (*copyP1toP2)();
  void (*swap)();
};

// Bits 1 and 2 mean player 1 or 2 keeps its slot; 4 means player 1 now wants what player 2 had,
// and 8 the reverse. Previous (3, 5) and current (5, 3) give 12; current (5, 5) gives 2 + 4 = 6.
uint32_t compareBits(int index1, int index2) {
  int32_t p1 = FighterSlots.current[index1], p2 = FighterSlots.current[index2];
  int32_t P1 = FighterSlots.previous[index1], P2 = FighterSlots.previous[index2];
  uint32_t bits = 0;
  if (P1 == p1) bits |= 1;
  if (P2 == p2) bits |= 2;
  if (p1 == P2) bits |= 4;
  if (P1 == p2) bits |= 8;
  return bits;
}

// Brings both players' buffers of one kind to their current slots. A copy reads
// the other player's former data, so copies go before loads: player 2 taking
// player 1's former fighter is copied before player 1's new file is loaded.
void update(uint32_t bits, const BufferKind& k) {
  if ((bits & 3) == 3) return;
  // Both players trade places. Two copies in a row would not do, since the first overwrites the
  // source of the second.
  if (bits == 12) {
    k.swap();
    return;
  }
  bool p1Changes = !(bits & 1), p2Changes = !(bits & 2);
  // At most one of the two copies runs, as the case for both is the swap above. Previous (3, 5)
  // and current (7, 3) give 8: player 1's buffer is copied to player 2, then slot 7 is loaded for
  // player 1.
  if (p1Changes && (bits & 4)) k.copyP2toP1();
  if (p2Changes && (bits & 8)) k.copyP1toP2();
  if (p1Changes && !(bits & 4)) k.load(0);
  if (p2Changes && !(bits & 8)) k.load(1);
}

void loadMotion(int player) {
  if (player) {
    Ld_LoadMotionP2(FighterSlots.current[kSlotMotionP2]);
  } else {
    Ld_LoadMotionP1(FighterSlots.current[kSlotMotionP1]);
  }
}
void loadModel(int player) {
  if (player) {
    Ld_LoadModelP2(FighterSlots.current[kSlotModelP2]);
  } else {
    Ld_LoadModelP1(FighterSlots.current[kSlotModelP1]);
  }
}
// Textures have no slots of their own and follow the model slots.
void loadTexture(int player) {
  if (player) {
    Ld_LoadTexP2(FighterSlots.current[kSlotModelP2]);
  } else {
    Ld_LoadTexP1(FighterSlots.current[kSlotModelP1]);
  }
}

// Ld_SwapBlocks takes its arguments from the emulated registers, so r4 to r6 are overwritten here.
void swapBlocks(uint8_t* a, uint8_t* b, uint32_t bytes) {
  Cpu.r[4] = Addr(a);
  Cpu.r[5] = Addr(b);
  Cpu.r[6] = bytes;
  Ld_SwapBlocks();
}

}  // namespace

void Ld_SetFighterSlots(int32_t character1, int32_t variant1, int32_t character2, int32_t variant2) {
  for (int i = 0; i < 4; ++i) FighterSlots.previous[i] = FighterSlots.current[i];
  FighterSlots.current[kSlotMotionP1] = character1;
  FighterSlots.current[kSlotMotionP2] = character2;
  // A negative variant selects the model nine slots higher: character 2 with variant -1 uses slot
  // 11. The motion slot ignores the variant.
  FighterSlots.current[kSlotModelP1] = character1 + (variant1 < 0 ? 9 : 0);
  FighterSlots.current[kSlotModelP2] = character2 + (variant2 < 0 ? 9 : 0);
}

int32_t Ld_GetSlot(int index) { return index >= 0 && index < 4 ? FighterSlots.current[index] : -1; }

void Ld_ForgetFighterSlots() {
  for (int i = 0; i < 4; ++i) {
    FighterSlots.current[i] = -1;
    FighterSlots.previous[i] = -2;
  }
}

// The previous slots are left alone, so the next comparison is still against those saved by
// Ld_SetFighterSlots.
void Ld_SetModelSlots(int32_t modelSlot1, int32_t modelSlot2) {
  FighterSlots.current[kSlotModelP1] = modelSlot1;
  FighterSlots.current[kSlotModelP2] = modelSlot2;
}

uint32_t Ld_CompareMotionSlots() { return compareBits(kSlotMotionP1, kSlotMotionP2); }
uint32_t Ld_CompareModelSlots() { return compareBits(kSlotModelP1, kSlotModelP2); }

void Ld_UpdateMotions() {
  update(Ld_CompareMotionSlots(), {loadMotion, Ld_CopyMotionP2toP1, Ld_CopyMotionP1toP2, Ld_SwapMotions});
}

void Ld_UpdateModels() {
  update(Ld_CompareModelSlots(), {loadModel, Ld_CopyModelP2toP1, Ld_CopyModelP1toP2, Ld_SwapModels});
}

void Ld_UpdateTextures() {
  // Only the ending reuses textures already in the buffers; in other modes both are loaded anew,
  // even if the slots did not change.
  if (Ram32(wram::kMainMode) == mainmode::kEnding) {
    update(Ld_CompareModelSlots(), {loadTexture, Ld_CopyTextureP2toP1, Ld_CopyTextureP1toP2, Ld_SwapTextures});
    return;
  }
  loadTexture(0);
  loadTexture(1);
}

void Ld_LoadFDataBoth() {
  Ld_LoadFData(FighterSlots.current[kSlotModelP1], FDataBuffer(0));
  Ld_LoadFData(FighterSlots.current[kSlotModelP2], FDataBuffer(1));
}

// Loads without comparing: the slots are the same after a model-set change, so Ld_UpdateModels
// could skip the load.
void Ld_ReloadModelsForSet() {
  loadModel(0);
  loadModel(1);
  ++g_ReloadCount;
}

void Ld_ReloadTexturesForSet() {
  loadTexture(0);
  loadTexture(1);
  ++g_ReloadCount;
}

void Ld_ReloadFDataForSet() {
  Ld_LoadFDataBoth();
  ++g_ReloadCount;
}

// The destination comes first, and buffer 0 belongs to player 1.
void Ld_CopyModelP2toP1() { Cpu_DmaCopy(ModelBuffer(0), ModelBuffer(1), kModelBufferBytes); }
void Ld_CopyModelP1toP2() { Cpu_DmaCopy(ModelBuffer(1), ModelBuffer(0), kModelBufferBytes); }
void Ld_SwapModels() { swapBlocks(ModelBuffer(0), ModelBuffer(1), kModelBufferBytes); }
void Ld_CopyMotionP2toP1() { Cpu_DmaCopy(MotionBuffer(0), MotionBuffer(1), kMotionBufferBytes); }
void Ld_CopyMotionP1toP2() { Cpu_DmaCopy(MotionBuffer(1), MotionBuffer(0), kMotionBufferBytes); }
void Ld_SwapMotions() { swapBlocks(MotionBuffer(0), MotionBuffer(1), kMotionBufferBytes); }
void Ld_CopyTextureP2toP1() { Cpu_DmaCopy(TextureBuffer(0), TextureBuffer(1), kTextureBufferBytes); }
void Ld_CopyTextureP1toP2() { Cpu_DmaCopy(TextureBuffer(1), TextureBuffer(0), kTextureBufferBytes); }
void Ld_SwapTextures() { swapBlocks(TextureBuffer(0), TextureBuffer(1), kTextureBufferBytes); }

void Ld_SwapBlocks() {
  uint8_t* a = Ptr(Cpu.r[4]);
  uint8_t* b = Ptr(Cpu.r[5]);
  // r6 counts bytes; a remainder below four is not swapped.
  uint32_t words = Cpu.r[6] / 4;
  for (uint32_t i = 0; i < words; ++i) {
    uint32_t x = Rd32(a + 4 * i);
    Wr32(a + 4 * i, Rd32(b + 4 * i));
    Wr32(b + 4 * i, x);
  }
}

// --- Motion layout ----------------------------------------------------------------------------

void Ld_AssignLayout(uint8_t* table, const void* list, uint32_t base) {
  const auto* pairs = static_cast<const content::arena::LayoutPair*>(list);
  uint32_t address = base;
  for (int i = 0; pairs && pairs[i].slot != -1; ++i) {
    uint32_t slot = static_cast<uint32_t>(pairs[i].slot);
    // An entry with a slot outside the table is not stored, but its size still moves the address
    // on, so later blocks keep their places.
    if (slot < kMotionPointerCount) Wr32(table + 4 * slot, address);
    address += (static_cast<uint32_t>(pairs[i].size) + 3u) & ~3u;
  }
}

namespace {
// Both players write into the same pointer table, so for a slot used by both the last call counts.
// An unknown character id leaves the table unchanged.
void layoutPlayer(int player) {
  const content::arena::MotionLayoutTable* layouts = content::arena::g_MotionLayouts;
  if (!layouts) return;
  uint16_t id = Ram16((player ? kFighterRecordP2 : kFighterRecordP1) + kFighterCharacterId);
  if (id >= content::arena::kLayoutCharacterRoom) return;
  Ld_AssignLayout(MotionPointerTable(), layouts->perCharacter[id], Addr(MotionBuffer(player)));
}
}  // namespace

void Ld_LayoutCommon() {
  const content::arena::MotionLayoutTable* layouts = content::arena::g_MotionLayouts;
  if (layouts) Ld_AssignLayout(MotionPointerTable(), layouts->common, Addr(WorkRamLow));
}
void Ld_LayoutP1() { layoutPlayer(0); }
void Ld_LayoutP2() { layoutPlayer(1); }

// --- Part lists and per-character tables -----------------------------------------------------------

namespace {
// Expects the fighter record's address in r14. The slot index comes from the word 20 bytes into
// the record's body data; without body data nothing changes.
void setPartLists(int player) {
  ensureTables();
  uint8_t* record = Ptr(Cpu.r[14]);
  uint32_t body = Rd32(record + kFighterBodyData);
  if (!body) return;
  uint32_t index = Rd32(Ptr(body) + 20);
  if (player == 0) SetRam32(kSlotWordP1, index);
  if (index >= static_cast<uint32_t>(kSlots)) return;  // no such entry: the lists stay as they are
  for (int j = 0; j < kJoints; ++j) Wr32(record + kFighterPartLists + 4 * j, g_native[player].table[index][j]);
}

// Reads the slot word, which must have been stored before, for instance by the matching
// Fdat_FetchLoadedChar routine. A slot of -1 is huge as an unsigned number, fails the range check
// and gives a zero pointer.
void selectCharTable(int player) {
  ensureTables();
  uint32_t slot = Ram32(player ? kSlotWordP2 : kSlotWordP1);
  uint32_t value = slot < static_cast<uint32_t>(kSlots) ? g_native[player].charTable[slot] : 0;
  SetRam32(player ? kCharPointerP2 : kCharPointerP1, value);
}
}  // namespace

void Fdat_SetPartListsP1() { setPartLists(0); }
void Fdat_SetPartListsP2() { setPartLists(1); }
void Fdat_FetchLoadedCharP1() { SetRam32(kSlotWordP1, static_cast<uint32_t>(FighterSlots.current[kSlotModelP1])); }
void Fdat_FetchLoadedCharP2() { SetRam32(kSlotWordP2, static_cast<uint32_t>(FighterSlots.current[kSlotModelP2])); }
void Fdat_SelectCharTableP1() { selectCharTable(0); }
void Fdat_SelectCharTableP2() { selectCharTable(1); }

uint32_t Fdat_PartListAddress(int player, int slot, int joint) {
  ensureTables();
  if (player < 0 || player > 1 || slot < 0 || slot >= kSlots || joint < 0 || joint >= kJoints) return 0;
  return g_native[player].table[slot][joint];
}

// Returns 0 for arguments out of range and also for a slot that has no win set.
uint32_t Fdat_CharTableAddress(int player, int slot) {
  ensureTables();
  if (player < 0 || player > 1 || slot < 0 || slot >= kSlots) return 0;
  return g_native[player].charTable[slot];
}

void Fdat_ResetForTests() {
  Ld_ForgetFighterSlots();
  g_FighterTexLoaded[0] = g_FighterTexLoaded[1] = 0;
  g_ReloadCount = 0;
  // Forces a rebuild on the next use even when the content pointers are unchanged.
  g_built = false;
}

}  // namespace arena
