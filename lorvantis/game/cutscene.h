// The two scripted sequences: the attract opening (sequence 0, ten scenes, 1396 frames:
// a cash truck leaves, a patrol car arrives, the ranking board, the officers) and the
// ending after the last stage (sequence 1, seven scenes: the station, the patrol car
// leaving through the gate, the convoy, the staff pages, the closing picture; the game
// mode's 1750-frame timer moves on to name entry). Each has a set-up that starts its
// load list, the list's last routine that finishes the display set-up, a step per frame
// and per-scene camera and prop handlers (run by the sequence engine, sequence.h).
#pragma once

#include <cstdint>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/tscroll.h"

namespace lorv {

// Attract steps 2 and 3 and the last entry of the opening's load list.
void Cut_OpeningSetup();
void Cut_OpeningStep();
void Cut_OpeningDisplaySetup();
void Cut_OpeningEnd(int32_t scene);
// Game modes 13 and 14 and the last entry of the ending's load list.
void Gm_EndingInit();
void Gm_Ending();
void Cut_EndingDisplaySetup();
void Cut_StaffText();

// A car (kind 0 the patrol car, 1 the sedan) and a roof beacon at a world point; out
// of the camera's view (Itm_InView) nothing is drawn.
void Cut_DrawCar(int32_t kind, float x, float y, float z, int16_t yaw, int16_t wheelAngle);
void Cut_DrawBeacon(int32_t beacon, float x, float y, float z, int16_t yaw);

// The opening's ranking board: five rows of the ranking from `first`, each row's
// rank, name and score falling in from above the screen.
struct BoardItem {
  float y, speed;
};
struct RankingBoard {
  uint8_t first;     // index of the top row's entry (5: ranks 6-10, 0: ranks 1-5)
  uint8_t shown;     // the camera has risen: drawn every frame
  int32_t counter;   // frames since the rows began to fall
  BoardItem items[5][3];  // per row: rank, name, score
};
extern RankingBoard g_RankingBoard;
void Cut_BoardSetup(uint8_t first);
void Cut_DrawBoard();

// The props' own state besides the engine's SeqObject.
struct CutsceneState {
  // Opening.
  float car2X, car2Y, car2Z;     // the sedan of the second shot
  int16_t wheelAngle;
  int16_t turnSpeed;
  uint8_t braking;               // the patrol car has begun to slow down
  int16_t doorAngle;
  TextureScroll scroll[2];
  // Ending.
  float car1X;
  int16_t gateAngle;
  uint8_t staffPage;
  int16_t car1Wheel, convoyWheel;
  uint8_t cut;                   // the one-time camera cut of the scene was taken
};
extern CutsceneState g_Cutscene;

// The staff pages as cell blocks, composed from the content's texts with the glyphs of
// the fixed text data (at every ending set-up, after the fixed cells are reloaded).
struct StaffPageBlock {
  int16_t showFrame, clearFrame;
  const CellBlock* block;
  uint16_t cell;
};
extern StaffPageBlock g_StaffTable[9];
void Cut_BuildStaffPages();

}  // namespace lorv
