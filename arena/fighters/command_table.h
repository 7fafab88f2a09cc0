// The per-character command tables of the special commands: for each of the
// nine characters 50 command slots, each the request to issue and three
// conditions on the fighter's situation bits, its move state and the
// opponent's move state. The patterns that name the slots are the same for
// every character (commands.h); these tables make the characters' moves differ.
#pragma once

#include <cstdint>

namespace arena {

constexpr int kCommandSlots = 50;
constexpr int kCommandTables = 9;
constexpr uint32_t kCommandEmpty = 0xFFFFFFFFu;

// One slot: the request (0xFFFFFFFF = empty) and the byte offsets of three
// {mask, value} pairs in CommandConditionPairs: against +1336, +1304 and the
// opponent's +1304. A condition holds when (word AND mask) = value.
struct CommandEntry {
  uint32_t request;
  uint32_t situation;
  uint32_t state;
  uint32_t opponentState;
};
static_assert(sizeof(CommandEntry) == 16);

struct ConditionPair {
  uint32_t mask;
  uint32_t value;
};
static_assert(sizeof(ConditionPair) == 8);
constexpr int kConditionPairs = 10;
extern const ConditionPair CommandConditionPairs[kConditionPairs];

// Byte offsets of the pairs in use.
namespace cond {
constexpr uint32_t kAlways = 0;
constexpr uint32_t kPositionAttack = 8;    // an attack from this position, not behind the opponent
constexpr uint32_t kFacingLow = 16;        // the opponent facing low and close, not behind it
constexpr uint32_t kBehindAttack = 24;     // an attack from this position, behind the opponent
constexpr uint32_t kDefault = 48;          // no unfinished attack, not airborne, not falling
constexpr uint32_t kStanding = 56;         // the default, and not low
constexpr uint32_t kInterruptible = 64;    // the default, an unfinished attack allowed
constexpr uint32_t kOpponentLow = 72;      // the opponent low and on its feet
}  // namespace cond

// The nine tables by character id (0-8).
extern const CommandEntry* const CommandTables[kCommandTables];

// The pair at a byte offset of CommandConditionPairs, or nullptr for an offset
// that names no pair.
const ConditionPair* CommandConditionAt(uint32_t offset);

}  // namespace arena
