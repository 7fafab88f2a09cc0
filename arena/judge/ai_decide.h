// The computer opponent's decision: once per frame for each computer-driven
// fighter, a few counters are brought up to date and an ordered list of
// behaviour blocks is walked; the first block that pushes a pad word (hold,
// press, mask) through the input ring ends the frame.
//
// The blocks live in four files: the frame set-up, the script player, the attack
// picks, the idle pause and the default poke here (ai_decide.cpp); the defensive
// reactions (ai_defence.cpp); the counters to particular moves (ai_counters.cpp);
// movement and the character initiatives (ai_movement.cpp).
#pragma once

#include <cstdint>

#include "arena/judge/judge_words.h"

namespace arena {

// r12 = r10 = the driven fighter, r11 = r9 = its opponent.
void Ai_Decide();
void AiDecide(uint8_t* self, uint8_t* opp);

// --- Shared by the block files -------------------------------------------------------------------
namespace aid {

// What a block asks for next: a step of the order (2-28), kDone when it pushed a
// word, or kPokes for the poke part of the attack picks.
constexpr int kDone = 0;
constexpr int kPokes = 100;
constexpr int kFirstBlock = 2;
constexpr int kLastBlock = 28;

// Behaviour states (AiState).
enum State : uint8_t {
  kNone = 0, kApproach = 1, kStandGuard = 2, kDuck = 3, kKeepDistance = 4, kSpecialCounter = 5,
  kPunish = 6, kIdlePause = 7, kCloseExchange = 8, kWalkIn = 9, kEscape = 10, kCounter136 = 11,
  kAntiAir = 12, kCornered = 13, kScript = 15, kFollowUp312 = 16, kAirAnswer = 17, kCloseAnswer = 18,
  kCrouchGuard = 19, kCrouchDodge = 20, kPressUp = 21, kFarApproach = 23, kInitiative = 24,
  kThrowCounter = 25, kDuckUnder = 26,
};

struct Ctx {
  uint8_t* self;
  uint8_t* opp;
  uint32_t hold = 0;
  uint32_t press = 0;
  uint32_t mask = 0xFFFF;
  uint8_t entry = 0;  // AiState at the start of the decision
};

// The word pushed through the input ring with the frame's mask; returns kDone.
int Push(Ctx& c, uint32_t hold, uint32_t press);

// Fields of the driven fighter's opponent block.
uint8_t Get(const Ctx& c, uint32_t field);
void Set(Ctx& c, uint32_t field, uint32_t v);
inline uint8_t State(const Ctx& c) { return Get(c, ai::kState); }
inline void SetState(Ctx& c, uint32_t s) { Set(c, ai::kState, s); }
inline uint8_t Sub(const Ctx& c) { return Get(c, ai::kSubState); }
inline void SetSub(Ctx& c, uint32_t s) { Set(c, ai::kSubState, s); }
// The behaviour gives up: state and step back to 0.
void GiveUp(Ctx& c);
// A live rate (refreshed every decision).
uint32_t Rate(const Ctx& c, ai::Param p);
void SetRate(Ctx& c, ai::Param p, uint32_t v);
// A parameter byte as copied at task start (for the columns without a live copy).
uint32_t Param(const Ctx& c, ai::Param p);

// Chances: a fresh 8-bit random number r; roll p passes when r <= p, a strict
// roll when r < p.
uint32_t Random();
bool Roll(uint32_t p);
bool StrictRoll(uint32_t p);

// The situation.
int32_t Distance(const Ctx& c);
uint32_t SelfState(const Ctx& c);
uint32_t OppState(const Ctx& c);
uint32_t SelfSituation(const Ctx& c);
uint32_t OppSituation(const Ctx& c);
uint32_t OppMove(const Ctx& c);
uint32_t SelfMove(const Ctx& c);
int32_t OppFrame(const Ctx& c);
int32_t SelfFrame(const Ctx& c);
uint32_t CharacterOf(const Ctx& c);      // the driven fighter's id
uint32_t OppCharacterOf(const Ctx& c);
int Stage();
int Level();
bool OddFrame();
uint32_t FrameCounter();
bool AheadInGauge(const Ctx& c);
bool BehindInGauge(const Ctx& c);
bool AtLeastLevelInRounds(const Ctx& c);
// The life comparison standing in for the gauge test the picks name: the
// opponent's life exceeds the driven fighter's by more than half the opponent's
// maximum life.
bool FarBehindInLife(const Ctx& c);
void SetCommandsOff(Ctx& c);   // self +6100 |= 0x1000
void SetCommandsOn(Ctx& c);    // self +6100 &= ~0x1000
// The cool-down of a picked script: 200 - 20 x stage.
int32_t PickCooldown();

// Scripts and picks.
int PlayScript(Ctx& c, int number);          // start (or go on with) a script
int ContinueScript(Ctx& c);                  // the script at AiScript
int PlayWithCooldown(Ctx& c, int number);    // AiCooldownTimer := PickCooldown(), then play
int ComboPick(Ctx& c);                       // kPokes when the pick does not fit
int ClosePick(Ctx& c);

// The blocks by step of the order.
int DownAttack(Ctx& c);          // 2
int TimeOutRetreat(Ctx& c);      // 3
int PressurePick(Ctx& c);        // 4
int AirAnswer(Ctx& c);           // 5
int AttackNotice(Ctx& c);        // 6
int MasksAndScript(Ctx& c);      // 7
int FarApproach(Ctx& c);         // 8
int DuckUnder(Ctx& c);           // 9
int ThrowCounters(Ctx& c);       // 10
int Initiatives(Ctx& c);         // 11
int CrouchGuardAnswer(Ctx& c);   // 12
int Approach(Ctx& c);            // 13
int CloseAnswer(Ctx& c);         // 14
int FollowUp312(Ctx& c);         // 15
int PressUpKeepDistance(Ctx& c); // 16
int SpecialCounters(Ctx& c);     // 17
int Counter136(Ctx& c);          // 18
int CloseExchange(Ctx& c);       // 19
int CorneredPunch(Ctx& c);       // 20
int AttackPicks(Ctx& c);         // 21
int Pokes(Ctx& c);               // 21, the pokes
int Escape(Ctx& c);              // 22
int GuardAndDuck(Ctx& c);        // 23
int Punish(Ctx& c);              // 24
int WalkIn(Ctx& c);              // 25
int AntiAir(Ctx& c);             // 26
int IdlePause(Ctx& c);           // 27
int DefaultPoke(Ctx& c);         // 28

}  // namespace aid

}  // namespace arena
