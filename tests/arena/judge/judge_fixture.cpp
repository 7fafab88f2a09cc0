/*
 * Builds a fight that judge tests can call into directly, with both fighters as character 0 at 100
 * life and the judge's entry already run. SetUp may be called again within a test to start afresh,
 * and takeVoices then empties the queue of earlier sounds.
 */
#include "tests/arena/judge/judge_fixture.h"

#include "arena/fighters/bodies.h"
#include "arena/fighters/record.h"
#include "arena/judge/judge_task.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"

namespace arena::testing {

void JudgeFixture::setCharacter(uint8_t* f, int character, int variant) {
  const CharacterBlock* block = CharacterBlockOf(character, variant);
  SetF32(f, fgt::kBodyData, block->bodyData);
  SetFS32(f, fgt::kFriction, block->weight);
  SetF16(f, fgt::kCharacter, static_cast<uint16_t>(character));
  SetF16(f, fgt::kColourVariant, variant ? 0xFFFF : 0);
}

void JudgeFixture::SetUp() {
  resetArena();
  SetRam32(kFighterHandleP1, Addr(RamPtr(kFighterP1Offset)));
  SetRam32(kFighterHandleP2, Addr(RamPtr(kFighterP2Offset)));
  f1 = FighterP1();
  f2 = FighterP2();
  Fgt_InitRecordAt(f1, 0, -72090, 0, 0, -0x4000);
  Fgt_InitRecordAt(f2, 1, 72090, 0, 0, 0x4000);
  setCharacter(f1, 0);
  setCharacter(f2, 0);
  SetLife(f1, 100);
  SetLife(f2, 100);
  judge = JudgeRecord();
  // The task entry takes its record from r14, so the register must be set before the call.
  Cpu.r[14] = Addr(judge);
  Judge_TaskInit();
  SetRam32(wram::kRoundTimer, 600);
  SetRam8(wram::kPlayKind, 0);
  g_SoundState = 2;
  takeVoices();
}

// The sound state is a global that outlives the fixture.
void JudgeFixture::TearDown() { g_SoundState = -1; }

std::vector<int> JudgeFixture::takeVoices() {
  std::vector<int> voices;
  const uint8_t count = Ram8(kVoiceQueueCount);
  for (uint8_t i = 0; i < count && i < 4; ++i) voices.push_back(Ram8(kVoiceQueueEntries + i));
  SetRam8(kVoiceQueueCount, 0);
  // One 32-bit write resets all four one-byte entries, which is why the loop above stops at four.
  SetRam32(kVoiceQueueEntries, 0xFFFFFFFFu);
  return voices;
}

}  // namespace arena::testing
