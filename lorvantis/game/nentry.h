// Ranking name entry: after a game over every player whose score enters the ten-entry
// ranking writes three letters by shooting them on a grid of 30 letter targets (rows of
// six: A-Z, '.', BACK, END and the blank) floating in front of the camera. A shot
// letter hops out of the grid and flies in two hops to its slot under the grid; BACK
// flies to the last letter and takes it away. Then the new ranking is stored and shown,
// and the save image is written. Nothing of this runs during netplay.
#pragma once

#include <cstdint>

namespace lorv {

struct GunContext;

// Grid cells (letter codes).
constexpr uint8_t kNameBack = 27, kNameEnd = 28, kNameBlank = 29, kNameEmpty = 255;
constexpr int kNameCells = 30;

// One record of a letter's flight (24 bytes): the first of a chain of three is the
// letter itself, the two behind it its trail.
struct NameFlight {
  uint8_t slot;
  uint8_t state;   // 0 inactive, 1 hop in the grid, 2 and 3 hops to the slot, 4-6 landing and rest, 10 BACK landed
  uint8_t step;
  uint8_t letter;  // the letter code; 255 = the slot is empty
  uint16_t spin;
  float x, y;
  float speed;     // horizontal, per step
  NameFlight* next;
};
static_assert(sizeof(NameFlight) == 24, "the record layout needs 4-byte pointers");

struct NameEntryState {
  uint8_t entering;       // bit 0 player 1, bit 1 player 2: still entering
  uint8_t subStep;        // 0 set-up, 1 entry, 2 store, 3 show, 4 finish
  int8_t owners[10];      // per ranking position after insertion: the old position, or -1 / -2 for player 1 / 2
  uint8_t backCounter;
  uint8_t bothEnter;      // both players entered at the start: each has its own row of slots
  uint8_t pages;          // the ranking pages with a new entry: bit 0 positions 0-4, bit 1 positions 5-9
  uint8_t shotMask[kNameCells];  // this frame: 1 player 1, 2 player 2 shot the cell
  NameFlight slots[2][4][3];     // per player: letter slots 0-2, the BACK token 3; each a chain of three
};
extern NameEntryState g_NameEntry;
extern uint32_t g_NameEntryScores[10];  // the ranking's scores after insertion

// Model numbers in the data set's range (the name-entry set): the grid letters by code,
// each player's coloured letters, the shot marks by shooters' mask 1-3, the digits.
constexpr uint32_t kNameGridModel = 375, kNamePlayerModel[2] = {405, 435}, kNameShotModel = 465,
                   kNameDigitModel = 470;

void Gm_NameEntryInit();
void Gm_NameEntry();
// The players who enter the ranking (1, 2 or 3), their scores inserted into the copy
// of the ranking and their positions in the owners.
uint8_t Nent_InsertScores();
void Nent_Setup();
void Nent_EntryStep();
void Nent_Store();
void Nent_ShowRanking();
void Nent_Finish();
// The cell of a player's aim (marked in the shot mask), or -1 when none is marked.
int Nent_MarkShot(GunContext* gun);
void Nent_ShotsToLetters();
void Nent_StartFlight(NameFlight* record, uint8_t letter, int player, bool trailing);
void Nent_FlightStep(NameFlight* record, int player);
// The player's three letters (index 0 or 1) as stored: empty ones blank, a blocked
// name replaced.
void Nent_FilterName(int player, uint8_t out[3]);
void Nent_DrawTimer();
// The number of letters the player has in its slots.
int Nent_LetterCount(int player);

}  // namespace lorv
