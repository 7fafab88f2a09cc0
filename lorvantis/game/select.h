// Stage select: before an arcade game (and before training) the player chooses by
// shooting one of three floating panels. In the arcade game the panels are the three
// stages ("STAGE 1" to "STAGE 3") and the stages cleared in this game are left out; in
// training the middle panel is left out and the outer two choose the training course
// (left) or the versus course (right). The unchosen panels then spin away for 60
// frames. While the arcade select runs, a hidden sequence of shots and double reloads
// toggles the mirror mode of the coming game.
#pragma once

#include <cstdint>

namespace lorv {

struct GunContext;
struct ModelHeader;

struct StageSelectState {
  uint8_t phase;      // 0 choosing, 1 chosen
  int32_t turn;       // the fly-away's angle and distance
  uint8_t sequence;   // the shift register of the hidden sequence
};
extern StageSelectState g_StageSelect;
// -1 nothing chosen yet, else the chosen panel 0-2 (the stage; in training the course).
extern int8_t g_SelectChoice;
// The panels' left-out markers are the clear order of the stages (g_ClearOrder):
// non-zero = left out.

// Panel hit boxes (aim offsets from the screen centre): x strictly between L and L + 96,
// y from -40 to 28.
constexpr int16_t kPanelLeft[3] = {-156, -42, 64};
constexpr int16_t kPanelTop = -40, kPanelBottom = 28, kPanelWidth = 96;
// The select set's models (numbers in the model-directory area): the three stage
// previews, then the training and the versus course panels.
constexpr uint32_t kSelectModelFirst = 375;
constexpr uint32_t kTrainingPanelModel = kSelectModelFirst + 3, kVersusPanelModel = kSelectModelFirst + 4;

// Whether aim offsets (x, y) fall in panel 0-2's hit box.
bool Ssel_PanelHit(int panel, int16_t x, int16_t y);

void Gm_StageSelectInit();
void Ssel_Setup();
void Gm_StageSelect();
void Ssel_DrawLabels();
void Ssel_DrawPanels();
void Ssel_SetPreviewMirror(const ModelHeader* model);
void Ssel_ChoosePhase();
void Ssel_ChosenPhase();
void Ssel_GunInput(GunContext* gun);
void Ssel_TestPanelShot(GunContext* gun);
void Ssel_Commit();
void Ssel_MirrorSequence(GunContext* gun);
// A sprite record drawn at (x, y) pixels from the screen centre just beyond the near
// plane, at its own size (the training screens use it too).
void Ssel_DrawScreenSprite(const void* sprite, int16_t x, int16_t y);

}  // namespace lorv
