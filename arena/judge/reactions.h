// Hit reactions and knockback: the reaction move a defender plays (from the
// attacker's reaction record, with fallbacks by the touched body zone and by
// the defender's height) and the launch velocity (from the attack's power, the
// hit class, the reaction move and the defender's weight).
#pragma once

#include <cstdint>

namespace arena {

// The reaction move (bit 15 set = play mirrored), or 0. kind: 1 hit, 2, 4 guard,
// 8 low-guard variant, 0x10 down, 0x20 down while lying; power and zone as the
// hit test has them.
uint32_t SelectReaction(const uint8_t* attacker, uint8_t* defender, uint32_t kind, uint32_t power, uint32_t zone);
// A falling reaction move by the defender's root height.
uint32_t HeightReaction(const uint8_t* defender);

// The knockback magnitude of power p (0-255) and hit class c.
int32_t KnockbackMagnitude(uint32_t p, uint32_t c);

// Elevation e and magnitude q of a down reaction with move m.
struct Knockback {
  int32_t elevation;
  int32_t magnitude;
};
Knockback DownKnockback(const uint8_t* attacker, uint32_t move, uint32_t hitClass, int32_t q, bool fallingByHeight,
                        bool counter);
// The defender's launch speeds +1328, +6096, +1332 from q, e, the attack
// direction and its weight.
void Launch(uint8_t* defender, int32_t q, int32_t e, int32_t direction);

// Translated forms. r13 = attacker, r12 = defender, r1 = kind, r10 = power,
// r2 = the hit-zone word: r0 := the move.
void Judge_SelectReaction();
// r12 = defender: r0 := the move.
void Judge_HeightReaction();

}  // namespace arena
