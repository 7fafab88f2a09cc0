/*
 * Runs the training course and the versus contest played on the same course. Trn_Dispatch calls
 * the step that g_GameMode selects, and the steps move on by writing that mode. A heat goes from
 * the briefing or the V.S. screen through READY and timed play to its result; then comes another
 * heat, or the total result and game over. g_Training carries the level and totals between heats,
 * while the player records hold the hits and score of the current one. versus() splits many steps
 * in two, since training has one trainee and the contest two sides.
 */
#include "lorvantis/game/training.h"

#include "content/lorvantis/nv1_screens.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"
#include "lorvantis/front/netplay.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/loader.h"
#include "lorvantis/game/math.h"
#include "lorvantis/game/options.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/select.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/objects.h"

namespace lorv {

TrainingStats g_Training = {};
uint8_t g_TrainingTitle = 0;

// These three tables are indexed by level, 0 to 7, and a heat must meet all of them. Accuracy is
// in tenths of a percent, and 0 asks for nothing: level 2 needs 20 hits and 45.0%, with no score
// limit.
const uint8_t kLevelMinHits[8] = {30, 30, 20, 20, 35, 15, 25, 70};
const uint16_t kLevelMinAccuracy[8] = {0, 0, 450, 0, 750, 0, 450, 700};
const uint16_t kLevelMinScore[8] = {0, 0, 0, 0, 5500, 6000, 4500, 3000};
const float kRivalMissChance[9] = {0.6f, 0.55f, 0.5f, 0.45f, 0.4f, 0.35f, 0.3f, 0.25f, 0.01f};
const int8_t kRivalMissOffsets[8] = {-28, 28, -10, 10, -30, 18, -38, 30};
// Entries 0 to 6 go by level, and 8 and 9 belong to the two players. Entry 7 is empty, and
// Trn_VersusStep draws no figure for it.
const char* const kRankTitles[10] = {"POLICE", " PIB  ", " DWEN ", "HALVO ", " GORM ", " VARK ", " BOSS ", "", " BRUN ",
                                     "KELSOW"};

namespace {

constexpr uint16_t kAnyButton = 0x0F00;  // A, B, C and Start
constexpr uint32_t kSoundChallenger = 0xA01134FF, kSoundShot = 0xA01100FF;
constexpr uint8_t kTrainingStage = 5, kTrainingTrack = 17, kVersusTrack = 18, kGameOverTrack = 15;

// The briefing's sprites in the training set: frame, level numbers 1-8, the course
// title and the requirement labels (Japanese, English) and the digits.
constexpr PolygonAttribute kBriefingFrame{2, 700, 136, 0};
constexpr uint16_t kLevelSpriteFirst = 701, kTitleSprite[2] = {710, 711}, kDigitSpriteFirst = 720;
constexpr uint16_t kLabelSprite[3][2] = {{712, 713}, {714, 715}, {716, 717}};
constexpr PolygonAttribute kMarkFrame{2, 730, 136, 0}, kMark{2, 731, 136, 0};
// The requirement lines: label x, first digit x (Japanese, English).
constexpr int16_t kLabelX[3][2] = {{0, -56}, {0, 0}, {0, 0}};
constexpr int16_t kDigitX[3][2] = {{0, 64}, {-16, 48}, {-32, 32}};

using Step = void (*)();
// Indexed by g_GameMode, so the order must match the training mode constants; a step put in the
// middle shifts those after it.
const Step kSteps[kTrainingSteps] = {
    Trn_Init,         Trn_LoadStep,     Trn_HeatSetup,        Trn_ReadyStep,        Trn_ResultSetup,
    Trn_ResultStep,   Trn_ChallengerStep, Gm_WaitLoadList,    Trn_PlayStep,         Trn_VersusSetup,
    Trn_VersusStep,   Gm_StageSelectInit, Gm_StageSelect,     Trn_PauseStep,        Trn_BriefingStep,
    Trn_TotalResultSetup, Trn_TotalResultStep, Trn_GameOverSetup, Trn_GameOverStep,
};

// The player who plays the training course (the other side is out for the heat).
uint8_t g_Trainee = 0;

bool versus() { return g_SelectChoice == kCourseVersus; }
uint16_t cell(int row, int column) { return Osd_Cell(row, column); }
PlayerRecord* player(int p) { return p == 0 ? &g_Player1 : &g_Player2; }
// A side without a gun context counts as not pressing.
bool anyButton(const PlayerRecord* p) { return p->gun && (p->gun->pressed & kAnyButton); }
bool eitherButton() { return (g_GunContexts[0].pressed | g_GunContexts[1].pressed) & kAnyButton; }

void darken() {
  g_ScreenFilter = 1;
  Vreg_SetColorOffset(-64, -64, -64);
}
void lighten() {
  g_ScreenFilter = 0;
  Vreg_SetColorOffset(0, 0, 0);
}

void fullScreenProjection() {
  const ProjectionState& p = g_Projection;
  P3d_SetProjection(0, 0, static_cast<int16_t>(p.screenWidth), static_cast<int16_t>(p.screenHeight), 0x7FFF,
                    p.halfWidth, p.halfHeight);
}

// Sets the 3D view, so it belongs before a frame's models; fullScreenProjection replaces it
// afterwards for sprites and sights.
void viewUpdate() {
  P3d_SetFieldOfView(static_cast<uint16_t>(g_RailCamera.fov));
  Rail_ApplyView();
  Bgp_UpdateBackground();
}

void sprite(uint16_t texture, int16_t x, int16_t y) {
  const PolygonAttribute s{2, texture, 136, 0};
  Ssel_DrawScreenSprite(&s, x, y);
}

// Accuracy as tenths of a percent: the whole percent ending at `cell`, ". %" after it
// and the tenth digit after that.
void putAccuracy(int32_t accuracy, int row, int column) {
  // For 873 this puts 87, then ". %", then the 3 on the blank inside that string, which reads
  // 87.3%. The string has to go before the last digit or it would wipe it.
  Osd_PutNumberRight(accuracy / 10, cell(row, column), 14);
  Osd_PutString(". %", cell(row, column + 1), 0);
  Osd_PutNumberRight(accuracy % 10, cell(row, column + 2), 14);
}

// Where the course's models are: the scene is placed once per heat; what stands on it
// are the targets (stage objects).
void readyScreen() {
  // Used by the contest's heat set-up and by the end of the briefing. Both set g_ModeTimer to 0
  // first, as Trn_ReadyStep counts up from there.
  Trn_PlaceTargets();
  Sob_UpdateAll();
  Trn_DrawCourse();
  darken();
  Osd_PutString("READY", cell(15, 20), 14);
  g_GameMode = kTrnReady;
}

// Gives the tens digit when which is 0, otherwise the ones digit. An accuracy of 450 becomes 45,
// so 4 and 5; a score of 5500 becomes 55. Limits must stay below 100 hits, 100% and 10000 points,
// or the first digit passes 9 and picks a wrong sprite. Two zeros mean no requirement.
uint8_t requirementDigits(int line, int level, int which) {
  int32_t v = 0;
  if (line == 0) v = kLevelMinHits[level];
  if (line == 1) v = kLevelMinAccuracy[level] / 10;
  if (line == 2) v = kLevelMinScore[level] / 100;
  return static_cast<uint8_t>(which == 0 ? v / 10 : v % 10);
}

}  // namespace

// --- Dispatch and set-up ---------------------------------------------------------------------------

void Trn_Dispatch() {
  Osd_NetplayMark();
  // Bits above the low five are ignored, and a number past the table runs no step.
  const uint16_t step = g_GameMode & 0x1F;
  if (step < kTrainingSteps) kSteps[step]();
}

void Trn_Init() {
  // Netplay skips the course selection and goes straight to loading the contest.
  if (g_NetplayActive) {
    g_SelectChoice = kCourseVersus;
    g_GameMode = kTrnLoad;
  } else {
    g_GameMode = kTrnSelectInit;
  }
  g_PlayFrames = 0;
  TrainingStats& t = g_Training;
  t.level = 0;
  Dbg_ClearScreen();
  g_ClearOrder[0] = 0;
  g_ClearOrder[1] = 1;
  g_ClearOrder[2] = 0;
  t.totalPoints = t.totalHits = 0;
  Sob_Reset();
  Plr_ResetForGame();
  Plr_ResetScores();
  g_GameRecord.stage = kTrainingStage;
  RailCamera& c = g_RailCamera;
  c.fov = 0xAAB;
  c.coursePosition = 0;
  c.x = 0;
  c.y = 1.7f;
  c.z = -15.0f;
  c.pitch = c.yaw = c.roll = 0;
  Music_Pause();
  Opm_CopyOptions();
}

void Trn_LoadStep() {
  // The step after the load is chosen in advance: the contest opens with the V.S. screen, training
  // with the heat set-up.
  g_NextGameMode = versus() ? kTrnVersusSetup : kTrnHeatSetup;
  g_GameMode = kTrnWaitLoad;
  Music_Pause();
  g_DataSet = g_GameRecord.stage + 2;
  Ldr_StartList(kLoadListTraining);
}

void Trn_DisplaySetup() {
  Dd_Blank();
  Bgp_SetupStage();
  Dd_DisplayOn();
  Music_PlayTrack(versus() ? kVersusTrack : kTrainingTrack, 15);
}

void Trn_HeatSetup() {
  TrainingStats& t = g_Training;
  g_ModeTimer = 0;
  t.frameCount = 0;
  t.bonusFlag = 0;
  t.resultFlag = 0;
  t.accuracy[0] = t.accuracy[1] = 0;
  Tcell_ClearMap();
  Dbg_ClearScreen();
  Plr_ResetForStage();
  Plr_ResetPlayersForStage();
  Gun_ResetBoth();
  // Scores restart with each heat; in training, Trn_TimerStep has already added the last one to
  // the totals.
  g_Player1.score = g_Player2.score = 0;
  t.seconds = 30;
  if (versus()) {
    // Contest levels draw an area from 0 to 7 at random, except level 8, which has area 8 to
    // itself. In training the area is the level.
    g_GameRecord.area = static_cast<int16_t>(t.level == 8 ? 8 : Rnd_Word() % 8);
  } else {
    g_GameRecord.area = t.level;
    // Player 2 is the trainee just when he is playing and player 1 is not. A side nobody plays is
    // put out, so the result screen does not offer it a join.
    g_Trainee = Plr_IsPlaying(&g_Player1) || !Plr_IsPlaying(&g_Player2) ? 0 : 1;
    for (int p = 0; p < 2; ++p) {
      if (player(p)->state == kPlayerNotPlaying) player(p)->state = kPlayerOut;
    }
  }
  viewUpdate();
  Vreg_SetPlaneEnable(0x10000F);
  if (!versus()) {
    lighten();
    // This path returns before the READY screen; Trn_BriefingStep puts that up when it ends.
    Gm_TitleCardInit();  // training: the briefing for 300 frames
    return;
  }
  g_ModeTimer = 0;
  readyScreen();
  Vreg_SetPlaneEnable(0x80010);
}

namespace {

// The NV1 build's briefing: the same pieces as screen pictures of the training set,
// centred at window positions: the LEVEL frame with the level's number at its right
// end, the course title, then the requirement lines 40 lines apart, each its label and
// two digits 32 apart (inside the Japanese label's gap, after the English label).
void briefingPictures(int lang, int level) {
  namespace cl = content::lorvantis;
  if (!g_HudPictureQueue) return;
  constexpr int32_t kFrame = 0, kLevelFirst = 1, kTitle[2] = {9, 10}, kLabelFirst = 11, kDigitFirst = 17;
  constexpr int32_t kLabelCentreX[2] = {320, 272};
  // The Japanese value starts at the label's left edge, 128 left of its centre, and adds half of
  // the 32 between digits, because positions are centres.
  constexpr int32_t kFirstDigitX[2] = {kLabelCentreX[0] - 128 + cl::kBriefingDigitGapFrom + 16, 420};
  g_HudPictureQueue(kFrame, 288, 64);
  g_HudPictureQueue(kLevelFirst + level, 448, 64);
  g_HudPictureQueue(kTitle[lang], 320, 128);
  int32_t y = 184;
  for (int line = 0; line < 3; ++line) {
    const uint8_t a = requirementDigits(line, level, 0), b = requirementDigits(line, level, 1);
    if (a == 0 && b == 0) continue;
    g_HudPictureQueue(kLabelFirst + 2 * line + lang, kLabelCentreX[lang], y);
    g_HudPictureQueue(kDigitFirst + a, kFirstDigitX[lang], y);
    g_HudPictureQueue(kDigitFirst + b, kFirstDigitX[lang] + 32, y);
    y += 40;
  }
}

}  // namespace

void Trn_BriefingStep() {
  TrainingStats& t = g_Training;
  --g_ModeTimer;
  ++g_PlayFrames;
  fullScreenProjection();
  const int lang = g_SaveFlags.language == 1 ? 1 : 0;
  const int level = t.level >= 0 && t.level < 8 ? t.level : 0;
  if (g_GameBuild == kBuildPatrolNv) {
    briefingPictures(lang, level);
  } else {
    Ssel_DrawScreenSprite(&kBriefingFrame, -16, -73);
    sprite(static_cast<uint16_t>(kLevelSpriteFirst + level), 96, -73);
    sprite(kTitleSprite[lang], 0, -40);
    int16_t y = -8;
    for (int line = 0; line < 3; ++line) {
      const uint8_t a = requirementDigits(line, level, 0), b = requirementDigits(line, level, 1);
      // A line without a requirement takes no room. Level 5 has no accuracy limit, so its score
      // line moves up into second place.
      if (a == 0 && b == 0) continue;
      sprite(kLabelSprite[line][lang], kLabelX[line][lang], y);
      sprite(static_cast<uint16_t>(kDigitSpriteFirst + a), kDigitX[line][lang], y);
      sprite(static_cast<uint16_t>(kDigitSpriteFirst + b), static_cast<int16_t>(kDigitX[line][lang] + 16), y);
      y = static_cast<int16_t>(y + 20);
    }
  }
  // g_ModeTimer counts down from 300, so the prompt appears after 30 frames. It is blank for 2
  // frames in every 20.
  if (300 - g_ModeTimer > 30) {
    Osd_PutString(g_PlayFrames % 20 < 2 ? "                  " : "PRESS START BUTTON", cell(22, 13), 0);
  }
  // Time or a button on either port ends the briefing. The READY screen is then built with the
  // display off, so the change is not seen halfway.
  if (g_ModeTimer > 0 && !eitherButton()) return;
  Osd_ClearString("PRESS START BUTTON", cell(22, 13));
  g_ModeTimer = 0;
  Dd_Blank();
  Tcell_ClearMap();
  Vreg_SetWindow(0, 0, 352, 240);
  readyScreen();
  Vreg_SetPlaneEnable(0x10);
  Dd_DisplayOn();
}

void Trn_ReadyStep() {
  ++g_ModeTimer;
  Trn_DrawScene();
  // READY stands for 60 frames. Clearing the map removes it, so the contest's ammo gauges must be
  // put in after that.
  if (g_ModeTimer < 60) return;
  lighten();
  Tcell_ClearMap();
  if (versus()) {
    Osd_AmmoGauge0(&g_GunContexts[0]);
    Osd_AmmoGauge0(&g_GunContexts[1]);
  }
  g_ModeTimer = 0;
  g_GameMode = kTrnPlay;
}

// --- The heat --------------------------------------------------------------------------------------

void Trn_PlayStep() {
  TrainingStats& t = g_Training;
  ++g_ModeTimer;
  ++g_PlayFrames;
  // During play levelsDone holds the number of standing targets; Trn_TotalResultSetup later stores
  // the level count in the same field.
  t.levelsDone = Trn_StandingTargets();
  viewUpdate();
  // One count of seconds takes 31 calls: frameCount climbs from 0 to 30, and the next call resets
  // it.
  if (t.frameCount == 30) {
    t.frameCount = 0;
    --t.seconds;
  } else {
    ++t.frameCount;
  }
  Gun_UpdateAll();
  if (versus()) {
    Trn_ComputerRival();
    Trn_PlayHud(&g_Player1);
    Trn_PlayHud(&g_Player2);
  } else {
    Trn_PlayHud(player(g_Trainee));
  }
  Sob_UpdateAll();
  Trn_DrawCourse();
  Trn_TimerStep();
  Plr_TickDamageTimers();
  Res_ScoreShots(&g_Player1);
  Res_ScoreShots(&g_Player2);
  fullScreenProjection();
  Gun_DrawSights();
  Plr_PauseTestAll();
  // Comes at the end because a join switches the mode and gives up the running heat.
  if (versus()) Trn_OfferChallenge();
}

void Trn_TimerStep() {
  TrainingStats& t = g_Training;
  // The heat goes on while 0 is shown and ends at -1, so a start of 30 gives 31 counts, or 961
  // calls. Each digit gets two columns: 27 puts the 2 at column 20 and the 7 at column 22.
  if (t.seconds >= 0) {
    const int32_t s = t.seconds;
    const CellBlock& tens = kCountdownDigitBlocks[(s / 10) % 10];
    const CellBlock& ones = kCountdownDigitBlocks[s % 10];
    Tcell_PutBlock(&tens, cell(3, 20), 0);
    Tcell_PutBlock(&ones, cell(3, 22), 0);
    return;
  }
  // The score is read as signed here; one that has dropped below zero becomes 0 before it reaches
  // the totals and the result.
  for (int p = 0; p < 2; ++p) {
    if (static_cast<int32_t>(player(p)->score) < 0) player(p)->score = 0;
  }
  if (!versus()) {
    PlayerRecord* p = player(g_Trainee);
    // Hits and score belong to one heat and are added. shots is copied over instead, so it must be
    // the count for the whole course.
    t.totalHits += static_cast<int32_t>(p->sceneHits);
    t.totalPoints += static_cast<int32_t>(p->score);
    t.totalShots = static_cast<int32_t>(p->shots);
  }
  g_ModeTimer = 0;
  darken();
  g_GameMode = kTrnResultSetup;
}

void Trn_PlayHud(PlayerRecord* p) {
  const int column = p->number == 2 ? 35 : 5;
  Trn_PrintRankTitle(p, cell(3, column), 14);
  Osd_ClearString("   ", cell(5, column + 2));
  Osd_PutNumberRight(static_cast<int32_t>(p->sceneHits), cell(5, column + 4), 14);
  const int32_t score = static_cast<int32_t>(p->score);
  if (score >= 0) Osd_ClearString("      ", cell(7, column - 1));
  Osd_PutNumberRight(score < 0 ? 0 : score, cell(7, column + 4), 14);
}

// Names a side: titles 8 and 9 for people, the level's own title for a side nobody plays. At level
// 7 that side takes the title of the player who belongs there, and at level 8 the two titles are
// swapped. A level of -1, possible after a join at level 0, gives title 0. The choice is also left
// in g_TrainingTitle for the caller.
void Trn_PrintRankTitle(PlayerRecord* p, uint16_t at, uint8_t palette) {
  const int level = g_Training.level;
  uint8_t title;
  if (Plr_IsPlaying(p)) {
    title = p->number == 2 ? 9 : 8;
  } else if (level == 7) {
    title = p->number == 2 ? 9 : 8;
  } else if (level == 8) {
    title = p->number == 2 ? 8 : 9;
  } else {
    title = static_cast<uint8_t>(level >= 0 && level <= 6 ? level : 0);
  }
  g_TrainingTitle = title;
  Osd_PutString(kRankTitles[title], at, palette);
}

// --- Heat result -------------------------------------------------------------------------------------

void Trn_ResultSetup() {
  TrainingStats& t = g_Training;
  g_ModeTimer = 0;
  g_GameMode = kTrnResult;
  g_ContinueCountdown = 300;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  for (int p = 0; p < 2; ++p) {
    const PlayerRecord* r = player(p);
    // Tenths of a percent, rounded down: 20 hits from 30 shots give 666. Without shots the 0 from
    // the heat set-up stands, and the division is skipped.
    if (r->sceneShots) t.accuracy[p] = static_cast<int32_t>(r->sceneHits * 1000 / r->sceneShots);
  }
  // Called directly so that the screen just cleared has its first result frame at once.
  Trn_ResultStep();
}

void Trn_ResultStep() {
  TrainingStats& t = g_Training;
  ++g_PlayFrames;
  ++g_ModeTimer;
  Trn_DrawScene();
  // The figures appear at frames 60, 90, 120 and 150. The verdict and the buttons wait until frame
  // 151, when all of them are up.
  if (g_ModeTimer <= 150) {
    const int32_t f = g_ModeTimer;
    Osd_PutString("RESULT", cell(5, 19), 14);
    if (versus()) {
      Trn_PrintRankTitle(&g_Player1, cell(5, 7), 14);
      Trn_PrintRankTitle(&g_Player2, cell(5, 32), 14);
      if (f >= 60) {
        Osd_PutString("SHOTS", cell(10, 18), 0);
        Osd_PutNumberRight(static_cast<int32_t>(g_Player1.sceneShots), cell(10, 11), 14);
        Osd_PutNumberRight(static_cast<int32_t>(g_Player2.sceneShots), cell(10, 34), 14);
      }
      if (f >= 90) {
        Osd_PutString("HITS", cell(12, 18), 0);
        Osd_PutNumberRight(static_cast<int32_t>(g_Player1.sceneHits), cell(12, 11), 14);
        Osd_PutNumberRight(static_cast<int32_t>(g_Player2.sceneHits), cell(12, 34), 14);
      }
      if (f >= 120) {
        Osd_PutString("ACCURACY", cell(14, 18), 0);
        putAccuracy(t.accuracy[0], 14, 8);
        putAccuracy(t.accuracy[1], 14, 31);
      }
      if (f >= 150) {
        Osd_PutString("POINT", cell(18, 18), 0);
        Osd_PutNumberRight(static_cast<int32_t>(g_Player1.score), cell(18, 11), 14);
        Osd_PutNumberRight(static_cast<int32_t>(g_Player2.score), cell(18, 34), 14);
      }
    } else {
      const PlayerRecord* p = player(g_Trainee);
      const int i = g_Trainee;
      if (f >= 60) {
        Osd_PutString("SHOTS", cell(12, 13), 0);
        Osd_PutNumberRight(static_cast<int32_t>(p->sceneShots), cell(12, 29), 14);
      }
      if (f >= 90) {
        Osd_PutString("HITS", cell(14, 13), 0);
        Osd_PutNumberRight(static_cast<int32_t>(p->sceneHits), cell(14, 29), 14);
      }
      if (f >= 120) {
        Osd_PutString("ACCURACY", cell(16, 13), 0);
        putAccuracy(t.accuracy[i], 16, 27);
      }
      if (f >= 150) {
        Osd_PutString("POINT", cell(18, 13), 0);
        Osd_PutNumberRight(static_cast<int32_t>(p->score), cell(18, 29), 14);
      }
    }
    return;
  }
  Trn_HeatVerdict();
  // A failed trainee leaves both sides out, which leads to the total by a button or after frame
  // 750. With both sides empty the game is over.
  if (g_Player1.state == kPlayerOut && g_Player2.state == kPlayerOut) {
    if (g_ModeTimer > 750 || eitherButton()) g_GameMode = kTrnTotalSetup;
  } else if (g_Player1.state == kPlayerNotPlaying && g_Player2.state == kPlayerNotPlaying) {
    g_GameMode = kTrnGameOverSetup;
  } else {
    Trn_ContinueStep();
  }
}

// Runs on each frame after the figures, so repeating it must not change the outcome: hits and
// accuracy stand still by then, and the tie-break works on copies.
void Trn_HeatVerdict() {
  TrainingStats& t = g_Training;
  if (!versus()) {
    if (g_Player1.state == kPlayerNotPlaying || g_Player2.state == kPlayerNotPlaying) return;
    PlayerRecord* r = player(g_Trainee);
    // The other side is put out whatever state it came with, so Trn_ContinueStep has just the
    // trainee to handle.
    player(1 - g_Trainee)->state = kPlayerOut;
    const int level = t.level >= 0 && t.level < 8 ? t.level : 7;
    const bool passed = r->sceneHits >= kLevelMinHits[level] && r->score >= kLevelMinScore[level] &&
                        t.accuracy[g_Trainee] >= kLevelMinAccuracy[level];
    if (passed) {
      Osd_PutString(" COMPLETE ", cell(21, 17), 14);
      r->state = kPlayerPlaying;
      t.bonusFlag = 1;
    } else {
      Osd_PutString("INCOMPLETE", cell(21, 17), 14);
      r->state = kPlayerOut;
      t.bonusFlag = 0;
    }
    // Both words fill ten cells, so this one clear blinks either of them, for the last 9 frames of
    // every 30.
    if (g_PlayFrames % 30 > 20) Osd_ClearString("INCOMPLETE", cell(21, 17));
    if (g_PlayFrames % 20 >= 2) Osd_PutString("PRESS START BUTTON", cell(26, 13), 0);
    return;
  }
  t.resultFlag = 1;
  uint32_t hits[2] = {g_Player1.sceneHits, g_Player2.sceneHits};
  // Hits decide first, then accuracy, then score. A tie is broken by adding 1 to the local copy:
  // with 24 hits each and 80.0% against 75.0%, player 1 counts as 25. If all three match it is a
  // draw, and resultFlag 0 keeps the level where it is.
  if (hits[0] == hits[1]) {
    if (t.accuracy[0] != t.accuracy[1]) {
      ++hits[t.accuracy[0] > t.accuracy[1] ? 0 : 1];
    } else if (g_Player1.score != g_Player2.score) {
      ++hits[g_Player1.score > g_Player2.score ? 0 : 1];
    } else {
      Osd_PutString("DRAW", cell(23, 8), 14);
      Osd_PutString("DRAW", cell(23, 29), 14);
      t.resultFlag = 0;
      return;
    }
  }
  PlayerRecord* loser = hits[0] < hits[1] ? &g_Player1 : &g_Player2;
  // A losing person is set to wait and may continue. A side nobody plays keeps its state and so
  // stays open for a join.
  if (Plr_IsPlaying(loser)) loser->state = kPlayerWaiting;
  Osd_PutString("WIN ", hits[0] > hits[1] ? cell(23, 8) : cell(23, 29), 14);
  if (g_PlayFrames % 30 > 20) {
    Osd_ClearString("WIN ", cell(23, 8));
    Osd_ClearString("WIN ", cell(23, 29));
  }
}

// One countdown serves both sides. A side that is playing may go on, an empty one may join, a
// waiting one may replay, and one that is out gets nothing.
void Trn_ContinueStep() {
  --g_ContinueCountdown;
  for (int p = 0; p < 2; ++p) {
    PlayerRecord* r = player(p);
    switch (r->state) {
      case kPlayerPlaying: Trn_AdvanceTest(r); break;
      case kPlayerNotPlaying: Trn_JoinTest(r); break;
      case kPlayerWaiting:
        Plr_ContinueSpeedUp(r);
        Trn_ReplayTest(r);
        break;
      default: break;
    }
  }
}

void Trn_AdvanceTest(PlayerRecord* p) {
  if (!anyButton(p)) return;
  TrainingStats& t = g_Training;
  if (!versus()) {
    // The 5000 points for a pass go into the course totals, not into the heat's score. After level
    // 7 the count reaches 8 and the course is done.
    ++t.level;
    if (t.bonusFlag) t.totalPoints += 5000;
    g_GameMode = t.level == 8 ? kTrnTotalSetup : kTrnHeatSetup;
    return;
  }
  g_GameMode = kTrnVersusSetup;
  // Adds 1 after a decided heat and 0 after a draw. A waiting loser does not come through here but
  // through Trn_ReplayTest, which leaves the level alone.
  if (!(Plr_IsPlaying(&g_Player1) && Plr_IsPlaying(&g_Player2))) t.level = static_cast<int8_t>(t.level + t.resultFlag);
}

void Trn_JoinTest(PlayerRecord* p) {
  Osd_JoinPrompt(static_cast<char>(p->number));
  if (!Dev_StartPressed(p->number - 1)) return;
  // Whoever is still waiting to continue gives up the place when someone joins.
  for (int q = 0; q < 2; ++q) {
    if (player(q)->state == kPlayerWaiting) player(q)->state = kPlayerNotPlaying;
  }
  if (g_GameMode == kTrnTotal) {
    g_Training.level = 0;
    g_GameMode = kTrnHeatSetup;
  } else if (g_GameMode == kTrnResult) {
    g_GameMode = kTrnVersusSetup;
  } else {
    // A join during play breaks off the heat. The level taken off here can come back through
    // resultFlag in Trn_AdvanceTest once the new heat is decided.
    g_Training.level = static_cast<int8_t>(g_Training.level - 1);
    g_GameMode = kTrnChallenger;
    Wave_Request(kSoundChallenger);
  }
  p->state = kPlayerPlaying;
  Plr_Join(p);
  g_ModeTimer = 0;
}

void Trn_ReplayTest(PlayerRecord* p) {
  const bool second = p->number == 2;
  if (Dev_StartPressed(p->number - 1)) {
    p->state = kPlayerPlaying;
    Plr_Join(p);
    g_GameMode = versus() ? kTrnVersusSetup : kTrnHeatSetup;
    return;
  }
  const uint16_t at = cell(27, second ? 29 : 5);
  Osd_PutString(versus() ? "CONTINUE" : " REPLAY ", at, 14);
  // Thirty frames make one number. The countdown was lowered before this call, so without a
  // speed-up 300 first shows as 299 / 30 = 9.
  Osd_PutNumberRight(g_ContinueCountdown / 30, static_cast<uint16_t>(at + 9), 14);
  if (g_ContinueCountdown <= 0) p->state = kPlayerNotPlaying;
}

void Trn_OfferChallenge() {
  for (int p = 0; p < 2; ++p) {
    if (player(p)->state == kPlayerNotPlaying) {
      Trn_JoinTest(player(p));
      return;
    }
  }
}

void Trn_ChallengerStep() {
  ++g_PlayFrames;
  ++g_ModeTimer;
  Trn_DrawScene();
  if (g_PlayFrames % 7 >= 5) {
    Osd_ClearString("CHALLENGER COMES", cell(12, 14));
  } else {
    Osd_PutString("CHALLENGER COMES", cell(12, 14), 14);
  }
  if (g_ModeTimer >= 60) g_GameMode = kTrnVersusSetup;
}

// --- V.S. screen ----------------------------------------------------------------------------------------

void Trn_VersusSetup() {
  g_ModeTimer = 0;
  Tcell_ClearMap();
  // Level 8 is the contest's last, and the next one starts again from 0. Sides still waiting
  // become empty, which opens them to a join.
  if (g_Training.level >= 9) g_Training.level = 0;
  for (int p = 0; p < 2; ++p) {
    if (player(p)->state == kPlayerWaiting) player(p)->state = kPlayerNotPlaying;
  }
  lighten();
  Dbg_ClearScreen();
  Vreg_SetPlaneEnable(0x120004);
  g_GameMode = kTrnVersus;
}

void Trn_VersusStep() {
  ++g_ModeTimer;
  viewUpdate();
  const struct {
    PlayerRecord* p;
    int column;
    float x;
    uint16_t turn;
  } sides[2] = {{&g_Player1, 7, 0.2f, 0x5800}, {&g_Player2, 32, -0.2f, 0x2800}};
  for (const auto& s : sides) {
    // This must come first, as it sets the g_TrainingTitle that selects the figure below.
    Trn_PrintRankTitle(s.p, cell(21, s.column), 14);
    if (g_TrainingTitle == 7) continue;
    if (const ModelHeader* figure = Ldr_Model(kFigureModelFirst + g_TrainingTitle)) {
      Mst_Push();
      Mst_Translate(s.x, 1.7f, -11.7f);
      Mst_RotateX(static_cast<uint16_t>(-0x4000));
      Mst_RotateZ(s.turn);
      P3d_DrawModel(figure);
      Mst_Pop();
    }
  }
  Osd_PutString("  V.S.  ", cell(14, 18), 14);
  // Buttons count from frame 30 on, so the press that led here does not skip the screen at once.
  // Without one it ends at frame 90.
  if ((g_ModeTimer >= 30 && eitherButton()) || g_ModeTimer >= 90) g_GameMode = kTrnHeatSetup;
}

// The scene is drawn without stepping the targets or the clock, so the heat stands still.
void Trn_PauseStep() {
  Trn_DrawScene();
  fullScreenProjection();
  Plr_PauseTestAll();
  Osd_PausePrompt();
}

// --- Total result ----------------------------------------------------------------------------------------

void Trn_TotalResultSetup() {
  TrainingStats& t = g_Training;
  g_ModeTimer = 0;
  g_GameMode = kTrnTotal;
  g_ContinueCountdown = 300;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  // With both sides waiting, Trn_ContinueStep offers each a replay. The level is kept in
  // levelsDone for the rank before it is cleared for the next run.
  g_Player1.state = kPlayerWaiting;
  g_Player2.state = kPlayerWaiting;
  t.levelsDone = static_cast<uint8_t>(t.level);
  t.level = 0;
  Trn_TotalResultStep();
}

void Trn_TotalResultStep() {
  TrainingStats& t = g_Training;
  ++g_PlayFrames;
  ++g_ModeTimer;
  Trn_DrawScene();
  const int32_t f = g_ModeTimer;
  if (f <= 360) {
    Osd_PutString("TOTAL RESULT", cell(5, 17), 14);
    // Each line is put on the text cells once, at its frame: the totals it shows are
    // cleared at frame 150 for the next run, and the cells keep the line.
    if (f == 30) {
      Osd_PutString("TOTAL SHOTS", cell(9, 9), 0);
      Osd_PutNumberRight(t.totalShots, cell(9, 29), 14);
    }
    if (f == 60) {
      Osd_PutString("TOTAL HITS", cell(11, 9), 0);
      Osd_PutNumberRight(t.totalHits, cell(11, 29), 14);
    }
    if (f == 90) {
      Osd_PutString("ACCURACY", cell(13, 9), 0);
      putAccuracy(t.totalShots ? t.totalHits * 1000 / t.totalShots : 0, 13, 27);
    }
    if (f == 120) {
      Osd_PutString("TOTAL POINT", cell(15, 9), 0);
      Osd_PutNumberRight(t.totalPoints, cell(15, 29), 14);
    }
    if (f == 150) {
      // The rank must be worked out before the totals are cleared. From here on resultFlag holds
      // the rank, 1 to 7, instead of a win.
      t.resultFlag = Trn_EvaluateRank();
      t.totalPoints = t.totalHits = 0;
      t.marks = 0;
    }
    if (f >= 180) {
      // Adds a mark every 20 frames by shifting in a bit: 1, 3, 7 and so on. Even seven marks are
      // complete by frame 319, before this part ends at 360.
      if (g_PlayFrames % 20 == 0) t.marks = static_cast<uint8_t>(t.marks * 2 + 1);
      Trn_DrawRankMarks(7);
    }
    return;
  }
  if (g_Player1.state == kPlayerNotPlaying && g_Player2.state == kPlayerNotPlaying) {
    g_GameMode = kTrnGameOverSetup;
  } else {
    Trn_ContinueStep();
  }
  fullScreenProjection();
  Trn_DrawRankMarks(7);
}

// Sums weighted points, hits, shots and accuracy in whole percent. Below 30% each missing percent
// costs 1111 more, so 20% costs 11110. With 80000 points, 280 hits and 400 shots, accuracy is 70
// and the total 80000 + 14280 + 9200 + 6930 = 110410; that is under 115000, so rank 4.
uint8_t Trn_EvaluateRank() {
  TrainingStats& t = g_Training;
  const int32_t s = t.totalShots, h = t.totalHits, p = t.totalPoints;
  const int32_t a = (s ? h * 1000 / s : 0) / 10;
  const int32_t penalty = a < 30 ? 1111 * a - 33330 : 0;
  int32_t total = p + 51 * h + 23 * s + 99 * a + penalty;
  if (total < 0) total = 0;
  t.totalScore = total;
  static const int32_t kBounds[6] = {55000, 75000, 95000, 115000, 135000, 155000};
  uint8_t rank = 7;
  for (int i = 0; i < 6; ++i) {
    if (total < kBounds[i]) {
      rank = static_cast<uint8_t>(i + 1);
      break;
    }
  }
  // Rank 4 and above also need 60%, 260 hits and all eight levels. The same figures with seven
  // levels done drop to rank 3.
  if (rank >= 4 && !(a >= 60 && h >= 260 && t.levelsDone == 8)) rank = 3;
  return rank;
}

void Trn_DrawRankMarks(int32_t count) {
  TrainingStats& t = g_Training;
  Ssel_DrawScreenSprite(&kMarkFrame, 0, 32);
  int drawn = 0;
  for (int i = 0; i < count; ++i) {
    if (!(t.marks & (1u << i))) continue;
    // Seven places centred on x 0: bit 0 is at -120, bit 3 at 0 and bit 6 at 120.
    Ssel_DrawScreenSprite(&kMark, static_cast<int16_t>((i - 3) * 40), 64);
    ++drawn;
  }
  // Once the marks equal the rank, a timer far above 360 sends the next Trn_TotalResultStep on to
  // the replay offer. The test for 0 keeps an unset rank from matching an empty row.
  if (drawn == t.resultFlag && t.resultFlag != 0) g_ModeTimer = 0xB8000;
}

// --- Game over -------------------------------------------------------------------------------------------

void Trn_GameOverSetup() {
  g_ModeTimer = 201;
  g_GameMode = kTrnGameOver;
  Dbg_ClearScreen();
  Tcell_ClearMap();
  Wave_Request(kSoundStopAll);
  Music_PlayTrack(kGameOverTrack, 1);
  // The first of 201 steps runs in this same call; when the count reaches 0 the system goes back
  // to the logo.
  Trn_GameOverStep();
}

void Trn_GameOverStep() {
  Osd_GameOverMark(nullptr);
  Trn_DrawScene();
  if (--g_ModeTimer > 0) return;
  Vreg_SetPlaneEnable(0x80000);
  g_SystemMode = kSysLogoSetup;
}

// --- The rival and the scene ----------------------------------------------------------------------------

void Trn_DrawScene() {
  // The view has to be set again because the sprites of the last frame may have left the
  // full-screen projection. Sob_DrawAll is used here where play calls Sob_UpdateAll.
  viewUpdate();
  Sob_DrawAll();
  Trn_DrawCourse();
}

void Trn_DrawCourse() {
  // Areas 0, 1, 2, 4 and 6 share one list of course models, 5 and 8 another, 3 and 7
  // have their own.
  static const uint8_t kListOfArea[9] = {0, 0, 0, 1, 0, 2, 0, 3, 2};
  const int16_t area = g_GameRecord.area;
  // The table has entries for areas 0 to 8 and is not read outside them. Area 5, for example,
  // takes list 2; a model that Ldr_Model does not return is left out.
  if (area < 0 || area > 8) return;
  if (const ModelHeader* model = Ldr_Model(kCourseModelFirst + kListOfArea[area])) {
    Mst_Push();
    P3d_DrawModel(model);
    Mst_Pop();
  }
}

}  // namespace lorv
