/*
 * Once a round has a result, one fighter per call is given its closing motion. Calls first try to
 * queue that motion until the fighter is free; a status bit then marks it as queued. Later calls
 * update the winner's head part list from the motion frame and hold the motion on its last frame.
 * Alternative part lists are built on demand from the content data and can replace the table
 * address in the player's side word.
 */
#include "arena/judge/round_end.h"

#include <algorithm>
#include <cstring>

#include "arena/data/fdata.h"
#include "arena/data/hooks.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "content/arena/win_alternates.h"

namespace arena {

namespace {

constexpr int kSlots = content::arena::kModelSlotCount;
constexpr int kFrames = content::arena::kWinFrames;
constexpr int kListWords = content::arena::kPartListMax + 1;

constexpr uint32_t kBusyStates = 0xC2009;
constexpr uint32_t kEndMotionQueued = 0x4000;
constexpr uint32_t kSecondWinMove = 0x200;
constexpr uint32_t kHeadReleased = 0x40000000;
constexpr int kWinSlot = 118;
constexpr uint32_t kPoseMove = 470;
constexpr uint32_t kPoseMoveVun = 867;
constexpr uint32_t kSubModeRoundEnd = 13;

// Native lists (model addresses in the player's model buffer, -1 at the end) and
// tables (one list address per 8 frames) of the alternative sets.
struct AlternateTables {
  uint32_t lists[kSlots][kFrames][kListWords];
  uint32_t table[kSlots][kFrames];
  bool present[kSlots];
};
// Each table holds addresses of lists in the same object, and a side word may keep the address of
// a table, so this storage must stay in place.
AlternateTables g_alternates[2];
const content::arena::WinPartSetTable* g_built = nullptr;

void ensureTables() {
  const content::arena::WinPartSetTable* source = content::arena::g_WinPartSetsAlternate;
  // Rebuilds only when the source changes. A null source never takes this exit, so the tables are
  // cleared again and every slot reads as absent.
  if (g_built == source && source) return;
  for (int p = 0; p < 2; ++p) {
    AlternateTables& t = g_alternates[p];
    std::memset(&t, 0, sizeof t);
    const uint32_t base = Addr(ModelBuffer(p));
    for (int s = 0; s < kSlots; ++s) {
      const content::arena::WinPartSet* w = source ? source->slots[s] : nullptr;
      if (!w) continue;
      t.present[s] = true;
      for (int f = 0; f < kFrames; ++f) {
        const content::arena::PartListDesc& d = w->frames[f];
        // Counts kept entries separately from i, so an offset beyond the model buffer leaves no
        // gap. The extra word in each list leaves room for the end mark.
        int n = 0;
        for (int i = 0; i < d.count && i < content::arena::kPartListMax; ++i)
          if (d.offsets[i] < kModelBufferBytes) t.lists[s][f][n++] = base + d.offsets[i];
        t.lists[s][f][n] = 0xFFFFFFFFu;
        t.table[s][f] = Addr(t.lists[s][f]);
      }
    }
  }
  g_built = source;
}

uint32_t sideTableWord(int player) { return player ? kCharPointerP2 : kCharPointerP1; }

uint8_t* headPieceOf(int player) {
  const uint32_t a = Ram32(player ? kHeadPieceHandleP2 : kHeadPieceHandleP1);
  return a ? Ptr(a) : RamPtr(player ? kHeadPieceP2 : kHeadPieceP1);
}

}  // namespace

uint32_t RoundEndAlternateTable(int player, int character, int variant) {
  if (character < 0 || character >= content::arena::kCharacterCount) return 0;
  ensureTables();
  // Slots come in two halves: variant 0 uses the character number itself, any other variant the
  // same place in the second half.
  const int slot = character + (variant != 0 ? content::arena::kCharacterCount : 0);
  const AlternateTables& t = g_alternates[player & 1];
  return t.present[slot] ? Addr(t.table[slot]) : 0;
}

// Makes the next lookup rebuild the tables even if the source pointer is unchanged.
void RoundEnd_ResetForTests() { g_built = nullptr; }

void Judge_QueueRoundEndMotions() {
  const int result = RamS8(wram::kRoundResult);
  if (result == 3) return;
  uint8_t* f = result == 1 ? FighterP1() : FighterP2();
  // A busy state counts only while a move is playing; with move number 0 the fighter is free.
  const bool busy = (MoveState(f) & kBusyStates) && MoveNumber(f) != 0;
  const bool winner = result == RamS8(wram::kRoundWinner);

  if (!(Status(f) & kEndMotionQueued)) {
    if (!winner) {
      // Set before the busy test, so the loser's stun is renewed on each call until its motion can
      // be queued. A busy winner is left untouched.
      SetStun(f, 900);
      if ((MoveState(f) & fgt::kStFalling) || busy) return;
      OrF32(f, fgt::kStatus, kEndMotionQueued);
      SetQueuedRequest(f, CharacterId(f) == 7 ? kPoseMoveVun : kPoseMove);
    } else {
      if (busy) return;
      SetStun(f, 0);
      // Slot 118 is used while the match goes on and 119 when it is over, and the status word
      // records which one.
      const int i = (Ram32(wram::kGameState) & wram::kGameStateMatchOver) ? 1 : 0;
      SetQueuedRequest(f, MoveSlot(f, kWinSlot + i));
      OrF32(f, fgt::kStatus, kEndMotionQueued | (i ? kSecondWinMove : 0));
    }
    return;
  }

  if (winner) {
    const int player = PlayerIndex(f) & 1;
    uint32_t table = Ram32(sideTableWord(player));
    if (table != 0) {
      const int character = CharacterId(f);
      const int variant = FS16(f, fgt::kColourVariant);
      const uint32_t alternate = RoundEndAlternateTable(player, character, variant);
      const bool released = (Rd32(headPieceOf(player) + head::kFlags) & kHeadReleased) != 0;
      bool write = true;
      if (character == 1) {
        // The ordinary table is written only while the head piece is off; with the
        // second model set, its table takes over for good at the first such frame.
        if (table != alternate) {
          write = released;
          if (released && g_ModelSet != 0 && alternate != 0) {
            table = alternate;
            SetRam32(sideTableWord(player), table);
          }
        }
      } else if (character == 7) {
        // Unlike character 1, this one writes its list on every frame and needs no second model
        // set; the release only swaps the table.
        if (released && alternate != 0) {
          table = alternate;
          SetRam32(sideTableWord(player), table);
        }
      }
      if (write) {
        // The table has one entry per 8 frames of the longest motion.
        const int index = std::clamp(MoveFrame(f) / 8, 0, kFrames - 1);
        SetF32(f, fgt::kHeadPartList, Rd32(Ptr(table) + 4u * static_cast<uint32_t>(index)));
      }
    }
  }

  // Applies to winner and loser alike. Stepping back to the last frame keeps the pose, and the
  // timer is touched only in the round-end sub-mode.
  if (MoveFrame(f) >= MoveLength(f)) {
    if (Ram32(wram::kSubMode) == kSubModeRoundEnd) SetRam32(wram::kSubStateTimer, 0xFFFFFFFFu);
    SetMoveFrame(f, MoveLength(f) - 1);
  }
}

}  // namespace arena
