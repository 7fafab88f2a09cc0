// The fighter and floor drawing tasks: task row 6 puts both fighters (their 16
// body parts and their floor shadows) into the draw lists and steps their hair
// and cloth chains, player 2's share as a job of the emulated second processor;
// task row 3 decides the order in which the draw task paints the fighters and
// the floor and draws the stage floor.
#pragma once

#include <cstdint>

namespace arena {

// The records of the two rows (16 bytes each) and their handle words.
constexpr uint32_t kStageTaskRecord = 0x90030;
constexpr uint32_t kFighterTaskRecord = 0x91614;

// The fighters' shadow models: per body part a list of float-model addresses
// ended by -1 (content: scene_content.h).
constexpr int kShadowParts = 16;

// Row 6 (r14 = its record): chains cleared, then built, then every frame both
// fighters drawn and their chains stepped.
void Scene_FighterTaskStart();
void Scene_FighterTaskInit();
void Scene_FighterTaskFrame();
// One fighter through matrix stack 1 and list A, or stack 2 and list B.
void Scene_DrawFighterP1();
void Scene_DrawFighterP2();
// Row 3 (r14 = its record).
void Scene_StageTaskEntry();
void Scene_StageTaskFrame();
// The floor passes: the whole floor, or the part nearer than the fighters.
void Scene_DrawFloorNear();
void Scene_DrawFloorFull();
// The judge's second-processor job at the start of its frame: the fighters'
// depths, the draw order and the depth splits, as the stage task takes them
// (the same camera and joints in the same walk, so the same values).
void Cam_FighterDepthStep();

}  // namespace arena
