/*
 * Holds the constant data that decides how a landed attack looks, sounds and throws its victim,
 * with the lookups that keep indices in range. Reaction records and sound sets are numbered from
 * 1, so their lookups subtract one and return null for 0 or a number past the end, which callers
 * must test for. Nothing here changes at run time, and the shape of the reaction records is
 * checked during compilation.
 */
#include "arena/judge/hit_tables.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace arena {

const HitClass HitClassTable[kHitClassCount] = {
    {0x10000, 0x2000, 0x10000, 0x1800, 0x10000},
    {0x10000, 0x3000, 0x18000, 0x2400, 0x13333},
    {0x10000, 0x2000, 0x9999, 0x1800, 0x9999},
    {0x10000, 0x2400, 0xCCCC, 0x1A00, 0xCCCC},
};

// It is constexpr so that the check below can read it while compiling. In record 1, kinds 0x07 and
// one layout bit give three blocks of two: 138, 139 for kind 1, then 145, 146 for kind 2, then
// 172, 171 for kind 4.
constexpr ReactionRecord ReactionTable[kReactionRecordCount] = {
    {0x07, 0x01, 6, {138, 139, 145, 146, 172, 171}},  //  1
    {0x03, 0x02, 4, {151, 153, 152, 154}},            //  2
    {0x05, 0x01, 4, {110, 109, 168, 167}},            //  3
    {0x01, 0x03, 4, {140, 141, 142, 143}},            //  4
    {0x05, 0x02, 4, {158, 157, 177, 177}},            //  5
    {0x07, 0x00, 3, {111, 112, 174}},                 //  6
    {0x0D, 0x02, 6, {144, 148, 171, 171, 148, 148}},  //  7
    {0x05, 0x00, 2, {144, 173}},                      //  8
    {0x14, 0x00, 2, {189, 59}},                       //  9
    {0x14, 0x01, 4, {169, 167, 88, 0}},               // 10
    {0x01, 0x02, 2, {149, 155}},                      // 11
    {0x01, 0x02, 2, {150, 155}},                      // 12
    {0x04, 0x00, 1, {175}},                           // 13
    {0x04, 0x00, 1, {176}},                           // 14
    {0x14, 0x00, 2, {174, 234}},                      // 15
    {0x14, 0x00, 2, {174, 239}},                      // 16
    {0x14, 0x00, 2, {174, 275}},                      // 17
    {0x20, 0x00, 1, {252}},                           // 18
    {0x10, 0x04, 2, {540, 659}},                      // 19
    {0x15, 0x00, 3, {144, 174, 690}},                 // 20
    {0x15, 0x00, 3, {144, 174, 828}},                 // 21
    {0x14, 0x00, 2, {174, 857}},                      // 22
};

namespace {
constexpr bool recordsConsistent() {
  for (const ReactionRecord& r : ReactionTable) {
    // Record 7 has three kinds (0x0D) and one layout bit, so its count must be 3 x 2 = 6. Only the
    // count is checked: a move left out of the braces becomes 0 unnoticed.
    if (r.count != std::popcount(static_cast<unsigned>(r.kinds)) * (1 << std::popcount(static_cast<unsigned>(r.layout))))
      return false;
  }
  return true;
}
}  // namespace
static_assert(recordsConsistent(), "each record holds one block per kind of 2^(layout bits) moves");

const ReactionRecord* ReactionRecordOf(uint32_t r) {
  return r >= 1 && r <= static_cast<uint32_t>(kReactionRecordCount) ? &ReactionTable[r - 1] : nullptr;
}

// Zone bit 0x8 gives b = 3, so power 20 reads entry 6 (44) and power 10 reads entry 7 (45).
const int16_t ZoneReactionTable[kZoneReactionCount] = {
    40, 41, 48, 49, 42, 42, 44, 45, 44, 44, 44, 44, 46, 46, 46, 46,
    46, 46, 40, 41, 40, 41, 40, 41, 40, 41, 40, 41, 40, 41, 40, 41,
};

// Each part has exactly one bit, and neighbouring parts may share it; bit 0 belongs to no part.
const uint16_t PartZoneBits[30] = {
    0x2,    0x2,    0x4,    0x8,    0x8,    0x10,   0x10,   0x20,   0x40,   0x40,
    0x80,   0x80,   0x100,  0x200,  0x400,  0x400,  0x400,  0x800,  0x800,  0x800,
    0x1000, 0x1000, 0x2000, 0x2000, 0x2000, 0x4000, 0x4000, 0x4000, 0x8000, 0x8000,
};

const uint8_t HitSoundSets[kHitSoundSetCount][3] = {
    {43, 47, 0}, {45, 47, 0}, {45, 47, 0}, {20, 0, 0}, {20, 0, 0},
    {37, 0, 0},  {38, 40, 0}, {20, 0, 0},  {39, 41, 0}, {37, 0, 0},
};

const uint8_t* HitSoundSetOf(uint32_t s) {
  return s >= 1 && s <= static_cast<uint32_t>(kHitSoundSetCount) ? HitSoundSets[s - 1] : nullptr;
}

const uint16_t JudgeMoveList1[7] = {99, 57, 233, 235, 238, 274, 855};
const uint16_t JudgeMoveList2[13] = {265, 446, 504, 740, 58, 447, 448, 449, 450, 451, 452, 453, 454};
const uint16_t JudgeMoveList3[3] = {715, 13, 754};

namespace {
// The list length is deduced from the array, so the search covers every entry.
template <size_t N>
bool inList(const uint16_t (&list)[N], uint32_t move) {
  return std::find(std::begin(list), std::end(list), move) != std::end(list);
}
}  // namespace

bool InJudgeMoveList1(uint32_t move) { return inList(JudgeMoveList1, move); }
bool InJudgeMoveList2(uint32_t move) { return inList(JudgeMoveList2, move); }
bool InJudgeMoveList3(uint32_t move) { return inList(JudgeMoveList3, move); }

const uint16_t PlayRecGrabMoves[5] = {265, 855, 235, 233, 680};
const uint16_t PlayRecSpecialMoves[7] = {816, 757, 411, 365, 758, 414, 489};

}  // namespace arena
