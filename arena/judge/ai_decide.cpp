/*
 * Decides what a computer-driven fighter holds and presses in one frame. AiDecide walks a table of
 * blocks, each of which names the next step to try, asks for the pokes, or ends the walk once the
 * frame's input is settled. What has to last between frames (state, sub step, script position,
 * timers, rates) lies in the fighter's record, while the context carries the entry state, the
 * button words and the mask of the current frame. The frame set-up must run first, since the
 * blocks rely on its entry state and refreshed rates. A script started in one frame is taken up
 * again by the mask block in the next.
 */
#include "arena/judge/ai_decide.h"

#include <algorithm>

#include "arena/display/geom/draw_task.h"
#include "arena/fighters/record.h"
#include "arena/fighters/situation.h"
#include "arena/judge/ai_scripts.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_math.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace aid {

// --- Helpers -----------------------------------------------------------------------------------------

int Push(Ctx& c, uint32_t hold, uint32_t press) {
  // The ring gets the mask as it stands now, so a block must change the mask before it pushes. The
  // result kDone lets a block end the walk with "return Push(...)".
  c.hold = hold;
  c.press = press;
  AiPushRing(c.self, c.opp, hold, press, c.mask);
  return kDone;
}

uint8_t Get(const Ctx& c, uint32_t field) { return F8(c.self, field); }
void Set(Ctx& c, uint32_t field, uint32_t v) { SetF8(c.self, field, static_cast<uint8_t>(v)); }
void GiveUp(Ctx& c) {
  SetState(c, kNone);
  SetSub(c, 0);
}
uint32_t Rate(const Ctx& c, ai::Param p) { return F8(c.self, ai::kLiveField[p]); }
// Lasts for this frame only: the set-up copies the fixed parameter over the live rate again.
void SetRate(Ctx& c, ai::Param p, uint32_t v) { SetF8(c.self, ai::kLiveField[p], static_cast<uint8_t>(v)); }
uint32_t Param(const Ctx& c, ai::Param p) { return F8(c.self, ai::kParamField[p]); }

uint32_t Random() { return jm::Random(); }
// Random() gives 0-255, so a rate of 0 can still pass here and 255 always does. StrictRoll never
// passes at 0.
bool Roll(uint32_t p) { return Random() <= p; }
bool StrictRoll(uint32_t p) { return Random() < p; }

int32_t Distance(const Ctx& c) { return arena::Distance(c.self); }
uint32_t SelfState(const Ctx& c) { return MoveState(c.self); }
uint32_t OppState(const Ctx& c) { return MoveState(c.opp); }
uint32_t SelfSituation(const Ctx& c) { return F32(c.self, fgt::kSituation); }
uint32_t OppSituation(const Ctx& c) { return F32(c.opp, fgt::kSituation); }
uint32_t OppMove(const Ctx& c) { return MoveNumber(c.opp); }
uint32_t SelfMove(const Ctx& c) { return MoveNumber(c.self); }
int32_t OppFrame(const Ctx& c) { return MoveFrame(c.opp); }
int32_t SelfFrame(const Ctx& c) { return MoveFrame(c.self); }
uint32_t CharacterOf(const Ctx& c) { return CharacterId(c.self); }
uint32_t OppCharacterOf(const Ctx& c) { return CharacterId(c.opp); }
int Stage() { return RamS8(wram::kStageNumber); }
// The clamp keeps the level usable as part of a table index in ComboPick.
int Level() { return std::clamp<int>(RamS8(wram::kAiLevel), 0, 3); }
uint32_t FrameCounter() { return Ram32(wram::kGameFrameCounter); }
bool OddFrame() { return (FrameCounter() & 1) != 0; }

namespace {
int playerOf(const Ctx& c) { return PlayerIndex(c.self) & 1; }
int32_t gauge(int player) { return RamS32(wram::kLifeGauge + 4u * static_cast<uint32_t>(player)); }
int8_t wins(int player) { return RamS8(wram::kRoundWins + static_cast<uint32_t>(player)); }
}  // namespace

bool AheadInGauge(const Ctx& c) { return gauge(playerOf(c)) > gauge(1 - playerOf(c)); }
bool BehindInGauge(const Ctx& c) { return gauge(playerOf(c)) < gauge(1 - playerOf(c)); }
bool AtLeastLevelInRounds(const Ctx& c) { return wins(playerOf(c)) >= wins(1 - playerOf(c)); }
// True when the opponent's life lead is more than half the opponent's full life: with a full life
// of 200, from 101 on.
bool FarBehindInLife(const Ctx& c) {
  const int other = 1 - playerOf(c);
  const int32_t maxLife = RamS32(wram::kMaxLife + 4u * static_cast<uint32_t>(other));
  return static_cast<int64_t>(Life(c.opp)) - Life(c.self) > maxLife / 2;
}
void SetCommandsOff(Ctx& c) { OrF32(c.self, fgt::kStatus, fgt::kSuNoCommands); }
void SetCommandsOn(Ctx& c) { ClearF32(c.self, fgt::kStatus, fgt::kSuNoCommands); }
// From 180 frames at stage 1 down to 20 at stage 9.
int32_t PickCooldown() { return 200 - 20 * Stage(); }

// --- Script player ------------------------------------------------------------------------------------

namespace {

const uint16_t* currentScript(const Ctx& c) { return reinterpret_cast<const uint16_t*>(Ptr(F32(c.self, ai::kScript))); }

// Puts the step and hold counters back to the start, turns off the commands runScript turned on,
// and pushes an empty input, so the frame ends here.
int endScript(Ctx& c) {
  SetState(c, kNone);
  Set(c, ai::kScriptStep, 1);
  Set(c, ai::kScriptHold, 0);
  SetCommandsOff(c);
  return Push(c, 0, 0);
}

// The script at AiScript from its step counters. A script that is not one of the
// 87, or a step beyond its end word, ends the script.
int runScript(Ctx& c) {
  const uint16_t* s = currentScript(c);
  const int n = AiScriptNumberAt(s);
  SetState(c, kScript);
  SetCommandsOn(c);
  if (n == 0) return endScript(c);
  const int length = AiScriptLength(n);
  const int step = Get(c, ai::kScriptStep);
  // The step was already moved on when the word was read, so the word being held is at step - 1.
  // With a hold count of 3 in the script's first word, each word lasts four frames: the one that
  // reads it and three more.
  if (Get(c, ai::kScriptHold) > 0) {
    Set(c, ai::kScriptHold, Get(c, ai::kScriptHold) - 1u);
    if (step < 2 || step > length + 1) return endScript(c);
    return Push(c, s[step - 1], 0);
  }
  Set(c, ai::kScriptHold, s[0] & 0xFF);
  // Words run from 1, and the end word is at length + 1, the last step that may be read.
  if (step < 1 || step > length + 1) return endScript(c);
  const uint16_t w = s[step];
  if (w == kAiScriptEnd) return endScript(c);
  Set(c, ai::kScriptStep, static_cast<uint32_t>(step + 1));
  // The lowest bit marks a word as a press instead of a hold; it is taken off before the push.
  if (w & 1) return Push(c, 0, w & ~1u);
  return Push(c, w, 0);
}

}  // namespace

int PlayScript(Ctx& c, int number) {
  const uint16_t* s = AiScriptOf(number);
  if (!s) return kPokes;
  // A new script starts at its first word; the script already playing goes on.
  if (State(c) != kScript || currentScript(c) != s) {
    Set(c, ai::kScriptStep, 1);
    Set(c, ai::kScriptHold, 0);
  }
  SetF32(c.self, ai::kScript, Addr(s));
  return runScript(c);
}

int ContinueScript(Ctx& c) { return runScript(c); }

int PlayWithCooldown(Ctx& c, int number) {
  // AttackPicks makes no new pick until this timer has run down; the frame set-up counts it.
  SetF16(c.self, ai::kCooldownTimer, static_cast<uint16_t>(PickCooldown()));
  return PlayScript(c, number);
}

// --- Picks ----------------------------------------------------------------------------------------------

int ComboPick(Ctx& c) {
  const uint32_t id = CharacterOf(c);
  if (id >= static_cast<uint32_t>(kAiCharacterCount)) return kPokes;
  // The random part gives 0 to 5 and the level adds 0 to 3, so higher levels draw from later
  // entries. A random 200 at level 2 gives 4 + 2 = 6.
  const int s = AiComboScripts[id][((Random() * 6) >> 8) + Level()];
  const uint32_t situ = SelfSituation(c);
  // These two scripts need a different situation bit from the rest; script 86 also needs room
  // behind the opponent.
  if (s == 34 || s == 44) {
    if (!(situ & 0x4000000)) return kPokes;
  } else {
    if (!(situ & 0x10000000)) return kPokes;
    if (s == 86 && FS32(c.opp, fgt::kFreeBehind) <= 0x70000) return kPokes;
  }
  return PlayWithCooldown(c, s);
}

int ClosePick(Ctx& c) {
  const uint32_t id = CharacterOf(c);
  if (id >= static_cast<uint32_t>(kAiCharacterCount)) return kPokes;
  const int s = AiCloseScripts[id][(Random() * 6) >> 8];
  if (s == 0) return kPokes;
  // Entry 80 is not played as a script: it sets the follow-up mark and spends this frame without
  // input.
  if (s == 80) {
    Set(c, ai::kFollowUp, 1);
    return Push(c, 0, 0);
  }
  if (s == 51 && FS32(c.opp, fgt::kFreeBehind) <= 0x50000) return kPokes;
  if (s == 46 && FS32(c.self, fgt::kFreeAhead) <= 0x70000) return kPokes;
  return PlayWithCooldown(c, s);
}

// --- Step 7: masks and the script continuation ---------------------------------------------------------

int MasksAndScript(Ctx& c) {
  if (Rate(c, ai::kMoveRate) > 64) {
    // These are assignments, so with little room on both sides the second mask replaces the first.
    // The character mask further down is combined with them instead.
    if (FS32(c.self, fgt::kFreeAhead) <= 0x16666) c.mask = 0xFEF7;
    if (FS32(c.self, fgt::kFreeBehind) <= 0x16666) c.mask = 0xFFEF;
  }
  // A running script goes on here, ahead of the remaining blocks, with the room masks but without
  // the character mask.
  if (c.entry == kScript) return ContinueScript(c);
  const uint32_t id = CharacterOf(c);
  // Bit 12 is masked in each frame for character 0, on odd frames for most others, and not here
  // for 1 and 5.
  if (id == 0 || (id != 1 && id != 5 && OddFrame())) c.mask &= 0xEFFF;
  return 8;
}

// --- Step 21: attack picks and pokes ----------------------------------------------------------------------

int AttackPicks(Ctx& c) {
  // Rounds gate of the first stages.
  if (Stage() <= 2 && AtLeastLevelInRounds(c)) {
    if (AheadInGauge(c) || !FarBehindInLife(c)) return Pokes(c);
  }
  if (F16(c.self, ai::kCooldownTimer) > 0 || (SelfState(c) & fgt::kStAttackRunning) ||
      (OppState(c) & fgt::kStFalling) || Param(c, ai::kRiseLimit) < Get(c, ai::kRiseCount))
    return Pokes(c);
  const uint32_t id = CharacterOf(c);
  const bool knownId = id < static_cast<uint32_t>(kAiCharacterCount);
  if (OppSituation(c) & situation::kBehindOpponent) {  // own back turned to the opponent
    if (Distance(c) > 0x20000 || !knownId) return Pokes(c);
    return PlayWithCooldown(c, AiTurnScripts[id][Random() >= 128 ? 1 : 0]);
  }
  if (SelfSituation(c) & situation::kBehindOpponent) {  // the opponent's back turned
    if (Distance(c) > 0x20000 || !knownId) return Pokes(c);
    const int s = AiBackScripts[id][Random() >= 128 ? 1 : 0];
    if (s == 0) return Pokes(c);
    return PlayWithCooldown(c, s);
  }
  // Two separate rolls: the higher the react rate, the more often the fighter waits for the
  // opponent to be past its window or guarding.
  if (StrictRoll(Rate(c, ai::kReactRate)) && !(OppState(c) & fgt::kStWindowPassed)) return Pokes(c);
  if (StrictRoll(Rate(c, ai::kReactRate)) && !(OppState(c) & fgt::kStGuarding)) return Pokes(c);
  // Splits the random byte into three nearly equal parts: 0-85 gives 0, 86-170 gives 1, 171-255
  // gives 2.
  const uint32_t k = (Random() * 3) >> 8;
  int next = kPokes;
  if (k == 0) {
    if (!(SelfSituation(c) & situation::kPositionAttack)) return Pokes(c);
    if (Stage() <= 2 && AheadInGauge(c)) return Pokes(c);
    const uint32_t rate = RamS8(wram::kRoundNumber) == 1 ? Rate(c, ai::kComboRate) : Rate(c, ai::kPressRate);
    if (!Roll(rate)) return Pokes(c);
    next = ComboPick(c);
  } else if (k == 1) {
    if (Distance(c) > 0x28000 || FS32(c.self, fgt::kFreeAhead) <= 0x40000) return Pokes(c);
    if (!Roll(Rate(c, ai::kComboRate))) return Pokes(c);
    next = ClosePick(c);
  } else {
    if (Distance(c) > 0x20000 || !Roll(Rate(c, ai::kStrikeRate)) || !knownId) return Pokes(c);
    const int s = AiRushScripts[id][(Random() * 7) >> 8];
    if (s == 0) return Pokes(c);
    next = PlayWithCooldown(c, s);
  }
  // A pick that found no usable script falls back to the pokes in this same frame.
  return next == kPokes ? Pokes(c) : next;
}

int Pokes(Ctx& c) {
  // A limit of 270 frames at stage 1 and 30 at stage 9.
  const int32_t limit = 300 - 30 * Stage();
  const int32_t counter = static_cast<int16_t>(F16(c.self, ai::kPokeCounter) + 1);
  SetF16(c.self, ai::kPokeCounter, static_cast<uint16_t>(counter));
  if (counter <= limit) return 22;
  // Held at the limit, so the next frame passes it again and retries. The count starts over only
  // when distance and roll allow a poke.
  SetF16(c.self, ai::kPokeCounter, static_cast<uint16_t>(limit));
  if (Distance(c) > 0x30000 || !Roll(Rate(c, ai::kStrikeRate))) return 22;
  SetF16(c.self, ai::kPokeCounter, 0);
  const uint32_t id = CharacterOf(c);
  int s = 9;
  if (id == 1 || id == 8) {
    s = 10;
  } else if (id == 5) {
    s = AiScripts5[(Random() * 13) >> 8];
  } else if (id != 0) {
    s = (Random() & 1) ? 9 : 10;
  }
  const int r = PlayScript(c, s);
  return r == kPokes ? 22 : r;
}

// --- Step 27: idle pause ------------------------------------------------------------------------------------

int IdlePause(Ctx& c) {
  if (c.entry != kIdlePause) {
    if (SelfState(c) & (fgt::kStAirborne | fgt::kStFalling)) return 28;
    const uint32_t r = Random();
    // A new pause starts on 17 of 256 values. Of these, remainders 0 and 3 give a timed pause of
    // 16 to 47, the others a step forward.
    if (r > 16) return 28;
    if ((r & 3) == 0 || (r & 3) == 3) {
      SetSub(c, 4);
      Set(c, ai::kPauseLeft, (Random() & 31) + 16);
    } else {
      SetSub(c, 1);
    }
  }
  // Checked again because a running pause skips the tests above. Step 28 then clears the state.
  if (SelfState(c) & (fgt::kStAirborne | fgt::kStFalling)) {
    SetSub(c, 0);
    return 28;
  }
  SetState(c, kIdlePause);
  if (Sub(c) == 1) {
    if (Distance(c) <= 0x19999 || ((Request(c.self) >> 16) & 0xFF) == 21) {
      SetSub(c, 0);
      return 28;
    }
    // The step forward is not carried over: with the state cleared, the next frame decides afresh.
    SetState(c, kNone);
    return Push(c, 0, kAiForward);
  }
  // Counted before the test, so a value of 16 gives 15 idle frames.
  Set(c, ai::kPauseLeft, Get(c, ai::kPauseLeft) - 1u);
  if (Get(c, ai::kPauseLeft) == 0) {
    SetSub(c, 0);
    return 28;
  }
  return Push(c, 0, 0);
}

// --- Step 28: default poke -------------------------------------------------------------------------------------

int DefaultPoke(Ctx& c) {
  SetState(c, kNone);
  // Stages 8 and 9, and a failed roll elsewhere, mask out bits 8 and 9 and switch the commands off
  // before the random poke.
  if (Stage() == 8 || Stage() == 9 || !StrictRoll(Rate(c, ai::kStrikeRate))) {
    c.mask &= 0xFCFF;
    SetCommandsOff(c);
  }
  AiRandomPoke(c.self, c.opp, c.press, c.mask);
  return kDone;
}

// --- Frame set-up ----------------------------------------------------------------------------------------------

namespace {

void frameSetUp(Ctx& c) {
  SetCommandsOff(c);
  // Kept apart because blocks overwrite the state as they run; they compare with this to tell a
  // continued action from a new one.
  c.entry = State(c);
  c.hold = c.press = 0;
  c.mask = 0xFFFF;
  uint8_t* s = c.self;
  const uint32_t cls = CurrentAction(s) & 0xFF0000;
  // True in the first frame of action class 0xE0000. A start within 20 frames of the last one
  // raises the short-guard count; a later one sets it back to 0.
  const bool guardStart = cls == 0xE0000 && F32(s, ai::kPrevActionClass) != 0xE0000;
  SetF32(s, ai::kPrevActionClass, cls);
  Set(c, ai::kGuardFrames, Get(c, ai::kGuardFrames) + 1u);
  if (guardStart) {
    if (Get(c, ai::kGuardFrames) > 20)
      Set(c, ai::kShortGuards, 0);
    else
      Set(c, ai::kShortGuards, Get(c, ai::kShortGuards) + 1u);
    Set(c, ai::kGuardFrames, 0);
  }
  // Stops at 255 so that it cannot wrap to a small number and keep an old hit count alive.
  if (Get(c, ai::kSinceHit) < 255) Set(c, ai::kSinceHit, Get(c, ai::kSinceHit) + 1u);
  if (Get(c, ai::kSinceHit) > 30) Set(c, ai::kHitCount, 0);
  const uint16_t life = static_cast<uint16_t>(Life(s));
  // Any change in the low 16 bits of life counts as a hit. The old count was cleared above, so a
  // hit after a long gap starts again at 1.
  if (life != F16(s, ai::kPrevLife)) {
    Set(c, ai::kHitCount, Get(c, ai::kHitCount) + 1u);
    Set(c, ai::kSinceHit, 0);
  }
  SetF16(s, ai::kPrevLife, life);
  // Counts the frame in which the bit appears, not the frames it stays set.
  if ((MoveState(s) & 0x20000000) && !(F32(s, fgt::kPrevState) & 0x20000000))
    Set(c, ai::kRiseCount, Get(c, ai::kRiseCount) + 1u);
  // Undoes what blocks did to the live rates in the last frame. A parameter whose live field is 0
  // has no live copy and is skipped.
  for (int p = 0; p < ai::kParamCount; ++p)
    if (ai::kLiveField[p]) SetF8(s, ai::kLiveField[p], F8(s, ai::kParamField[p]));
  if (F16(s, ai::kCooldownTimer) != 0) SetF16(s, ai::kCooldownTimer, static_cast<uint16_t>(F16(s, ai::kCooldownTimer) - 1));
  uint8_t& cooldown = PlayRecord()[prec::kAiCooldown];
  if (cooldown != 0) --cooldown;
}

using Block = int (*)(Ctx&);
// The index is the step number that blocks return, so the order here must not change: a block
// returning 11 goes on to Initiatives. Steps 0 and 1 have no block.
constexpr Block kBlocks[kLastBlock + 1] = {
    nullptr,           nullptr,          DownAttack,        TimeOutRetreat,      PressurePick,
    AirAnswer,         AttackNotice,     MasksAndScript,    FarApproach,         DuckUnder,
    ThrowCounters,     Initiatives,      CrouchGuardAnswer, Approach,            CloseAnswer,
    FollowUp312,       PressUpKeepDistance, SpecialCounters, Counter136,         CloseExchange,
    CorneredPunch,     AttackPicks,      Escape,            GuardAndDuck,        Punish,
    WalkIn,            AntiAir,          IdlePause,         DefaultPoke,
};

}  // namespace

}  // namespace aid

void AiDecide(uint8_t* self, uint8_t* opp) {
  aid::Ctx c;
  c.self = self;
  c.opp = opp;
  aid::frameSetUp(c);
  int step = aid::kFirstBlock;
  while (step != aid::kDone) {
    // Tested before the range check below, so that kPokes runs the pokes and is not taken as a
    // block number.
    if (step == aid::kPokes) {
      step = aid::Pokes(c);
      continue;
    }
    // Every block either ends the frame or names a later step; the default poke
    // always pushes, so the walk ends.
    if (step < aid::kFirstBlock || step > aid::kLastBlock) step = aid::kLastBlock;
    step = aid::kBlocks[step](c);
  }
}

// Entry for callers that pass the fighters in registers: r12 holds the address of the deciding
// one, r9 that of its opponent.
void Ai_Decide() { AiDecide(Ptr(Cpu.r[12]), Ptr(Cpu.r[9])); }

}  // namespace arena
