// The ending sequence.
#include "arena/flow/ending.h"

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/planes/scl.h"
#include "arena/display/planes/text_cells.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/record.h"
#include "arena/flow/blocks.h"
#include "arena/flow/camera.h"
#include "arena/flow/captions.h"
#include "arena/flow/match.h"
#include "arena/flow/match_internal.h"
#include "arena/flow/overlays.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/shell/glue.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"
#include "arena/shell/state.h"
#include "platform/win/runtime.h"

namespace arena {

// Plays a show of seven scenes from fixed tables, with SUB_MODE as the step within a scene. Pair
// set-up and loading share one pass of End_Run, and placing the fighters shares the next with the
// first timeline frame; End_StageSetup runs only ahead of the first scene. g_RoundTimer counts on
// across all scenes while g_ModeTimer limits the current one, so event and caption frames are
// measured from the start of the ending. g_StageNumber holds the scene number, 1 to 7.
const int32_t EndingSceneLengths[kEndingScenes] = {194, 76, 90, 50, 90, 90, 340};

// Positions are 16.16, so 0xB333 is about 0.7; the facings 0x4000 and 0xC000 lie half a turn
// apart. The last scene sets its pair off centre, at about -1.3 and 0.3.
const EndingPlace EndingPlacement[kEndingScenes][2] = {
    {{-0xB333, 0, 0xC000, 5}, {0xB333, 0, 0x4000, 1}},  {{-0xB333, 0, 0xC000, 7}, {0x8000, 0, 0x4000, 4}},
    {{-0x9999, 0, 0xC000, 2}, {0x9999, 0, 0x4000, 3}},  {{-0xB333, 0, 0xC000, 5}, {0xB333, 0, 0x4000, 6}},
    {{-0xB333, 0, 0xC000, 1}, {0xB333, 0, 0x4000, 5}},  {{-0xB333, 0, 0xC000, 4}, {0xB333, 0, 0x4000, 2}},
    {{-0x14CCC, 0, 0xC000, 0}, {0x4CCC, 0, 0x4000, 6}},
};

namespace {
// Just the end mark, so a fighter without events needs no null test.
constexpr EndingEvent kNone[] = {{-1, 0}};
constexpr EndingEvent kS1P1[] = {{90, 0x39}, {95, 0x65}, {115, 0x25D}, {-1, 0}};
// Event frames must lie in their scene's own span: the second scene covers 194 to 269 and its
// events 195 to 206. They must also rise strictly, because the cursor passes only one event per
// frame.
constexpr EndingEvent kS2P1[] = {{195, 0x234}, {198, 0x236}, {201, 0x23A}, {206, 0x2F7}, {-1, 0}};
constexpr EndingEvent kS3P1[] = {{271, 0x307}, {295, 0x2C9}, {302, 0xF0071}, {-1, 0}};
constexpr EndingEvent kS3P2[] = {{272, 0x100CC}, {302, 0x15}, {-1, 0}};
constexpr EndingEvent kS4P1[] = {{360, 0xF00E6}, {-1, 0}};
constexpr EndingEvent kS5P1[] = {{420, 0xF0138}, {-1, 0}};
constexpr EndingEvent kS6P1[] = {{505, 0x17D}, {511, 0x1ED}, {517, 0x1EE}, {529, 0x19B}, {-1, 0}};
constexpr EndingEvent kS7P1[] = {{692, 0xF01DD}, {738, 0xEE}, {-1, 0}};
constexpr EndingEvent kS7P2[] = {{739, 0x6}, {-1, 0}};
}  // namespace

const EndingEvent* const EndingEvents[kEndingScenes][2] = {
    {kS1P1, kNone}, {kS2P1, kNone}, {kS3P1, kS3P2}, {kS4P1, kNone}, {kS5P1, kNone}, {kS6P1, kNone}, {kS7P1, kS7P2},
};

// Draws come 90 frames apart, and each clear frame below, 139 to 769, lies one ahead of the next
// draw. The caption of frame 770 has no clear of its own.
const EndingCaption EndingCaptionDraws[10] = {
    {50, 14, 0x738},  {140, 15, 0x734}, {230, 16, 0xE0C}, {320, 17, 0x270}, {410, 18, 0x20C},
    {500, 19, 0xD58}, {590, 13, 0x90C}, {680, 20, 0x640}, {770, 21, 0x73C}, {-1, 0, 0},
};
const int16_t EndingCaptionClears[9] = {139, 229, 319, 409, 499, 589, 679, 769, -1};

namespace {

constexpr uint16_t kStart = 0x0800, kButtonA = 0x0400, kButtonX = 0x0040, kButtonZ = 0x0010;
constexpr uint32_t kPauseBit = 1, kStepBit = 2;

inline constexpr RamVar<uint8_t, vw::kHudFrame> g_HudFrame{};

uint32_t menuMap(uint32_t offset) { return TextCell(0, 0) + offset; }

int scene() {
  const int s = g_StageNumber - 1;
  return s < 0 ? 0 : (s >= kEndingScenes ? kEndingScenes - 1 : s);
}

void setCharacters(int s) {
  for (int p = 0; p < 2; ++p) {
    SetF16(FighterOf(p), fgt::kCharacter, static_cast<uint16_t>(EndingPlacement[s][p].character));
    SetF16(FighterOf(p), fgt::kColourVariant, 0);
  }
}

// Erases the block whose arguments were saved last, so something must have been saved before the
// first call.
void blankCurrentCaption() {
  Screen_LoadBlockArgs();
  Screen_EraseBlock();
}

// The end of the ending: the sound hook, the task list cleared, the next mode,
// the ending pictures freed.
void finish(uint32_t mode) {
  Glue_EmptyHookC();
  Match_ClearTaskList();
  MAIN_MODE = mode;
  Pcov_FreeEndPictures();
}

}  // namespace

void End_Enter() {
  RamPtr(cam::kRecord)[cam::kKeyIndex] = 0;
  Screen_BlankPlaneMem10000();
  Screen_BlankPlaneMem18000();
  Scl_PresetPlanesB();
  Screen_LoadBasePalettes();
  g_RoundNumber = 1;
  g_MaxLife[0] = g_RuleLife[0];
  g_MaxLife[1] = g_RuleLife[1];
  Screen_ClearColourRam400();
  SetColourEntry(0, 0);
  Screen_TransferAndDrawAt(menuMap(0x170C), 0x66);
  g_DisplayRequest.bits |= 0x40000000;
  MAIN_MODE = mainmode::kEnding;
  SUB_MODE = 0;
  Pcov_LoadEndPictures();
  g_EndCaptionOn = 0;
}

void End_Run() {
  Match_StepStageCycle();
  if (g_RuleDebug != 0) {
    uint32_t flags = g_PauseFlags;
    // A step lasts one pass: X while paused swaps the pause bit for the step bit, the scene runs
    // once, and the next pass turns it back into a pause before it looks at Z and X.
    if ((flags & kStepBit) != 0) flags = (flags & ~kStepBit) | kPauseBit;
    if (Screens_Pressed(0, kButtonZ)) {
      flags ^= kPauseBit;
      if ((flags & kPauseBit) == 0) Screen_BlankPlaneMem10000();
    } else if ((flags & kPauseBit) != 0 && Screens_Pressed(0, kButtonX)) {
      flags = (flags & ~kPauseBit) | kStepBit;
    }
    g_PauseFlags = flags;
  }
  // Tested even with the debug rule off, so a pause bit set elsewhere still stops the scenes,
  // though not the stage cycle stepped above.
  if ((g_PauseFlags & kPauseBit) != 0) return;
  switch (SUB_MODE) {
    case 0: End_StageSetup(); break;
    case 1: End_PairSetup(); break;
    case 2: End_LoadPair(); break;
    case 3: End_StartStage(); break;
    case 4: End_Timeline(); break;
    default: break;
  }
}

void End_StageSetup() {
  // The PC side redoes its per-scene set-up (the ending's backdrop, palette
  // and size tables) on the next frame.
  g_SceneChangeRequest = 1;
  Ld_ReloadStageTexture();
  g_HudFrame = 0;
  g_RoundTimer = 0;
  g_StageNumber = 1;
  g_StageId = 1;
  Geo_SetStageLight();
  g_RingHalfSize = 0x70000;
  // Seeds the saved block arguments that the first blankCurrentCaption will use.
  Cpu.r[4] = menuMap(0x740);
  Cpu.r[5] = 13;
  Cpu.r[6] = 0;
  Screen_SaveBlockArgs();
  Sreq_SetSoundState0();
  Ld_LoadStageTexture(g_StageId);
  Chr_SetupStage();
  Ld_ForgetFighterSlots();
  setCharacters(0);
  Ld_SetFighterSlots(EndingPlacement[0][0].character, 0, EndingPlacement[0][1].character, 0);
  Ld_UpdateMotions();
  Ld_UpdateModels();
  Screen_EraseBlockAt(menuMap(0x170C), 0x66);
  Screen_LoadStageScreen();
  Screen_RunTransfer(PickByAltFlag(10, 11));
  if (g_TitleAlternate >= 1) {
    Screen_TransferAndDrawAt(TextCell(24, 15), 9, 0);
    ModeCaption(kModeLegalLineOn) = 1;
  }
  StartTaskRow(5);
  uint8_t* camera = RamPtr(cam::kRecord);
  Wr32(camera + cam::kPosX, 0x1F47F);
  Wr32(camera + cam::kPosY, 0xE471);
  Wr32(camera + cam::kPosZ, 0x90000);
  SUB_MODE = 1;
  End_PairSetup();
}

void End_PairSetup() {
  g_DisplayRequest.bits |= 0x40000000;
  g_GameState = 0;
  g_CameraRoundEnd[0] = 0;
  g_CameraRoundEnd[1] = 0;
  Geo_Reset3D();
  // Each scene starts with full life, from the rule values that End_Enter copied.
  for (int p = 0; p < 2; ++p) SetFS32(FighterOf(p), fgt::kLife, g_MaxLife[static_cast<uint32_t>(p)]);
  g_EndEventCursor[0] = 0;
  g_EndEventCursor[1] = 0;
  setCharacters(scene());
  SUB_MODE = 2;
  End_LoadPair();
}

void End_LoadPair() {
  const int s = scene();
  g_RoundWinner = 0;
  g_RoundOutcome = 0;
  g_RoundEndKind = 0;
  g_GameState &= ~wram::kGameStateTimeUp;
  Ld_SetModelSlots(EndingPlacement[s][0].character, EndingPlacement[s][1].character);
  if (s < kEndingScenes - 1) {
    // Opens the next scene's pair ahead of time; End_Timeline calls Ld_ReadEndingSet when this
    // scene is over. The last scene has no successor and picks a random stage from 1 to 8 instead.
    Ld_OpenEndingSet(EndingPlacement[s + 1][0].character, 0, EndingPlacement[s + 1][1].character, 0);
  } else {
    Math_Random();
    g_StageId = static_cast<int32_t>((Cpu.r[0] & 7) + 1);
    Ld_SetStageSlot(g_StageId);
  }
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  Match_RestartRoundTasks();
  if (uint8_t* next = Ptr(Ram32(cam::kHandle + 4))) Wr32(next + kTaskActive, 0);
  SUB_MODE = 3;
  // Started with the first scene only, so later scenes do not restart the music.
  if (s == 0) Snd_PlayCdMusic20();
}

void End_StartStage() {
  const int s = scene();
  for (int p = 0; p < 2; ++p) {
    uint8_t* f = FighterOf(p);
    const EndingPlace& place = EndingPlacement[s][p];
    SetFS32(f, fgt::kPosX, place.x);
    SetFS32(f, fgt::kPosY, 0);
    SetFS32(f, fgt::kPosZ, place.z);
    SetFS32(f, fgt::kFacing, place.facing);
    SetFS32(f, fgt::kSavedFacing, place.facing);
    SetFS32(f, fgt::kState, 0);
    SetF32(f, fgt::kStatus, fgt::kSuTurnAllowed);
  }
  g_ModeTimer = EndingSceneLengths[s];
  SUB_MODE = 4;
  End_Timeline();
}

void End_Timeline() {
  Cpu.r[4] = 2;
  Cpu.r[5] = 20;
  Cpu.r[6] = static_cast<uint32_t>(g_RoundTimer);
  Txt_DbgPrintHex();
  // The scene lengths add up to 930 and the counter moves only while a scene runs, so it can stand
  // at 930 when the last one ends; only a higher value is an error.
  if (g_RoundTimer > kEndingLastFrame) {
    // "gametimer error": the tables never take the counter this far; the
    // ending ends as after its last scene.
    plat::logf("flow", "gametimer error: the ending's frame counter passed %d", kEndingLastFrame);
    Screen_SceneChange();
    finish(32);
    return;
  }
  if (Screens_Pressed(0, kStart) || Screens_Pressed(1, kStart)) {
    // A skip can come while the set opened for the next scene is still pending, so it is closed
    // before leaving.
    Ld_CloseSet();
    Screen_SceneChange();
    finish(29);
    return;
  }
  if (g_ModeTimer >= 1) {
    g_ReloadRequest = 1;
    // Bit 3 blinks the caption, eight frames drawn and eight erased. The byte wraps at 256, a
    // multiple of 16, so the rhythm holds.
    if ((g_HudFrame & 8) == 0) {
      g_ModeCaptionIndex = 0;
      ModeCaption(kModeCaptionOn) = 1;
    } else {
      Screen_EraseBlockAt(TextCell(18, 9), PickByAltFlag(10, 11));
    }
    const int s = scene();
    for (int p = 0; p < 2; ++p) {
      const EndingEvent* list = EndingEvents[s][p];
      const uint32_t i = g_EndEventCursor[static_cast<uint32_t>(p)];
      // The frames must be equal: an event whose frame has passed is never sent and holds up the
      // rest of its list.
      if (list[i].frame >= 0 && list[i].frame == g_RoundTimer) {
        SetF32(FighterOf(p), fgt::kQueued, list[i].request);
        g_EndEventCursor[static_cast<uint32_t>(p)] = i + 1;
        uint8_t* flag = JudgeEventFlag();
        if (flag && FS32(FighterOf(p), fgt::kPosY) < 0) Wr8(flag, 1);
      }
    }
    g_RoundTimer = g_RoundTimer + 1;
    g_HudFrame = static_cast<uint8_t>(g_HudFrame + 1);
    // Rewritten on every running frame, so any change made to the word in between is undone.
    SetFS32(FighterOf(1), fgt::kStun, 120);
    if (Screens_Held(0, kButtonA) || Screens_Held(1, kButtonA)) {
      g_EndCaptionOn = 1;
      // The counter has already moved on, so the caption of frame 50 comes on the pass that began
      // at 49. A draw or clear frame that passes without A held is missed.
      End_Captions();
    }
    return;
  }
  Game_ClearSceneTables();
  Draw_EndFrame();
  if (g_StageNumber < kEndingScenes) {
    g_StageNumber = static_cast<int8_t>(g_StageNumber + 1);
    Ld_ReadEndingSet();
    Pad_Update();
    Match_ClearTaskList();
    SUB_MODE = 1;
    return;
  }
  Screen_SceneChange();
  Ld_ReloadStageTexture();
  finish(32);
}

void End_Captions() {
  const int32_t frame = g_RoundTimer;
  for (const int16_t* c = EndingCaptionClears; *c >= 0; ++c) {
    if (*c == frame) {
      blankCurrentCaption();
      break;
    }
  }
  for (const EndingCaption* d = EndingCaptionDraws; d->frame >= 0; ++d) {
    if (d->frame != frame) continue;
    // Removes an older caption whose clear frame was missed.
    blankCurrentCaption();
    Cpu.r[4] = menuMap(d->cellOffset);
    Cpu.r[5] = static_cast<uint32_t>(d->pattern);
    Cpu.r[6] = 0;
    Screen_SaveBlockArgs();
    Screen_TransferAndDrawAt(menuMap(d->cellOffset), d->pattern, 0);
    break;
  }
}

void End_ClearPendingRead() {
  if (g_StageNumber == 8) return;
  // With stage number 8 the early return leaves the last poll result standing.
  g_EndPendingRead = Ld_PollRead();
}

void End_PollLoad() { End_ClearPendingRead(); }

}  // namespace arena
