// The judge's cost per frame: one judge pass (relation bits, line of action,
// body-part collision, attack resolution, push-apart, ring tasks) plus both
// computer opponents' decisions, beside one fighter's update frame (move step,
// turning, motion, floor and ring, skeleton) measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "arena/data/fdata.h"
#include "bench/support/baseline.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/pose_layer.h"
#include "arena/fighters/record.h"
#include "arena/fighters/update.h"
#include "arena/judge/ai_task.h"
#include "arena/judge/judge_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/workram_map.h"
#include "content/arena/fighter_content.h"
#include "content/arena/moveset.h"
#include "content/arena/tables.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {

namespace {

void loadMotions(int c1, int c2) {
  const content::arena::MotionLayoutTable* t = content::arena::g_MotionLayouts;
  std::memset(WorkRamLow + kMotionPointerTable, 0, 4 * kMotionPointerCount);
  auto layOut = [](const content::arena::LayoutPair* list, uint32_t base) {
    uint32_t at = base;
    for (int i = 0; list && list[i].slot != -1; ++i) {
      content::arena::Bytes image = content::arena::builtinMotionImage(list[i].slot);
      std::memcpy(WorkRamLow + at, image.data(), image.size());
      SetLow32(kMotionPointerTable + 4u * static_cast<uint32_t>(list[i].slot), Addr(WorkRamLow + at));
      at += (static_cast<uint32_t>(list[i].size) + 3u) & ~3u;
    }
  };
  layOut(t->common, 0);
  layOut(t->perCharacter[c1], kMotionBufferP1);
  layOut(t->perCharacter[c2], kMotionBufferP2);
}

void setUpFighter(int player, int character, int32_t x, int32_t facing) {
  uint8_t* f = FighterOf(player);
  std::memset(f, 0, kFighterRecordBytes);
  SetF16(f, fgt::kCharacter, static_cast<uint16_t>(character));
  const CharacterBlock* block = CharacterBlockOf(character, 0);
  SetF32(f, fgt::kBodyData, block->bodyData);
  SetFS32(f, fgt::kFriction, block->weight);
  for (int k = 0; k < fgt::kMoveSlotCount; ++k)
    SetF32(f, fgt::kMoveSlots + 4u * k, content::arena::g_MoveLists->words[character][k]);
  Fgt_InitRecordAt(f, player, x, 0, 0, facing);
  CopyPoseLayers(f);
  SetLife(f, 1000000);
}

// Two fighters a step apart, both mid-attack with live parts that overlap the
// other's body, both driven by the computer opponent at level 3 on stage 5.
void setUpFight() {
  static bool once = false;
  if (!once) {
    once = true;
  }
  testing::resetArena();
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  SetRam32(kFighterHandleP1, Addr(RamPtr(kFighterP1Offset)));
  SetRam32(kFighterHandleP2, Addr(RamPtr(kFighterP2Offset)));
  loadMotions(0, 3);
  setUpFighter(0, 0, -0x8000, -0x4000);
  setUpFighter(1, 3, 0x8000, 0x4000);
  SetRam32(0x9EA28, 0x2CA);
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(-0x8000));
  SetRam32(fight::kRingHalfSize, 0x40000);
  SetRam8(wram::kFightActive, 1);
  SetRam32(wram::kRoundTimer, 1800);
  SetRam8(wram::kComputerFlags, 1);
  SetRam8(wram::kComputerFlags + 1, 1);
  SetRam8(wram::kStageNumber, 5);
  SetRam8(wram::kAiLevel, 3);
  for (int p = 0; p < 2; ++p) {
    uint8_t* f = FighterOf(p);
    Cpu.r[14] = Addr(f);
    p ? Skel_BuildJointsP2() : Skel_BuildJointsP1();
    SetF32(f, fgt::kDistance, 0x10000);
    // The bodies interpenetrate a little around the midpoint (1/256 units).
    for (int k = 0; k < 30; ++k) {
      const int32_t point[3] = {(p ? 20 : -20) + (k % 8) * (p ? -3 : 3), 8 * k, (k % 5) * 6};
      for (int previous = 0; previous < 2; ++previous)
        std::memcpy(Fgt_PartPointBuffer(p, previous) + 12 * k, point, sizeof point);
    }
  }
  Cpu.r[14] = Addr(JudgeRecord());
  Judge_TaskInit();
  AiTaskInit(RamPtr(0x91B54));
}

void armAttacks() {
  for (int p = 0; p < 2; ++p) {
    uint8_t* f = FighterOf(p);
    SetMoveState(f, 0x2000);
    SetF32(f, fgt::kAttackPart, 14 + p);
    SetF8(f, fgt::kAttackLevel, 1);
    SetF8(f, fgt::kPower, 12);
    ClearF32(f, fgt::kStatus, fgt::kSuAttackLanded);
    SetQueuedRequest(f, 0);
    SetPosX(f, p ? 0x8000 : -0x8000);
  }
}

void BM_JudgePassAndBothComputerOpponents(benchmark::State& state) {
  setUpFight();
  benchsupport::measuredAgainst(state, "BM_OneFighterUpdateFrame");
  uint8_t* judge = JudgeRecord();
  uint8_t* aiTask = RamPtr(0x91B54);
  int64_t contacts = 0;
  for (auto _ : state) {
    armAttacks();
    Cpu.r[14] = Addr(judge);
    Judge_Frame();
    Cpu.r[14] = Addr(aiTask);
    Ai_Frame();
    contacts += (Rd32(judge + jr::kRelation) & (rel::kP1MayHit | rel::kP2MayHit | rel::kGuarded)) != 0 ||
                RdS32(judge + jr::kDepth) != 0;
  }
  // The share of passes in which the bodies touched (the collision did its full work).
  state.counters["contact"] = benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_JudgePassAndBothComputerOpponents);

void BM_OneFighterUpdateFrame(benchmark::State& state) {
  setUpFight();
  benchsupport::isBaseline(state);
  for (auto _ : state) {
    Fgt_UpdateFrameP1();
    benchmark::DoNotOptimize(JointX(FighterP1(), 0));
  }
}
BENCHMARK(BM_OneFighterUpdateFrame);

}  // namespace
}  // namespace arena
