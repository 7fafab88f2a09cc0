#include "lorvantis/game/player.h"

#include <cstring>
#include <initializer_list>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/services.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/bosses.h"
#include "lorvantis/game/climax.h"
#include "lorvantis/game/objects.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/options.h"

namespace lorv {

int16_t g_ContinueCountdown = 0;
int16_t g_LeaveCountdown = 0;
uint8_t g_RankingModeGame = 0;

namespace {

constexpr uint16_t kButtonStartBit = 0x0800;
constexpr uint16_t kTriggerA = 0x0400;
constexpr uint32_t kSoundContinueTick = 0xA0111CFF;
constexpr uint16_t kGameModePlay = 4;
constexpr uint16_t kGameModeContinue = 7;
constexpr uint16_t kGameModeGameOver = 9;
constexpr uint16_t kGameModeRankingSheet = 22;
constexpr uint16_t kGameModePause = 11;
constexpr uint16_t kTrainingPause = 13;

int playerIndex(const PlayerRecord* p) { return p->number == 2 ? 1 : 0; }

void hidePartnerDamageMark(PlayerRecord* p) {
  if (p->partner && p->partner->damageFlash != 0) Osd_HideDamageMark(p->partner);
}

bool startPressed(const PlayerRecord* p) { return Dev_StartPressed(playerIndex(p)) != 0; }

}  // namespace

PlayerRecord* Plr_Of(int32_t number) { return number == 2 ? &g_Player2 : &g_Player1; }

bool Plr_CreditsAllow() { return g_GameRecord.credits != 0 && g_GameRecord.credits != -2; }

void Plr_ResetGameRecord() { g_GameRecord = GameRecord{}; }

void Plr_ResetForGame() {
  GameRecord& g = g_GameRecord;
  g.stage = 0;
  g.lockOnCount = 0;
  g.area = 0;
  g.scene = 0;
  g.waveDelay = 0;
  g.sceneCounter = 0;
  g.labelFlag = 1;
  g.gameScreenFlag = 1;
}

void Plr_ResetScores() {
  Plr_ResetScore(&g_Player1);
  Plr_ResetScore(&g_Player2);
  if (g_Player1.state == kPlayerPlaying) Plr_Join(&g_Player1);
  if (g_Player2.state == kPlayerPlaying) Plr_Join(&g_Player2);
}

void Plr_ResetScore(PlayerRecord* p) {
  p->score = 0;
  p->shots = 0;
  p->hits = 0;
  p->hitsInARow = 0;
  p->multiplier = 1;
  p->joinCounter = 0xFF;
}

void Plr_ResetForStage() {
  GameRecord& g = g_GameRecord;
  g.area = 0;
  g.lockOnCount = 0;
  g.scene = 0;
  g.shakeCounter = 0;
  g.waveDelay = 0;
  g.sceneCounter = 0;
  g.stopKeyframe = 0;
  g.markersFlag = 1;
  Plr_CountPlayers();
}

void Plr_ResetPlayersForStage() {
  Plr_ResetPlayerForStage(&g_Player1);
  Plr_ResetPlayerForStage(&g_Player2);
}

void Plr_ResetPlayerForStage(PlayerRecord* p) {
  p->sceneShots = 0;
  p->sceneHits = 0;
  p->justiceTimer = 0;
  p->lastPoints = 0;
  p->lastPointsTimer = 0;
  p->comboDisplay = 1;
  p->display2 = 1;
  p->multiplierBlink = 1;
  p->lifeShown = 0;
  p->damageFlash = 0;
  p->invulnerable = 120;
  GunContext* gun = p->gun;
  if (!gun) return;
  gun->bullets = 5;
  Gun_Reset(gun);
  if (p->partner && p->partner->state != kPlayerNotPlaying) {
    gun->sightColumn = static_cast<int16_t>(22 * p->number - 11);
    gun->sightOffsetX = static_cast<int16_t>(8 * gun->sightColumn - 176);
  }
}

void Plr_CountPlayers() {
  g_GameRecord.playersInGame = (g_Player1.state == kPlayerPlaying && g_Player2.state == kPlayerPlaying) ? 2 : 1;
}

void Plr_Join(PlayerRecord* p) {
  Opm_ApplyPlayerOptions(p);
  if (g_RankingModeGame) p->life = 5;
  Osd_ClearPlayerPanel(p);
  const uint8_t joins = p->joinCounter;
  Plr_ResetScore(p);
  Plr_ResetPlayerForStage(p);
  p->joinCounter = joins;
  Enm_RefreshBossGauge();
  Osd_RedrawMessage();
  g_BossLastHit = -1;
  p->damageFlash = 0;
  ++p->joinCounter;
  Sav_CountPlayerGame(p->number);
  std::memset(&g_PlayerStats, 0, sizeof g_PlayerStats);
}

void Plr_LinkRankingPlayer(PlayerRecord* p) {
  if (p->partner && !Plr_IsPlaying(p->partner) && Plr_IsPlaying(p)) g_PlayerStats.rankingPlayer = p;
}

void Plr_TickDamageTimers() {
  if (g_Player1.invulnerable) --g_Player1.invulnerable;
  if (g_Player2.invulnerable) --g_Player2.invulnerable;
}

void Plr_LifeTestAll() {
  if (g_Player1.state == kPlayerPlaying) Plr_LifeTest(&g_Player1);
  if (g_Player2.state == kPlayerPlaying) Plr_LifeTest(&g_Player2);
}

void Plr_LifeTest(PlayerRecord* p) {
  if (static_cast<int8_t>(p->life) > 0) return;
  p->state = kPlayerWaiting;
  p->damageFlash = 0;
  g_ContinueCountdown = kContinueFrames;
  Osd_ClearPlayerPanel(p);
  Osd_Credits(1);
  hidePartnerDamageMark(p);
  Plr_CountPlayers();
  if (GunContext* gun = p->gun) {
    Osd_HideSight(gun);
    gun->sightShown = 0;
    gun->sightActive = 0;
  }
  Osd_RedrawMessage();
}

void Plr_LeaveTick() {
  if (g_LeaveCountdown <= 0) return;
  --g_LeaveCountdown;
  for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
    if (p->state != kPlayerOut) continue;
    Osd_GameOverMark(p);
    if (g_LeaveCountdown == 0) {
      p->state = kPlayerNotPlaying;
      hidePartnerDamageMark(p);
      Osd_ClearPlayerPanel(p);
      Osd_Credits(1);
    }
  }
}

void Plr_JoinTest() {
  if (g_Player1.state == kPlayerNotPlaying) {
    Plr_OfferJoin(&g_Player1);
  } else if (g_Player2.state == kPlayerNotPlaying) {
    Plr_OfferJoin(&g_Player2);
  }
}

void Plr_OfferJoin(PlayerRecord* p) {
  if (g_RankingModeGame) {
    Osd_RankingModePrompt(p);
    return;
  }
  Osd_JoinPrompt(static_cast<char>(p->number));
  if (!Plr_CreditsAllow() || !startPressed(p)) return;
  hidePartnerDamageMark(p);
  p->state = kPlayerPlaying;
  Plr_CountPlayers();
  Plr_Join(p);
  Osd_Credits(0);
  if (g_GameRecord.credits > 0) --g_GameRecord.credits;
}

void Plr_ContinueDispatch() {
  if (g_Player1.state == kPlayerWaiting) {
    Plr_ContinueStep(&g_Player1);
  } else if (g_Player2.state == kPlayerWaiting) {
    Plr_ContinueStep(&g_Player2);
  }
}

void Plr_ContinueStep(PlayerRecord* p) {
  if (p->damageFlash > 0) p->damageFlash = 0;
  Res_ShowScoreLabel(p);
  if (!p->partner || !Plr_IsPlaying(p->partner)) {
    if (g_RankingModeGame) {
      g_GameMode = kGameModeRankingSheet;
    } else {
      g_GameMode = g_GameRecord.credits != 0 ? kGameModeContinue : kGameModeGameOver;
    }
    return;
  }
  --g_ContinueCountdown;
  const bool noCredits = !Plr_CreditsAllow();
  if (noCredits) g_ContinueCountdown = 270;
  if (g_ContinueCountdown >= 300) {
    Osd_ContinueLabel(p, static_cast<int16_t>(g_ContinueCountdown / 30));
  } else {
    Plr_ContinueSpeedUp(p);
    Osd_ContinueCountdown(p, static_cast<int16_t>(g_ContinueCountdown / 30));
    if (g_ContinueCountdown > 0 && !noCredits) Plr_OfferJoin(p);
  }
  // The offer may have let the player join again.
  if (p->state == kPlayerWaiting && (g_ContinueCountdown <= 0 || noCredits)) {
    p->state = kPlayerOut;
    g_LeaveCountdown = kLeaveFrames;
    Osd_ClearPlayerPanel(p);
    Osd_Credits(1);
    Osd_RedrawMessage();
  }
}

void Plr_ContinueSpeedUp(PlayerRecord* p) {
  int16_t& c = g_ContinueCountdown;
  const GunContext* gun = p->gun;
  if (c < 210 && gun && ((gun->pressed & kTriggerA) || gun->shot)) c = static_cast<int16_t>(c - c % 30);
  if (c != 0 && c % 30 == 0) Wave_Request(kSoundContinueTick);
}

void Plr_ContinueTest(PlayerRecord* p) {
  Osd_JoinPrompt(static_cast<char>(p->number));
  if (!Plr_CreditsAllow() || !startPressed(p)) return;
  const bool bothWaiting = g_Player1.state == kPlayerWaiting && g_Player2.state == kPlayerWaiting;
  Tcell_ClearMap();
  Plr_CountPlayers();
  Plr_Join(p);
  // The NV1 build's free-play switch lets a continue cost nothing.
  const bool freePlay = g_GameBuild == kBuildPatrolNv && g_FreePlay;
  if (g_GameRecord.credits > 0 && !freePlay) --g_GameRecord.credits;
  if (bothWaiting) {
    g_ContinueCountdown = kContinueFrames;
  } else {
    Osd_Credits(1);
  }
  p->state = kPlayerPlaying;
  g_GameMode = kGameModePlay;
  Osd_Credits(1);
  Music_Replay();
}

void Plr_PauseTestAll() {
  Plr_PauseTest(&g_Player1);
  Plr_PauseTest(&g_Player2);
}

// The pause step the platform knows by this name.
void Plr_PauseStep() { Plr_PauseTestAll(); }

void Plr_PauseTest(PlayerRecord* p) {
  if (p->state != kPlayerPlaying) return;
  const uint16_t pauseMode = g_SystemMode == kSysTraining ? kTrainingPause : kGameModePause;
  const GunContext* gun = p->gun;
  const bool start = gun && (gun->pressed & kButtonStartBit);
  if (!start && !g_PauseRequest) return;
  g_PauseRequest = 0;
  Wave_Request(kSoundPauseToggle);
  if (g_PauseLatch == 0) {
    g_PauseLatch = static_cast<int8_t>(g_GameMode);
    g_GameMode = pauseMode;
    Wave_Request(kSoundPauseEnter);
    Sys_PauseMusicKeepLoop();
    return;
  }
  Gun_ResetSight(p->gun);
  if (p->partner && Plr_IsPlaying(p->partner)) Gun_ResetSight(p->partner->gun);
  g_GameMode = static_cast<uint16_t>(g_PauseLatch);
  g_PauseLatch = 0;
  Wave_Request(kSoundPauseLeave);
  Music_Replay();
}

}  // namespace lorv
