// Two PC-only additions: WATCH MODE, endless computer-against-computer versus
// matches in which canned pad input picks each side's character, and the
// certification result screen of the ranking mode drawn from danidata.bin.
// WATCH MODE lives in watch.cpp, the result screen in certify.cpp.
#pragma once

#include <cstdint>

namespace arena {

int Pcs_WatchModeHook();
void Pcs_WatchSelectInput();

// Per player: step 0-15, phase (0 moving, 1 confirming, 2 done), moves left.
struct WatchInput {
  int32_t step, phase, moves;
};
extern WatchInput g_WatchInput[2];

// Certification: r4 character id, r5 time in hundredths, r6 stage, r7 flags;
// r0 := the rank (0-14).
void Pcs_DanComputeResult();
void Pcs_DanDrawResult();
void Pcs_DanRestoreScreen();
// The same under the names of the result screen.
inline void Pcs_CertifyResult() { Pcs_DanComputeResult(); }
inline void Pcs_DrawCertifyResult() { Pcs_DanDrawResult(); }
inline void Pcs_RestoreAfterCertify() { Pcs_DanRestoreScreen(); }

extern const uint8_t CertifyStageWeights[9][8];
struct CertifyResult {
  int32_t character, stageIndex, time, comment1, comment2, average, score, rank, shown;
};
extern CertifyResult g_CertifyResult;
// The native computation over the certification record's fields.
struct CertifyRecord {
  int8_t level;
  uint8_t graded;
  uint8_t stage;
  uint8_t allClear;
  uint8_t grades[8];
};
CertifyResult Pcs_Certify(int32_t character, int32_t time, int32_t stage, uint32_t flags, CertifyRecord record);

}  // namespace arena
