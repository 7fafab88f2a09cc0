// Training mode (TRAINING on the start screen): a 19-step machine that offers two
// courses on the select screen. The training course is eight levels of shooting at
// targets against a 30-second clock, each with its requirements (hits, accuracy,
// score), and a total result with a rank from POLICE up to BOSS. The versus course is
// two shooters on the same targets, heat after heat: a single human plays a computer
// rival that climbs a ladder of nine opponents, and a second human can challenge. In
// netplay the select is skipped and the two machines play the versus course.
// The machine and its screens are in training.cpp; the computer rival and the
// targets in training_targets.cpp.
#pragma once

#include <cstdint>

namespace lorv {

struct PlayerRecord;

// Steps (the game-mode word while the system mode is 12).
enum TrainingStep : uint16_t {
  kTrnInit = 0, kTrnLoad = 1, kTrnHeatSetup = 2, kTrnReady = 3, kTrnResultSetup = 4, kTrnResult = 5,
  kTrnChallenger = 6, kTrnWaitLoad = 7, kTrnPlay = 8, kTrnVersusSetup = 9, kTrnVersus = 10, kTrnSelectInit = 11,
  kTrnSelect = 12, kTrnPause = 13, kTrnBriefing = 14, kTrnTotalSetup = 15, kTrnTotal = 16, kTrnGameOverSetup = 17,
  kTrnGameOver = 18,
};
constexpr int kTrainingSteps = 19;
// Courses (the select's choice).
constexpr int8_t kCourseTraining = 0, kCourseVersus = 2;

struct TrainingStats {
  int8_t level;          // training: the level 0-8; versus: the rival ladder 0-8
  uint8_t resultFlag;    // training: the rank 1-7 after the total; versus: 1 the heat had a winner
  uint8_t marks;         // the rank marks shown (bit mask)
  int8_t bonusFlag;      // 1 after COMPLETE; versus: the rival's shot counter
  uint8_t levelsDone;    // during play the standing targets; at the total the level reached
  int32_t seconds;       // the heat clock
  uint8_t frameCount;    // 0-30
  int32_t accuracy[2];   // per player: hits x 1000 / shots of the heat
  int32_t totalPoints, totalHits, totalShots, totalScore;
};
extern TrainingStats g_Training;
// The title shown last (Trn_PrintRankTitle).
extern uint8_t g_TrainingTitle;

// The per-level requirements.
extern const uint8_t kLevelMinHits[8];
extern const uint16_t kLevelMinAccuracy[8];  // per mille
extern const uint16_t kLevelMinScore[8];
extern const float kRivalMissChance[9];
extern const int8_t kRivalMissOffsets[8];
extern const char* const kRankTitles[10];

// Model numbers in the training set: the figures by title index, the course models by
// course layout list.
constexpr uint32_t kFigureModelFirst = 375;  // + title index (7 has none)
constexpr uint32_t kCourseModelFirst = 386;  // + list 0-3

void Trn_Dispatch();
void Trn_DisplaySetup();
void Trn_Init();
void Trn_LoadStep();
void Trn_HeatSetup();
void Trn_ReadyStep();
void Trn_ResultSetup();
void Trn_ResultStep();
void Trn_ChallengerStep();
void Trn_PlayStep();
void Trn_VersusSetup();
void Trn_VersusStep();
void Trn_PauseStep();
void Trn_BriefingStep();
void Trn_TotalResultSetup();
void Trn_TotalResultStep();
void Trn_GameOverSetup();
void Trn_GameOverStep();

// Rank 1-7 of the training totals (stored in the total score on the way).
uint8_t Trn_EvaluateRank();
void Trn_HeatVerdict();
void Trn_ContinueStep();
void Trn_AdvanceTest(PlayerRecord* player);
void Trn_JoinTest(PlayerRecord* player);
void Trn_ReplayTest(PlayerRecord* player);
void Trn_OfferChallenge();
void Trn_TimerStep();
void Trn_PlayHud(PlayerRecord* player);
void Trn_PrintRankTitle(PlayerRecord* player, uint16_t cell, uint8_t palette);
void Trn_DrawRankMarks(int32_t count);
void Trn_ComputerRival();
void Trn_PlaceTargets();
void Trn_DrawCourse();
void Trn_DrawScene();
// The number of standing targets.
uint8_t Trn_StandingTargets();

}  // namespace lorv
