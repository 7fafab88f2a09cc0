/*
 * Turns the scores of a finished game into ranking entries and lets the players shoot their
 * initials. Gm_NameEntryInit merges the scores into a copy of the ranking and picks the mode;
 * Gm_NameEntry then runs the step that subStep selects, and the steps move subStep on. During
 * entry the guns mark cells, a shot on a marked cell starts a flight, and the flight records
 * double as the name, since the first record of slots 0 to 2 holds the letter. Nent_Store builds
 * the real ranking from owners, copied scores and letters, so it must run before the ranking is
 * shown and saved.
 */
#include "lorvantis/game/nentry.h"

#include <cstring>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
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
#include "lorvantis/game/player.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/sound.h"
#include "lorvantis/game/system.h"

namespace lorv {

// Zeroed memory is not an empty name, because code 0 is a letter. Nent_Setup has to write
// kNameEmpty before Nent_LetterCount gives a true count.
NameEntryState g_NameEntry = {};
uint32_t g_NameEntryScores[10] = {};

namespace {

constexpr uint16_t kStartButton = 0x0800;
constexpr uint32_t kSoundShot = 0xA01100FF, kSoundTimeExtended = 0xA01121FF;
// The display shows timer / 30 - 8: 900 starts it at 22, the end value 240 reads 0, and 3210 reads
// 99, the most that two digits hold.
constexpr int32_t kEntryFrames = 900, kEntryEnd = 240, kExtendedFrames = 3210;
constexpr uint8_t kNameDataSet = 12, kNameTrack = 16;
constexpr float kGround = -0.53f, kGridDepth = 5.0f, kFlightDepth = 4.9f, kGravity = 0.00544f;
// By the letter's row 0-4: the hop's steps, the first speed of the hops to the slot
// and the spin per step.
constexpr float kHopSteps[5] = {23.8f, 22.8f, 20.8f, 18.8f, 16.8f};
// A hop is over at the first whole step beyond speed / kGravity: 0.13 / 0.00544 = 23.9, so row 0
// lands on step 24. kHopSteps is 0.2 below that count in each row, so changing a speed or the
// gravity means changing the steps too.
constexpr float kHopSpeed[5] = {0.13f, 0.12f, 0.11f, 0.10f, 0.09f};
// One full turn over the two hops to the slot: row 0 makes 2 x 24 steps of 1365, which is 65520 of
// 65536.
constexpr uint16_t kSpinStep[5] = {1365, 1424, 1560, 1724, 1927};
constexpr uint8_t kBlockedNames[4][3] = {{18, 4, 23}, {23, 23, 23}, {23, 29, 23}, {23, 23, 29}};

// The board's sprites, the timer's label and the hint, in the name-entry texture set.
constexpr PolygonAttribute kBoardFrames[4] = {{2, 640, 136, 0}, {2, 641, 136, 0}, {2, 642, 136, 0}, {2, 643, 136, 0}};
constexpr int16_t kBoardFramePlaces[4][2] = {{0, -82}, {-145, -53}, {-65, -53}, {85, -53}};
constexpr PolygonAttribute kTimerLabel{2, 644, 136, 0}, kEntryHint{2, 645, 136, 0};

using SubStep = void (*)();
const SubStep kSubSteps[5] = {Nent_Setup, Nent_EntryStep, Nent_Store, Nent_ShowRanking, Nent_Finish};

uint8_t bitOf(int player) { return static_cast<uint8_t>(1u << player); }
// Codes outside the grid, such as 255 for empty, fall on row 4 so that the five-entry hop tables
// are not overrun.
int rowOf(uint8_t letter) { return letter < kNameCells ? letter / 6 : 4; }
int columnOf(uint8_t letter) { return letter < kNameCells ? letter % 6 : 0; }
float hop(float v, float t) { return v * t - kGravity * t * t; }

void screenSprite(const PolygonAttribute* sprite, int16_t x, int16_t y) {
  SpritePosition p{static_cast<float>(x), static_cast<float>(y), g_Projection.focalLength + 1.0f, 1.0f};
  P3d_DrawSprite(&p, sprite, 0);
}

void drawModelAt(uint32_t number, float x, float y, float z, uint16_t spin) {
  const ModelHeader* model = Ldr_Model(number);
  // Leaves before the push, so a model that is not there keeps the matrix stack balanced.
  if (!model) return;
  Mst_Push();
  Mst_Translate(x, y, z);
  if (spin) Mst_RotateY(spin);
  P3d_DrawModel(model);
  Mst_Pop();
}


void fullScreenProjection() {
  const ProjectionState& p = g_Projection;
  P3d_SetProjection(0, 0, static_cast<int16_t>(p.screenWidth), static_cast<int16_t>(p.screenHeight), 0x7FFF,
                    p.halfWidth, p.halfHeight);
}

}  // namespace

// The slots' row: one player's in the middle, two players' side by side.
static float slotBase(int player) {
  // Slots run from the base in steps of -0.2: 0.2, 0 and -0.2 for a single row, 0.8 to 0.4 and
  // -0.4 to -0.8 for two.
  if (!g_NameEntry.bothEnter) return 0.2f;
  return player == 0 ? 0.8f : -0.4f;
}

int Nent_LetterCount(int player) {
  int n = 0;
  // Counts letters still in flight too, because Nent_StartFlight fills the slot at once. Slots
  // fill from the first and empty from the last, so count - 1 is the last letter's index.
  for (int s = 0; s < 3; ++s) n += g_NameEntry.slots[player][s][0].letter != kNameEmpty;
  return n;
}

// --- Modes -----------------------------------------------------------------------------------------

void Gm_NameEntryInit() {
  Tcell_ClearMap();
  const uint8_t mask = Nent_InsertScores();
  g_NameEntry.entering = mask;
  if (mask != 0 && !g_NetplayActive) {
    g_NameEntry.subStep = 0;
    g_GameMode = kGmNameEntry;
  } else {
    g_GameMode = kGmBackToLogo;
  }
}

void Gm_NameEntry() {
  const uint8_t s = g_NameEntry.subStep;
  if (s < 5) kSubSteps[s]();
}

uint8_t Nent_InsertScores() {
  NameEntryState& n = g_NameEntry;
  for (int i = 0; i < kRankingEntries; ++i) {
    g_NameEntryScores[i] = g_Ranking[i].score;
    n.owners[i] = static_cast<int8_t>(i);
  }
  n.backCounter = 0;
  for (int p = 0; p < 2; ++p) {
    const PlayerRecord* player = Plr_Of(p + 1);
    if (player->state == kPlayerNotPlaying) continue;
    // Only strictly higher scores are passed, so a tie places the newcomer above the older entry,
    // and player 2 above player 1.
    int position = 0;
    while (position < kRankingEntries && g_NameEntryScores[position] > player->score) ++position;
    if (position == kRankingEntries) continue;
    for (int i = kRankingEntries - 1; i > position; --i) {
      g_NameEntryScores[i] = g_NameEntryScores[i - 1];
      n.owners[i] = n.owners[i - 1];
    }
    g_NameEntryScores[position] = player->score;
    n.owners[position] = static_cast<int8_t>(-(p + 1));
  }
  // The mask is taken from the finished list because inserting player 2 can push player 1 off the
  // end. Each player owns at most one position, so adding 1 and 2 works like setting bits.
  uint8_t mask = 0;
  for (int8_t o : n.owners) {
    if (o < 0) mask = static_cast<uint8_t>(mask + -o);
  }
  return mask;
}

void Nent_Setup() {
  Dd_Blank();
  P3d_SetFieldOfView(0x1555);
  g_ModeTimer = kEntryFrames;
  g_DataSet = kNameDataSet;
  P3d_EndFrame();
  Ldr_TextureSet();
  Ldr_WaitRead();
  Ldr_TextureTable();
  Ldr_WaitRead();
  Ldr_PaletteTable();
  Ldr_WaitRead();
  Bgp_LoadStageColorTables();
  Ldr_ModelSet();
  Ldr_WaitRead();
  Dd_Blank();
  Tcell_ClearMap();
  Bgp_ShowEntryPicture();
  Dd_DisplayOn();
  NameEntryState& n = g_NameEntry;
  // Two players entering keep their slot rows to the end, even when one is done.
  n.bothEnter = n.entering == 3 ? 1 : 0;
  for (int p = 0; p < 2; ++p) {
    for (int s = 0; s < 4; ++s) {
      for (int r = 0; r < 3; ++r) {
        NameFlight& f = n.slots[p][s][r];
        f = NameFlight{};
        f.slot = static_cast<uint8_t>(s);
        f.letter = kNameEmpty;
        // The links point into g_NameEntry itself; a copy of the structure would still be chained
        // to the original's records.
        f.next = r < 2 ? &n.slots[p][s][r + 1] : nullptr;
      }
    }
  }
  Music_PlayTrack(kNameTrack, 15);
  n.subStep = 1;
  Dd_DisplayOn();
}

void Nent_EntryStep() {
  NameEntryState& n = g_NameEntry;
  std::memset(n.shotMask, 0, sizeof n.shotMask);
  for (int p = 0; p < 2; ++p) {
    if (!(n.entering & bitOf(p))) continue;
    GunContext* gun = &g_GunContexts[p];
    if (gun->aimHandler) gun->aimHandler(gun);
    gun->shot = 0;
    if (gun->pressed & gun->triggerMask) {
      gun->shot = 1;
      Wave_Request(kSoundShot);
    }
    Osd_ShowSight(gun);
    // The mark follows the aim and needs no trigger, so the aimed cell already spins. The trigger
    // only matters in Nent_ShotsToLetters, which must run after both guns are marked.
    Nent_MarkShot(gun);
  }
  Nent_ShotsToLetters();
  Nent_DrawTimer();
  fullScreenProjection();
  Gun_DrawSights();
  --g_ModeTimer;
  if (n.entering == 0 || g_ModeTimer < kEntryEnd) n.subStep = 2;
}

int Nent_MarkShot(GunContext* gun) {
  const int x = gun->aimX, y = gun->aimY;
  // Without the x limit an aim at 144 would give column 6, which is the first cell of the next
  // row.
  if ((x == 0 && y == 0) || x > 143 || x < -143) return -1;
  // Cells are 48 by 24 with row 0 starting at y = -72. Aim (10, -60) gives column 154 / 48 = 3 and
  // row 36 / 24 - 1 = 0, so cell 3.
  const int cell = (x + 144) / 48 + 6 * ((y + 96) / 24 - 1);
  if (cell < 0 || cell >= kNameCells) return -1;
  const int p = gun->player == 2 ? 1 : 0;
  // With the third slot taken, only BACK and END still react.
  if (g_NameEntry.slots[p][2][0].letter != kNameEmpty && cell != kNameBack && cell != kNameEnd) return -1;
  g_NameEntry.shotMask[cell] |= bitOf(p);
  return cell;
}

void Nent_ShotsToLetters() {
  NameEntryState& n = g_NameEntry;
  for (int p = 0; p < 2; ++p) {
    if (!(n.entering & bitOf(p)) || !g_GunContexts[p].shot) continue;
    for (int c = 0; c < kNameCells; ++c) {
      if (!(n.shotMask[c] & bitOf(p))) continue;
      if (c == kNameEnd) {
        n.entering ^= bitOf(p);
        break;
      }
      NameFlight* slot = nullptr;
      if (c == kNameBack) {
        slot = n.slots[p][3];
      } else {
        for (int s = 0; s < 3 && !slot; ++s) {
          if (n.slots[p][s][0].letter == kNameEmpty) slot = n.slots[p][s];
        }
      }
      // Nothing starts while the BACK token flies: its landing removes the last letter, which must
      // not change in the meantime.
      if (slot && n.slots[p][3][0].state == 0) Nent_StartFlight(slot, static_cast<uint8_t>(c), p, false);
    }
  }
  for (int p = 0; p < 2; ++p) {
    for (int s = 0; s < 4; ++s) {
      // Two flight steps per call. The chains run for both players even after END, so letters
      // already in the air still land.
      for (int twice = 0; twice < 2; ++twice) {
        for (NameFlight* f = n.slots[p][s]; f; f = f->next) Nent_FlightStep(f, p);
      }
      for (NameFlight* f = n.slots[p][s]; f; f = f->next) {
        if (f->state != 0) drawModelAt(kNamePlayerModel[p] + f->letter, f->x, f->y, kFlightDepth, f->spin);
      }
    }
  }
  // The grid: a cell shot this frame shows the shooters' mark and spins.
  for (int c = 0; c < kNameCells; ++c) {
    // Model x runs against aim x: column 0, at the negative end of the aim, stands at +0.83.
    const float x = 0.83f - 0.33f * static_cast<float>(columnOf(static_cast<uint8_t>(c)));
    const float y = 0.45f - 0.18f * static_cast<float>(rowOf(static_cast<uint8_t>(c)));
    const uint8_t shooters = n.shotMask[c];
    const uint16_t spin = shooters ? static_cast<uint16_t>((g_StepCount % 19) * 3640) : 0;
    drawModelAt(kNameGridModel + static_cast<uint32_t>(c), x, y, kGridDepth, spin);
    if (shooters) drawModelAt(kNameShotModel + shooters, x, y, kGridDepth, 0);
  }
}

void Nent_StartFlight(NameFlight* record, uint8_t letter, int player, bool trailing) {
  NameEntryState& n = g_NameEntry;
  const int row = rowOf(letter), column = columnOf(letter);
  record->state = 1;
  record->step = 0;
  record->spin = 0;
  record->letter = letter;
  record->x = 0.83f - 0.33f * static_cast<float>(column);
  record->y = 0.45f - 0.18f * static_cast<float>(row);
  const float base = slotBase(player);
  if (letter == kNameBack) {
    const int last = Nent_LetterCount(player) - 1;
    const float target = last >= 0 ? base - 0.2f * static_cast<float>(last) : 0.0f;
    // BACK covers the distance in one hop, a letter in two, hence the doubled step count further
    // down. The hop inside the grid does not move x.
    record->speed = (target - record->x) / kHopSteps[row];
    return;
  }
  // The letter is the slot's from the start; its trail aims at the same slot (the one
  // before the first empty one).
  if (!trailing) n.slots[player][record->slot][0].letter = letter;
  const float target = base - 0.2f * static_cast<float>(record->slot);
  record->speed = (target - record->x) / (2.0f * kHopSteps[row]);
}

void Nent_FlightStep(NameFlight* f, int player) {
  NameEntryState& n = g_NameEntry;
  if (f->state == 0 || f->state == 6) return;
  const bool back = f->letter == kNameBack;
  const int row = rowOf(f->letter);
  NameFlight* head = n.slots[player][f->slot];
  const bool trailing = f != head;
  switch (f->state) {
    case 1:
    case 2:
    case 3: {
      f->step = static_cast<uint8_t>(f->step + 1);
      const float t = static_cast<float>(f->step);
      if (f->state == 1) {
        f->y = hop(0.08f, t) - 0.18f * static_cast<float>(row) + 0.45f;
        // A letter's trail follows from the same cell three steps behind (the BACK
        // token flies alone: its landing takes a letter away).
        if (!back && f->step == 3 && f->next && f->next->state == 0) {
          f->next->letter = f->letter;
          Nent_StartFlight(f->next, f->letter, player, true);
        }
      } else {
        f->y = hop(kHopSpeed[row], t) * (f->state == 3 ? 0.6f : 1.0f) + kGround;
        f->x += f->speed;
        if (!back) {
          f->spin = static_cast<uint16_t>(f->speed >= 0 ? f->spin - kSpinStep[row] : f->spin + kSpinStep[row]);
        }
      }
      if (f->y < kGround) {
        f->y = kGround;
        f->step = 0;
        // Letters go through 1, 2, 3 and 4; BACK leaves after its second hop for state 10, where
        // it takes effect.
        f->state = back && f->state == 2 ? 10 : static_cast<uint8_t>(f->state + 1);
      }
      break;
    }
    case 4:
      f->spin = 0;
      f->state = trailing ? 0 : 5;
      break;
    case 5:
      // 11 is past the 10 tested in state 10, so once a letter has come to rest the next BACKs no
      // longer reach the time extension.
      n.backCounter = 11;
      f->state = 6;
      break;
    case 10: {
      const int count = Nent_LetterCount(player);
      if (count > 0) {
        NameFlight* last = n.slots[player][count - 1];
        // Stops the trail along with the letter, which may still be in flight, so the slot can be
        // used again at once.
        for (NameFlight* r = last; r; r = r->next) r->state = 0;
        last->letter = kNameEmpty;
      }
      // The counter is shared by both players and also counts a BACK that found no letter to
      // remove.
      if (++n.backCounter == 10) {
        g_ModeTimer = kExtendedFrames;
        Wave_Request(kSoundTimeExtended);
      }
      f->state = 0;
      break;
    }
    default:
      break;
  }
}

void Nent_DrawTimer() {
  screenSprite(&kTimerLabel, -2, -87);
  Osd_ClearString("  ", Osd_Cell(4, 3));
  Osd_PutNumberRight(g_ModeTimer / 30 - 8, Osd_Cell(4, 4), 0);
  if (g_ModeTimer % 10 < 5) screenSprite(&kEntryHint, -2, 92);
}

void Nent_FilterName(int player, uint8_t out[3]) {
  for (int s = 0; s < 3; ++s) out[s] = g_NameEntry.slots[player][s][0].letter;
  for (const auto& blocked : kBlockedNames) {
    if (out[0] == blocked[0] && out[1] == blocked[1] && out[2] == blocked[2]) {
      // A blocked name becomes the player's index three times, which is letter code 0 or 1.
      out[0] = out[1] = out[2] = static_cast<uint8_t>(player);
      break;
    }
  }
  for (int s = 0; s < 3; ++s) {
    if (out[s] >= kNameCells) out[s] = kNameBlank;
  }
}

void Nent_Store() {
  NameEntryState& n = g_NameEntry;
  Tcell_ClearMap();
  Dbg_ClearScreen();
  // Built aside because the entries below an insertion come from old positions: with a newcomer at
  // 0, position 1 needs the old entry 0, which writing in place would already have lost.
  RankingEntry table[kRankingEntries];
  uint8_t pages = 0;
  for (int i = 0; i < kRankingEntries; ++i) {
    const int8_t owner = n.owners[i];
    if (owner < 0) {
      const int p = -owner - 1;
      table[i].score = g_NameEntryScores[i];
      Nent_FilterName(p, table[i].letters);
      table[i].spare = 0;
      pages |= i < 5 ? 1 : 2;
    } else {
      table[i] = g_Ranking[owner];
    }
  }
  std::memcpy(g_Ranking, table, sizeof table);
  n.pages = pages;
  // 120 counts for each page with a new entry. With none the timer is 0 and Nent_ShowRanking ends
  // on its first run.
  g_ModeTimer = pages == 3 ? 240 : pages ? 120 : 0;
  n.subStep = 3;
}

void Nent_ShowRanking() {
  NameEntryState& n = g_NameEntry;
  for (int k = 0; k < 4; ++k) screenSprite(&kBoardFrames[k], kBoardFramePlaces[k][0], kBoardFramePlaces[k][1]);
  // With new entries on both pages, positions 5-9 show first, from 240 down to 121, and positions
  // 0-4 follow.
  const bool firstPage = (n.pages & 1) && g_ModeTimer <= 120;
  const int from = firstPage ? 0 : 5;
  for (int i = from; i < from + 5; ++i) {
    if (n.owners[i] < 0 && (g_ModeTimer & 1)) continue;
    const float y = 0.2f - 0.2f * static_cast<float>(i % 5);
    if (i == 9) {
      drawModelAt(kNameDigitModel + 1, 1.09f, y, kGridDepth, 0);
      drawModelAt(kNameDigitModel + 0, 0.97f, y, kGridDepth, 0);
    } else {
      drawModelAt(kNameDigitModel + static_cast<uint32_t>(i + 1), 1.02f, y, kGridDepth, 0);
    }
    const float letterX[3] = {0.67f, 0.47f, 0.27f};
    for (int l = 0; l < 3; ++l) {
      const uint8_t code = g_Ranking[i].letters[l] < kNameCells ? g_Ranking[i].letters[l] : kNameBlank;
      drawModelAt(kNameGridModel + code, letterX[l], y, kGridDepth, 0);
    }
    uint32_t score = g_Ranking[i].score;
    uint32_t digits[8];
    // Filled from the units backwards, so digits[0] is the ten-millions and leading zeros are
    // drawn.
    for (int d = 7; d >= 0; --d) {
      digits[d] = score % 10;
      score /= 10;
    }
    for (int d = 0; d < 8; ++d) {
      drawModelAt(kNameDigitModel + digits[d], -0.05f - 0.14f * static_cast<float>(d), y, kGridDepth, 0);
    }
  }
  if (Dev_StartPressed(0) || Dev_StartPressed(1) || g_ModeTimer <= 1) {
    Nent_Finish();
    return;
  }
  --g_ModeTimer;
}

void Nent_Finish() {
  g_GameMode = kGmBackToLogo;
  Vreg_SetPlaneEnable(0x80010);
  Music_Pause();
  Sav_Write();
}

}  // namespace lorv
