// The certification result screen.
#include "arena/flow/watch_certify.h"

#include <cstring>

#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/planes/scl.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/flow/dan.h"
#include "arena/flow/match.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/title.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "platform/win/kernel.h"

namespace arena {

// Filled by Pcs_DanComputeResult and read by Pcs_DanDrawResult, which draws nothing until shown is
// set; Pcs_DanRestoreScreen clears shown again.
CertifyResult g_CertifyResult;

// One row per character, one column per graded stage. The last row is all zeros, so character 8
// has an average of 0 whatever its grades.
const uint8_t CertifyStageWeights[9][8] = {
    {12, 28, 31, 57, 72, 0, 0, 0}, {10, 15, 30, 35, 50, 60, 80, 0}, {12, 15, 28, 58, 87, 0, 0, 0},
    {10, 10, 25, 30, 50, 70, 85, 0}, {10, 15, 25, 50, 55, 85, 0, 0}, {12, 22, 31, 48, 87, 0, 0, 0},
    {10, 15, 25, 35, 50, 65, 80, 0}, {10, 15, 25, 40, 55, 55, 80, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

constexpr uint32_t kCharacterPictures[9] = {0x67000, 0x68800, 0x65800, 0x6E800, 0x5B400,
                                            0x6D000, 0x6A000, 0x6B800, 0x6B800};
// Indexed by rank 0-13. Ranks 0-5 mirror 6-11, so ranks 4 and 7 share a picture and are told apart
// by the second picture drawn beside it.
constexpr uint32_t kRankPictures[14] = {0x1B600, 0x17400, 0x13200, 0xF000, 0xAE00, 0x6C00, 0x6C00,
                                        0xAE00,  0xF000,  0x13200, 0x17400, 0x1B600, 0x1F800, 0x71200};
constexpr uint32_t kCommentPictures[13] = {0x45600, 0x61200, 0x4E200, 0x38400, 0x52800, 0x3CA00, 0x2B200,
                                           0x49C00, 0x33E00, 0x41000, 0x5CC00, 0x56E00, 0x2F800};
// A digit takes 16 * 32 = 0x200 bytes, which is the spacing of 0 to 8; the 9 is stored apart from
// them.
uint32_t digitPicture(int d) { return d == 9 ? 0x75400u : 0x70000u + 0x200u * static_cast<uint32_t>(d); }

uint32_t danSize() { return g_DanDataHandle ? static_cast<uint32_t>(plat::win::GlobalSize(g_DanDataHandle)) : 0; }

// A picture of danidata.bin, drawn only when the block holds all of it.
void picture(uint32_t offset, int32_t w, int32_t h, int32_t x, int32_t y) {
  const uint32_t size = danSize();
  // The offset is tested first so that size - offset cannot wrap below zero. With no data handle
  // the size is 0 and nothing is drawn.
  if (!g_DanData || offset > size || static_cast<uint64_t>(w) * h > size - offset) return;
  ScreenCorner q[4] = {MakeCorner(x, y), MakeCorner(x + w, y), MakeCorner(x + w, y + h), MakeCorner(x, y + h)};
  Gfx_BlitImage(Ptr(g_DanData + offset), q, w, h);
}
void digit(int d, int32_t x, int32_t y) { picture(digitPicture(d % 10), 16, 32, x, y); }

}  // namespace

// --- Certification ---------------------------------------------------------------------------------------

CertifyResult Pcs_Certify(int32_t character, int32_t time, int32_t stage, uint32_t flags, CertifyRecord record) {
  // Works from its arguments and the weight table alone. The stage reached sets a first rank, a
  // cleared course refines it by time and level, and a high score overrides both.
  CertifyResult r{};
  if (character < 0 || character > 8) character = 0;
  if (record.allClear) stage = 10;
  // The floor of -1 caps the cleared-course rank at 12 + 1 = 13, however short the time, so rank
  // 14 can come only from the score.
  int32_t level = record.level < -1 ? -1 : record.level;
  const int32_t minutes = time / 6000;
  const int32_t seconds = time / 100;
  int32_t rank = stage - 1;
  int32_t comment1 = 0;
  if (stage <= 6) {
    comment1 = stage == 1 ? 0 : 1;
  } else if (stage <= 9) {
    // Stages 7 to 9 keep their full rank only if the recorded stage agrees. Stage 8 with record 8
    // gives rank 7; with record 6 it is held at 5.
    if (record.stage == stage) {
      comment1 = 9;
    } else {
      rank = 5;
      comment1 = 2;
    }
  } else if (record.stage == 9) {
    // Time is in hundredths of a second, 6000 to the minute. A time of 31000 is 5 minutes, so d is
    // 1 and the rank 11; a level of 2 would raise d to 2 and lower the rank to 10.
    int32_t d = minutes - 4;
    if (d > 3) d = 3;
    if (level > d) {
      d = level;
      comment1 = 12;
    } else {
      comment1 = 3;
    }
    rank = 12 - d;
  } else {
    rank = 5;
    comment1 = 2;
  }
  uint32_t sum = 0;
  const int graded = record.graded > 8 ? 8 : record.graded;
  for (int i = 0; i < graded; ++i) {
    // A zero grade adds nothing and others count one more than their value. For character 0 with
    // grades 1 and 2, the sum is 2 * 12 + 3 * 28 = 108 and the average 54.
    const uint32_t g = record.grades[i] ? record.grades[i] + 1u : 0u;
    sum += g * CertifyStageWeights[character][i];
  }
  // No graded stage: the average is 0 (not a division by zero).
  const int32_t average = graded > 0 ? static_cast<int32_t>(sum / static_cast<uint32_t>(graded)) : 0;
  // Each two whole seconds cost a point. Stage 10 with average 150 and time 30000 scores 700 + 150
  // - 150 + 100 = 800.
  int32_t score = 70 * stage + average - seconds / 2;
  if (stage == 10) score += 100;
  if (score >= 926) rank = 14;
  int32_t comment2 = (flags & 1) ? 10 : 6;
  // Past stage 6, a zero in certain grades replaces the second comment. The tests run in order, so
  // for character 4 grade 0 wins over grade 5; character 2 gets 6 even when the flag chose 10.
  if (comment1 > 1) {
    const uint8_t* g = record.grades;
    switch (character) {
      case 0: if (g[1] == 0) comment2 = 11; break;
      case 1: if (g[6] == 0) comment2 = 5; break;
      case 2: comment2 = 6; break;
      case 4: if (g[0] == 0) comment2 = 4; else if (g[5] == 0) comment2 = 7; break;
      case 5: if (g[4] == 0) comment2 = 7; break;
      case 6: if (g[5] == 0) comment2 = 4; else if (g[6] == 0) comment2 = 5; break;
      default: break;
    }
  }
  // A level past the tables' range would give a rank no picture shows.
  if (rank < 0) rank = 0;
  if (rank > 14) rank = 14;
  r.character = character;
  r.stageIndex = stage - 1;
  r.time = time;
  r.comment1 = comment1;
  r.comment2 = comment2;
  r.average = average;
  r.score = score;
  r.rank = rank;
  r.shown = 1;
  return r;
}

// Takes character, time, stage and flags in r4 to r7 and returns the rank in r0. The menu cells it
// saves in WorkRamLow must stay untouched until Pcs_DanRestoreScreen copies them back.
void Pcs_DanComputeResult() {
  const int32_t character = static_cast<int32_t>(Cpu.r[4]);
  const int32_t time = static_cast<int32_t>(Cpu.r[5]);
  const int32_t stage = static_cast<int32_t>(Cpu.r[6]);
  const uint32_t flags = Cpu.r[7];
  // The screen: the menu cell map kept in the low image, the certification
  // scroll and its colours, the planes placed.
  std::memcpy(WorkRamLow + 0x60000, PlaneMemory, 2048 * 2);
  Ld_LoadNintScroll();
  for (uint32_t row = 0; row < 32; ++row) {
    for (uint32_t col = 0; col < 44; ++col) Wr32(PlaneMemory + 0x10000 + 256 * row + 4 * col, 0x700000);
  }
  for (int i = 0; i < 256; ++i) {
    Wr16(ColorRam + 0xC00 + 2 * i, ConRd16(PlaneMemory + 0x68460 + 2 * i));
    Wr16(ColorRam + 0xE00 + 2 * i, Rd16(PlaneMemory + 0x68440 + 2 * i));
  }
  g_DisplayRequest.bits |= 0x400;
  Draw_EndFrame();
  Scl_Open(4);
  Scl_MoveTo(0, 0x30000, 0);
  Scl_SetScale(0x20000, 0x10000);
  Scl_Close();
  Scl_Open(8);
  Scl_MoveTo(0, 0, 0);
  Scl_SetScale(0x23333, 0x10000);
  Scl_Close();
  CertifyRecord record{};
  record.level = g_DanLevel;
  record.graded = static_cast<uint8_t>(g_DanTaskCount);
  record.stage = static_cast<uint8_t>(g_DanStagesHit);
  record.allClear = static_cast<uint8_t>(g_DanCourseCleared);
  for (uint32_t i = 0; i < 8; ++i) record.grades[i] = g_DanTaskCounts[i];
  g_CertifyResult = Pcs_Certify(character, time, stage, flags, record);
  Cpu.r[0] = static_cast<uint32_t>(g_CertifyResult.rank);
}

void Pcs_DanDrawResult() {
  const CertifyResult& r = g_CertifyResult;
  if (!r.shown) return;
  picture(kCharacterPictures[r.character], 128, 48, 471, 47);
  digit(r.stageIndex < 0 ? 0 : r.stageIndex, 559, 127);
  const int32_t t = r.time < 0 ? 0 : r.time;
  // The digits go from right to left as minutes, seconds and hundredths: 12345 shows as 2, 03 and
  // 45. The tens of minutes appear from 60000 on.
  digit(t % 10, 591, 175);
  digit(t / 10 % 10, 575, 175);
  digit(t / 100 % 10, 543, 175);
  digit(t / 1000 % 6, 527, 175);
  digit(t / 6000 % 10, 495, 175);
  if (t >= 60000) digit(t / 60000 % 10, 479, 175);
  if (r.rank < 14) {
    if (r.comment1 >= 0 && r.comment1 < 13) picture(kCommentPictures[r.comment1], 560, 32, 39, 367);
    if (r.comment2 >= 0 && r.comment2 < 13) picture(kCommentPictures[r.comment2], 560, 32, 39, 399);
  }
  const int32_t average = r.average < 0 ? 0 : r.average;
  digit(average % 10, 551, 223);
  if (average >= 10) digit(average / 10 % 10, 535, 223);
  if (average >= 100) digit(average / 100 % 10, 519, 223);
  // A negative score shows as 0.
  const int32_t score = r.score < 0 ? 0 : r.score;
  // The i == 0 test lets a score of 0 still show one digit. For 805 it draws 5, 0 and 8, each 16
  // further left, and stops when s reaches 0.
  for (int i = 0, s = score; i < 4 && (i == 0 || s > 0); ++i, s /= 10) digit(s % 10, 551 - 16 * i, 271);
  // Rank 14 has one wide picture in place of the usual pair, and no comments.
  if (r.rank >= 14) {
    picture(145920, 320, 96, 31, 199);
  } else {
    picture(kRankPictures[r.rank], 176, 96, 31, 199);
    picture(r.rank <= 5 ? 0 : 0x3600, 144, 96, 199, 199);
  }
}

void Pcs_DanRestoreScreen() {
  for (uint32_t row = 0; row < 28; ++row) {
    for (uint32_t col = 0; col < 44; ++col) Wr32(PlaneMemory + 0x10000 + 256 * row + 4 * col, 0x40);
  }
  // Puts back the 4096 bytes that Pcs_DanComputeResult saved, so it must run after that call.
  std::memcpy(PlaneMemory, WorkRamLow + 0x60000, 2048 * 2);
  g_CertifyResult.shown = 0;
}

}  // namespace arena
