/*
 * Each landing is sorted by who was hit. If it is the player whose number is the play kind minus
 * one, only a flag is set; otherwise the attacker's state, move number, attack set and level pick
 * a counter in the play record. The two average times are then refreshed from the play time,
 * whichever side was hit.
 */
#include "arena/judge/play_records.h"

#include <algorithm>
#include <iterator>

#include "arena/fighters/record.h"
#include "arena/judge/hit_tables.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace {

// Saturates instead of wrapping: 124 becomes 125, 125 becomes 126, and 126 stays. Wrapping to 0
// would lose the count and stop the averages that divide by it.
void countUp(uint8_t* rec, uint32_t offset) {
  const uint8_t v = rec[offset];
  rec[offset] = v >= prec::kSaturation - 1 ? prec::kSaturation : static_cast<uint8_t>(v + 1);
}

template <size_t N>
bool inList(const uint16_t (&list)[N], uint32_t move) {
  return std::find(std::begin(list), std::end(list), move) != std::end(list);
}

}  // namespace

void UpdateRecords(int hitPlayer) {
  uint8_t* rec = PlayRecord();
  // Reads the watched-hit flag of the previous call, so it must run before the next line clears
  // it.
  if (!(rec[prec::kFlags] & prec::kFlagWatchedHit)) rec[prec::kFlags] &= static_cast<uint8_t>(~prec::kFlagRun);
  rec[prec::kFlags] &= static_cast<uint8_t>(~prec::kFlagWatchedHit);

  // A play kind of 0 gives -1, which matches neither player, so landings of both sides are
  // counted.
  const int watched = RamS8(wram::kPlayKind) - 1;
  if (hitPlayer == watched) {
    rec[prec::kFlags] |= prec::kFlagWatchedHit;
  } else {
    const uint8_t* a = hitPlayer == 0 ? FighterP2() : FighterP1();
    const uint32_t move = MoveNumber(a);
    if (MoveState(a) & fgt::kStNoContact) {
      countUp(rec, prec::kRiseHits);
    } else if (inList(PlayRecGrabMoves, move)) {
      countUp(rec, prec::kGrabCount);
    } else if (move == kPlayRecMove510) {
      countUp(rec, prec::kMove510);
    } else if (inList(PlayRecSpecialMoves, move)) {
      countUp(rec, prec::kSpecialHits);
    } else {
      uint32_t f = 0;
      const uint8_t part = F8(a, fgt::kAttackSet);
      if (part == 1 || part == 2) f |= 1;
      if (part >= 3 && part <= 6) f |= 4;
      if (F8(a, fgt::kAttackLevel) <= 2) f |= 0x10000;
      // Only parts 3 to 6 at level 0 to 2 give this value. The fifth such landing in a row sets
      // the run flag. Moves taken by the branches above neither lengthen nor reset the run.
      if (f == 0x10004) {
        countUp(rec, prec::kLowHits);
        rec[prec::kRunFlags] |= prec::kRunLastLow;
        countUp(rec, prec::kRunLength);
        if (rec[prec::kRunLength] > 4) rec[prec::kFlags] |= prec::kFlagRun;
      } else {
        rec[prec::kRunLength] = 0;
        rec[prec::kRunFlags] &= static_cast<uint8_t>(~prec::kRunLastLow);
      }
    }
  }

  const int32_t playTime = RamS32(wram::kPlayTime);
  if (rec[prec::kRiseHits] != 0) Wr32(rec + prec::kHitTime, static_cast<uint32_t>(playTime / rec[prec::kRiseHits]));
  if (rec[prec::kGrabCount] != 0) Wr32(rec + prec::kGrabTime, static_cast<uint32_t>(playTime / rec[prec::kGrabCount]));
}

void Judge_UpdateRecords() { UpdateRecords(static_cast<int>(Cpu.r[0])); }

}  // namespace arena
