// The ranking of the 15 fastest one-player games: the records in the save
// record, the name entry on the letter ring after a game (main modes 14 and 15,
// the ring turned by task row 11) and the ranking display of three pages that
// follows the ending in the attract sequence (main modes 32 and 33).
// Built in ranking.cpp; the default ranking of a fresh save record in
// ranking_reset.cpp.
#pragma once

#include <cstdint>

#include "arena/data/save.h"

namespace arena {

// One record of the save record's table (12 bytes, little-endian, best first).
struct RankRecord {
  int16_t stages;
  int16_t character;
  int32_t time;  // hundredths of a second
  char name[4];
};
static_assert(sizeof(RankRecord) == 12);
constexpr int kRankRecords = 15;
// The 15 records inside SaveRecord().
inline RankRecord* RankTable() { return reinterpret_cast<RankRecord*>(SaveRecord() + kSaveRanking); }

// The letter index of each ring slot (slot = angle / 2048).
extern const uint8_t RankRingSlots[32];
// Default initials, the forbidden words and their replacements.
extern const char RankDefaultNames[kRankRecords][4];
extern const char RankForbiddenWords[6][4];
extern const char RankReplacementNames[8][4];

void Rank_ResetRecords();
void Rank_ClearEntryFlags();
void Rank_EntryEnter();    // 14
void Rank_EntryRun();      // 15
void Rank_DisplayEnter();  // 32
void Rank_DisplayRun();    // 33
// r4 unused: inserts g_RankEntryTime (sets the insertion place and the page).
void Rank_InsertRecord();
void Rank_NameEntryStart();
void Rank_NameEntryStep();
void Rank_NameEntryPress();
void Rank_NameEntryEnd();
void Rank_FilterName();
void Rank_EntryFinish();
// Task row 11: the first frame sets the ring up and becomes Rank_RingTask.
void Rank_TaskEntry();
void Rank_RingTaskInit();
void Rank_RingTask();
// The ring's next slot boundary in the direction of the speed.
int32_t Rank_RingTarget(int32_t angle, int32_t speed);

// The ring task's record fields (offsets from the task record).
namespace ringrec {
constexpr uint32_t kPressed = 12, kPressedPrev = 16, kHeld = 20, kHeldPrev = 24;
constexpr uint32_t kDepth = 32, kHeight = 44, kDepthScale = 48, kHoldCount = 52, kSlot = 56;
constexpr uint32_t kAngle = 60, kSpeed = 64, kTarget = 68, kQueue = 72;
constexpr uint32_t kQueueWrite = 88, kQueueRead = 89, kQueueCount = 90, kState = 91, kCursorPrev = 92;
}  // namespace ringrec
// The task record of row 11 (null before the list is built).
uint8_t* Rank_RingRecord();

}  // namespace arena
