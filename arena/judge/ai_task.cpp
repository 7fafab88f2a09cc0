/*
 * Runs the computer opponent each frame and carries its pad words to the fighter's virtual pad.
 * Setup copies the level's parameters into each computer-driven fighter and spaces the ring's read
 * and write positions; Ai_Frame then calls AiDecide for those fighters. A word is masked, mapped
 * from logical directions to left and right, and either sent through the ring, which delays it, or
 * set at once. Both ways end in AiSetVirtualPad, which derives the newly pressed bits. The
 * functions without arguments pass values between the register file and the native forms.
 */
#include "arena/judge/ai_task.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/judge/ai_decide.h"
#include "arena/judge/ai_tables.h"
#include "arena/judge/judge_math.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace {

// The mask acts as a modulo only while kRingSize is a power of two.
uint8_t ringIndex(const uint8_t* f, uint32_t field) { return static_cast<uint8_t>(F8(f, field) & (ai::kRingSize - 1)); }

void initFighter(uint8_t* f, bool computer) {
  SetF8(f, ai::kState, 0);
  if (computer) {
    const uint8_t* row = AiParamRow(RamS8(wram::kStageNumber), RamS8(wram::kAiLevel));
    SetF8(f, ai::kFollowUp, 0);
    for (int c = 0; c < ai::kParamCount; ++c) SetF8(f, ai::kParamField[c], row[c]);
    SetF8(f, ai::kRingRead, 0);
    // The write position starts the input delay ahead of the read position, and both move one
    // entry per push. With a delay of 3, a word written at entry 3 is read three pushes later. The
    // parameters must already be copied, since the delay is read back from the fighter.
    SetF8(f, ai::kRingWrite, F8(f, ai::kParamField[ai::kInputDelay]));
    // The first reads reach entries not yet written, so these must hold empty pad words.
    std::memset(f + ai::kRing, 0, ai::kRingSize);
  }
  SetF8(f, ai::kScriptStep, 1);
  SetF8(f, ai::kRiseCount, 0);
  SetF8(f, ai::kScriptHold, 0);
  SetF16(f, ai::kPokeCounter, 0);
  SetF16(f, ai::kCooldownTimer, 200);
  PlayRecord()[prec::kAiCooldown] = 100;
}

}  // namespace

// --- Task ---------------------------------------------------------------------------------------

void AiTaskInit(uint8_t* task) {
  SetF16(task, kAiTaskCounter, 0);
  Wr32(task + 4, RoutineWord(Ai_Frame));
  initFighter(FighterP1(), RamS8(wram::kComputerFlags) != 0);
  initFighter(FighterP2(), RamS8(wram::kComputerFlags + 1) != 0);
  Ai_InitHook1();
  Ai_InitHook2();
}

void Ai_TaskInit() { AiTaskInit(Ptr(Cpu.r[14])); }
void Ai_InitHook1() {}
void Ai_InitHook2() {}

void Ai_Frame() {
  uint8_t* task = Ptr(Cpu.r[14]);
  SetF16(task, kAiTaskCounter, static_cast<uint16_t>(F16(task, kAiTaskCounter) + 1));
  uint8_t* f1 = FighterP1();
  uint8_t* f2 = FighterP2();
  // Once the timer runs out both pads are cleared, whether or not a computer drives the fighter;
  // the ring is left untouched by this branch.
  if (RamS32(wram::kRoundTimer) > 0) {
    if (RamS8(wram::kComputerFlags) != 0) AiDecide(f1, f2);
    if (RamS8(wram::kComputerFlags + 1) != 0) AiDecide(f2, f1);
  } else {
    for (uint8_t* f : {f1, f2}) {
      SetF16(f, ai::kPadHeld, 0);
      SetF16(f, ai::kPadNew, 0);
    }
  }
  Cpu.r[14] = Addr(task);
}

// --- Virtual pad ----------------------------------------------------------------------------------

void AiMapByFacing(const uint8_t* f, uint32_t& a, uint32_t& b) {
  const uint32_t status = Status(f);
  auto map = [&](uint32_t w) {
    uint32_t first = pad::kRight, second = pad::kLeft;
    if (status & fgt::kSuRightSide) std::swap(first, second);
    if (w & kAiTowards) w |= first;
    if (w & kAiAway) w |= second;
    // The pair is set afresh because the side test may have swapped it; forward and back depend on
    // a separate status bit.
    first = pad::kRight;
    second = pad::kLeft;
    if (status & fgt::kSuForwardIsLeft) std::swap(first, second);
    if (w & kAiForward) w |= first;
    if (w & kAiBack) w |= second;
    return w;
  };
  a = map(a);
  b = map(b);
}

void AiSetVirtualPad(uint8_t* f, const uint8_t* opp, uint32_t word) {
  const uint16_t w = static_cast<uint16_t>(word);
  // Must come before the held word is replaced. With 0x0100 held, a new word 0x0300 gives 0x0200
  // as newly pressed.
  SetF16(f, ai::kPadNew, static_cast<uint16_t>(w & ~F16(f, ai::kPadHeld)));
  SetF16(f, ai::kPadHeld, w);
  SetRam32(kAiLastOppState, MoveState(opp));
}

void AiPushRing(uint8_t* f, const uint8_t* opp, uint32_t hold, uint32_t press, uint32_t mask) {
  // Masking precedes the mapping, so a direction the mask removes adds no left or right bit.
  hold &= mask;
  press &= mask;
  AiMapByFacing(f, hold, press);
  const uint8_t write = ringIndex(f, ai::kRingWrite);
  const uint32_t previous = static_cast<uint32_t>(F8(f, ai::kRing + ((write - 1u) & (ai::kRingSize - 1)))) << 8;
  // The press goes in only if the last pushed word shares no bit with it. Pushing 0x0100
  // repeatedly with no hold therefore alternates between pressed and released, which yields a
  // fresh press each time. One shared bit holds back the whole press word.
  if ((previous & press) == 0) hold |= press;
  SetF8(f, ai::kRing + write, static_cast<uint8_t>(hold >> 8));
  SetF8(f, ai::kRingWrite, static_cast<uint8_t>((write + 1u) & (ai::kRingSize - 1)));
  // Read after the write, so a delay of 0 delivers the word in the same push.
  const uint8_t read = ringIndex(f, ai::kRingRead);
  const uint32_t out = static_cast<uint32_t>(F8(f, ai::kRing + read)) << 8;
  SetF8(f, ai::kRingRead, static_cast<uint8_t>((read + 1u) & (ai::kRingSize - 1)));
  AiSetVirtualPad(f, opp, out);
}

void AiPressNow(uint8_t* f, const uint8_t* opp, uint32_t hold, uint32_t press, uint32_t mask) {
  hold &= mask;
  press &= mask;
  AiMapByFacing(f, hold, press);
  // Same release rule as in AiPushRing, but tested against the latch, as this path neither reads
  // nor moves the ring.
  if ((press & F16(f, ai::kPadLatch)) == 0) hold |= press;
  AiSetVirtualPad(f, opp, hold);
}

void AiRandomPoke(uint8_t* f, const uint8_t* opp, uint32_t press, uint32_t mask) {
  uint32_t hold = 0;
  const uint32_t id = CharacterId(f);
  if (id >= 6) {
    press = 0;
  } else {
    const AiPokeList& list = AiPokeLists[id];
    const uint32_t r = jm::Random();
    // Scales the random value to a list index: with 8 words, 100 gives 800 >> 8 = 3 and 255 gives
    // 7. The index stays in the list as long as the value is below 256.
    const uint16_t word = list.words[(list.count * r) >> 8];
    const uint32_t r2 = jm::Random();
    const uint32_t level = static_cast<uint8_t>(RamS8(wram::kAiLevel));
    // Level 0 lets values below 63 through, level 3 values below 252. On a miss the press word is
    // dropped too, yet an empty word is still pushed so the ring keeps moving.
    if (r2 >= (level + 1) * 63) {
      hold = 0;
      press = 0;
    } else {
      hold = word;
    }
  }
  AiPushRing(f, opp, hold, press, mask);
}

// Computes y + t * (v - g * (t + 1) / 2) in 16.16, the sum of steps in which gravity lowers the
// speed before each move. With g = 1, v = 10 and t = 4 the rise is 4 * (10 - 2.5) = 30, the same
// as 9 + 8 + 7 + 6.
int32_t AiPredictHeight(const uint8_t* f, int32_t t) {
  const int32_t g = RamS32(fight::kGravity);
  int32_t a = Fx_Mul(g, jm::Add(t, 0x10000));
  a = Fx_Mul(a, -0x8000);
  a = jm::Add(a, VelY(f));
  a = Fx_Mul(a, t);
  return jm::Add(a, PosY(f));
}

// --- Translated forms --------------------------------------------------------------------------------

void Ai_PushRing() { AiPushRing(Ptr(Cpu.r[12]), Ptr(Cpu.r[9]), Cpu.r[5], Cpu.r[6], Cpu.r[7]); }
void Ai_PressNow() { AiPressNow(Ptr(Cpu.r[12]), Ptr(Cpu.r[9]), Cpu.r[5], Cpu.r[6], Cpu.r[7]); }
void Ai_SetVirtualPad() { AiSetVirtualPad(Ptr(Cpu.r[12]), Ptr(Cpu.r[9]), Cpu.r[5]); }
void Ai_MapByFacing() {
  uint32_t a = Cpu.r[5], b = Cpu.r[6];
  AiMapByFacing(Ptr(Cpu.r[10]), a, b);
  Cpu.r[5] = a;
  Cpu.r[6] = b;
}
void Ai_RandomPoke() { AiRandomPoke(Ptr(Cpu.r[10]), Ptr(Cpu.r[9]), Cpu.r[6], Cpu.r[7]); }
void Ai_PredictHeight() {
  const uint32_t r0 = Cpu.r[0], r1 = Cpu.r[1];
  Cpu.r[3] = static_cast<uint32_t>(AiPredictHeight(Ptr(Cpu.r[9]), static_cast<int32_t>(Cpu.r[4])));
  Cpu.r[0] = r0;
  Cpu.r[1] = r1;
}

}  // namespace arena
