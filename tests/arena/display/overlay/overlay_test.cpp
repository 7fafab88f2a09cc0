// The option overlays: the glyph sheet and text, the shared framework (one open
// at a time, the game hold, the palette mode, the key routing of the window
// procedure), F6 with its requests, F7, F8 and the frames-per-second counter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/overlay/keyctl.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/palette.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/app/commands.h"
#include "arena/data/fdata.h"
#include "arena/shell/input.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "content/arena/dataset.h"
#include "content/arena/glyphs.h"
#include "platform/ddraw/testing.h"
#include "platform/mm/mm.h"
#include "platform/win/testing.h"
#include "platform/win/types.h"
#include "tests/arena/display/overlay/overlay_fixture.h"

namespace arena::testing {
namespace {

using namespace plat::win;
using content::arena::g_OverlayGlyphs;
using Names = std::vector<std::string>;

class OverlayTest : public OverlayFixture {};

// --- Glyph sheet and text --------------------------------------------------------------------------

TEST(OverlayGlyphs, SeventyDistinctStencils) {
  const auto& sheet = content::arena::kOverlayGlyphs;
  std::set<std::string> seen;
  for (int g = 0; g < content::arena::kOverlayGlyphCount; ++g) {
    SCOPED_TRACE(g);
    const uint8_t* ink = sheet.glyphs[g];
    int pixels = 0;
    for (int i = 0; i < content::arena::kGlyphBytes; ++i) {
      ASSERT_LE(ink[i], 1);
      pixels += ink[i];
    }
    EXPECT_GT(pixels, 10);
    EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(ink), content::arena::kGlyphBytes)).second);
    // Characters of text stay inside the part of their cell that the next one
    // leaves free (18 x 26 pixels apart).
    const bool text = g <= 15 || (g >= 26 && g <= 51) || (g >= 56 && g <= 59);
    if (text) {
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          if (ink[y * 32 + x]) {
            EXPECT_TRUE(x >= 1 && x <= 15 && y >= 2 && y <= 22) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(OverlayGlyphs, CharacterMap) {
  struct Case {
    int code, glyph;
  } cases[] = {{'1', 0}, {'9', 8}, {'0', 9}, {'A', 26}, {'M', 38}, {'Z', 51}, {'a', 10}, {'z', 10},
               {'-', 10}, {'+', 10}, {'!', 10}, {'~', 10}, {127, 10}, {'@', 10}, {'[', 10}};
  for (const Case& c : cases) EXPECT_EQ(OverlayGlyphMap[c.code], c.glyph) << c.code;
}

TEST_F(OverlayTest, TextOnTheGrid) {
  Ovl_SetCursor(3, 2);
  Ovl_SetColour(250);
  Ovl_DrawText("A1 b-Z");
  // Lower case and punctuation draw the cross; a space only advances.
  EXPECT_EQ(text(3, 2, 7), "A1 **Z ");
  EXPECT_EQ(colour(3, 2), 250);
  EXPECT_EQ(at(3 * 18 + 1 + 3, 2 * 26 + 2), 250);  // the top of the A, 1 pixel in
  EXPECT_EQ(Ovl_CursorX(), 9 * 18);
  EXPECT_EQ(Ovl_CursorY(), 2 * 26);
  // A string ends at its first byte below 32 or from 128.
  fill(0);
  Ovl_SetCursor(0, 5);
  Ovl_DrawText("AB\x1F" "CD");
  Ovl_SetCursor(0, 6);
  Ovl_DrawText("AB\x80" "CD");
  EXPECT_EQ(text(0, 5, 4), "AB  ");
  EXPECT_EQ(text(0, 6, 4), "AB  ");
  // Glyphs by number: plus and minus; numbers outside the sheet draw nothing.
  fill(0);
  Ovl_SetCursor(1, 1);
  Ovl_DrawGlyph(kGlyphPlus);
  Ovl_SetCursor(2, 1);
  Ovl_DrawGlyph(kGlyphMinus);
  Ovl_SetCursor(4, 1);
  Ovl_DrawGlyph(-2);
  Ovl_DrawGlyph(70);
  EXPECT_EQ(text(1, 1, 4), "+-  ");
  EXPECT_TRUE(guardsIntact());
  // Nothing while the frame is not drawn.
  fill(0);
  g_DrawThisFrame = 0;
  Ovl_SetCursor(0, 0);
  Ovl_DrawText("ABC");
  EXPECT_TRUE(rowEmpty(0));
}

TEST_F(OverlayTest, HalfSizeInTheLowResolution) {
  useSurface(320, 240);
  BackBuffer.lowResolution = 1;
  Ovl_SetCursor(2, 1);  // pixel (36, 26) of the 640 x 480 layout
  Ovl_SetColour(8);
  Ovl_DrawText("A");
  const uint8_t* ink = g_OverlayGlyphs->glyphs[26];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(at(18 + x, 13 + y), ink[(2 * y) * 32 + 2 * x] ? 8 : 0) << x << "," << y;
    }
  }
}

// --- The framework ------------------------------------------------------------------------------------

struct OverlayKind {
  const char* name;
  int key;
  uint32_t* flag;
  uint32_t palette;
};
const OverlayKind kOverlays[] = {{"F5", VK_F5, &g_KeyControlsOpen, 1},
                                 {"F6", VK_F6, &g_ConfigOpen, 1},
                                 {"F7", VK_F7, &g_AdjustOpen, 3},
                                 {"F8", VK_F8, &g_RestartOpen, 1}};

TEST_F(OverlayTest, OneOverlayAtATimeHoldingTheGame) {
  for (const OverlayKind& open : kOverlays) {
    SCOPED_TRACE(open.name);
    SetRam32(wram::kPauseFlags, 0x2);
    KeyboardPadWords[0] = 0x1234;
    EXPECT_EQ(key(open.key), 0);  // consumed
    EXPECT_EQ(*open.flag, 0xFFFFFFFFu);
    EXPECT_EQ(PaletteMode, open.palette);
    EXPECT_EQ(Ram32(wram::kPauseFlags), 0x3u);
    EXPECT_NE(g_OverlayHold, 0u);
    for (const OverlayKind& other : kOverlays) {
      if (&other == &open) continue;
      SCOPED_TRACE(other.name);
      // Refused: the key goes on to the keyboard layer and nothing opens.
      KeyTable[0][4] = other.key;
      KeyboardPadWords[0] = 0xFFFF;
      key(other.key);
      EXPECT_EQ(*other.flag, 0u);
      EXPECT_EQ(KeyboardPadWords[0], 0xFBFF);
      EXPECT_EQ(PaletteMode, open.palette);
      KeyTable[0][4] = 'V';
    }
    KeyboardPadWords[0] = 0x1234;
    EXPECT_EQ(key(open.key), 0);
    EXPECT_EQ(*open.flag, 0u);
    EXPECT_EQ(PaletteMode, 0u);
    EXPECT_EQ(Ram32(wram::kPauseFlags), 0x2u);
    EXPECT_EQ(g_OverlayHold, 0u);
    EXPECT_EQ(KeyboardPadWords[0], 0xFFFF);
  }
}

TEST_F(OverlayTest, OutsideTheFightModesTheKeysPassOn) {
  struct Case {
    uint32_t main;
    int32_t sub;
    bool opens;
  } cases[] = {{11, 2, false}, {11, 3, true}, {3, 0, false}, {9, 5, false}, {7, 0, true}, {33, 0, true},
               {13, 0, true},  {12, 4, false}};
  for (const Case& c : cases) {
    for (const OverlayKind& o : kOverlays) {
      SCOPED_TRACE(std::to_string(c.main) + "/" + std::to_string(c.sub) + " " + o.name);
      mode(c.main, c.sub);
      KeyTable[1][4] = o.key;  // on KeyBoard2's A
      KeyboardPadWords[1] = 0xFFFF;
      key(o.key);
      EXPECT_EQ(*o.flag != 0, c.opens);
      EXPECT_EQ(KeyboardPadWords[1], c.opens ? 0xFFFF : 0xFBFF);
      if (c.opens) {
        key(o.key);
        ASSERT_EQ(*o.flag, 0u);
      }
    }
  }
  // Closing is refused in such a mode as well: the overlay stays open.
  mode(11, 4);
  key(VK_F8);
  mode(10, 0);
  key(VK_F8);
  EXPECT_NE(g_RestartOpen, 0u);
  EXPECT_EQ(PaletteMode, 1u);
}

TEST_F(OverlayTest, ArrowsGoToTheOpenOverlayOnly) {
  // KeyBoard2 plays on the arrows: while an overlay is open they do not reach it.
  key(VK_F7);
  KeyboardPadWords[1] = 0xFFFF;
  EXPECT_EQ(key(VK_DOWN), 0);
  EXPECT_EQ(g_AdjustRow, 1);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF);
  key(VK_F7);
  key(VK_DOWN);
  EXPECT_EQ(g_AdjustRow, 1);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF & ~kPadDown);
  // Enter with nothing to confirm goes on as well (KeyBoard2's Start).
  key(VK_F6);
  KeyboardPadWords[1] = 0xFFFF;
  key(VK_RETURN);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF & ~kPadStart);
  EXPECT_NE(g_ConfigOpen, 0u);
}

// --- F6 -----------------------------------------------------------------------------------------------

TEST_F(OverlayTest, ConfigRowsByTheSettings) {
  struct Case {
    uint32_t fpsDisp, subMode, modelSet;
    int count;
    std::vector<int> downs;  // the row after each Down from row 0
    std::vector<int> ups;    // the row after each Up from the last
  } cases[] = {
      {0, 0, 0, 7, {1, 3, 4, 5, 6, 6}, {5, 4, 3, 1, 0, 0}},
      {0, 0, 1, 7, {1, 2, 3, 4, 5, 6, 6}, {5, 4, 3, 2, 1, 0, 0}},
      {1, 0, 0, 9, {1, 3, 4, 5, 6, 8, 8}, {6, 5, 4, 3, 1, 0}},
      {0, 1, 0, 8, {1, 3, 4, 5, 6, 7, 7}, {6, 5, 4, 3, 1, 0}},
      {1, 3, 1, 9, {1, 2, 3, 4, 5, 6, 7, 8, 8}, {7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    g_FpsDisp = c.fpsDisp;
    g_PcSubMode = c.subMode;
    g_ModelSet = c.modelSet;
    g_DitherMode = c.modelSet ? 0x20 : 0;
    ASSERT_EQ(Ovl_ToggleConfig(), 1);
    EXPECT_EQ(g_ConfigRowCount, c.count);
    EXPECT_EQ(g_ConfigRow, 0);
    std::vector<int> rows;
    for (size_t i = 0; i < c.downs.size(); ++i) {
      Ovl_ConfigKey(VK_DOWN);
      rows.push_back(g_ConfigRow);
    }
    EXPECT_EQ(rows, c.downs);
    rows.clear();
    for (size_t i = 0; i < c.ups.size(); ++i) {
      Ovl_ConfigKey(VK_UP);
      rows.push_back(g_ConfigRow);
    }
    EXPECT_EQ(rows, c.ups);
    ASSERT_EQ(Ovl_ToggleConfig(), 1);
  }
}

TEST_F(OverlayTest, ConfigRequestsWaitForTheNextMessage) {
  // With the stage texture on, the STAGE TEXTURE row (model set "Pravo": the
  // second Down) requests OFF on Right; Left requests nothing, ON being set.
  g_StageTexOff = 0;
  key(VK_F6);
  for (int i = 0; i < 2; ++i) key(VK_DOWN);
  ASSERT_EQ(g_ConfigRow, kRowStageTexture);
  key(VK_LEFT);
  EXPECT_EQ(ConfigRequests[kReqStageTexture], kNoRequest);
  key(VK_RIGHT);
  EXPECT_EQ(ConfigRequests[kReqStageTexture], 1u);
  EXPECT_EQ(g_StageTexOff, 0u);
  // The key up of Right carries it out and is answered there.
  KeyboardPadWords[1] = 0xFFFF & ~kPadRight;
  EXPECT_EQ(message(WM_KEYUP, VK_RIGHT), 0);
  EXPECT_EQ(g_StageTexOff, 1u);
  EXPECT_EQ(ConfigRequests[kReqStageTexture], kNoRequest);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF & ~kPadRight);  // it went no further
  // Nothing waits now: the next message goes on.
  message(WM_KEYUP, VK_RIGHT);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF);
  // A request waits only while F6 is open.
  key(VK_LEFT);
  ASSERT_EQ(ConfigRequests[kReqStageTexture], 0u);
  key(VK_F6);
  message();
  EXPECT_EQ(g_StageTexOff, 1u);
  key(VK_F6);
  message();
  EXPECT_EQ(g_StageTexOff, 0u);
}

TEST_F(OverlayTest, ConfigSettingsAndRequests) {
  struct Case {
    const char* name;
    int row;
    int key;
    uint32_t request;  // kConfigRequestCount: none of them
    uint32_t value;
  } cases[] = {
      {"RESOLUTION right", kRowResolution, VK_RIGHT, kReqResolution, 1},
      {"RESOLUTION left while high", kRowResolution, VK_LEFT, kConfigRequestCount, 0},
      {"MODEL TEXTURE right", kRowModelTexture, VK_RIGHT, kReqModelTexture, 1},
      {"MODEL TEXTURE left while Pravo", kRowModelTexture, VK_LEFT, kConfigRequestCount, 0},
      {"BACKGROUND right", kRowBackground, VK_RIGHT, kReqBackground, 3},
      {"BACKGROUND left", kRowBackground, VK_LEFT, kReqBackground, 1},
      {"SOUND right", kRowSound, VK_RIGHT, kReqSound, 1},
      {"SOUND left while on", kRowSound, VK_LEFT, kConfigRequestCount, 0},
  };
  g_StageBackdropIndex = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Ovl_ToggleConfig(), 1);
    g_ConfigRow = c.row;
    Ovl_ConfigKey(c.key);
    for (int r = 0; r < kConfigRequestCount; ++r) {
      EXPECT_EQ(ConfigRequests[r], static_cast<uint32_t>(r) == c.request ? c.value : kNoRequest) << r;
      ConfigRequests[r] = kNoRequest;
    }
    ASSERT_EQ(Ovl_ToggleConfig(), 1);
  }
  // MOTION, CAMERA MODE and FPS DISP change at once.
  g_FpsDisp = 1;
  g_PcSubMode = 1;
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  struct Now {
    int row, key;
    uint32_t* setting;
    uint32_t value;
  } now[] = {{kRowMotion, VK_RIGHT, &g_MotionSmooth, 1}, {kRowMotion, VK_LEFT, &g_MotionSmooth, 0},
             {kRowCameraMode, VK_RIGHT, &g_CameraAuto, 1}, {kRowCameraMode, VK_LEFT, &g_CameraAuto, 0},
             {kRowFpsDisp, VK_LEFT, &g_FpsShown, 1},       {kRowFpsDisp, VK_RIGHT, &g_FpsShown, 0}};
  for (const Now& n : now) {
    g_ConfigRow = n.row;
    EXPECT_EQ(Ovl_ConfigKey(n.key), 1);
    EXPECT_EQ(*n.setting, n.value) << n.row;
  }
  EXPECT_EQ(Ovl_ApplyConfig(), 0);
  // The sound request switches the game's sound.
  g_ConfigRow = kRowSound;
  Ovl_ConfigKey(VK_RIGHT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_GameSound, 0u);
  EXPECT_EQ(g_SoundOff, 1u);
  Ovl_ConfigKey(VK_LEFT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_GameSound, 1u);
  EXPECT_EQ(g_SoundOff, 0u);
  // Keys other than the arrows are not F6's.
  EXPECT_EQ(Ovl_ConfigKey(VK_RETURN), 0);
}

TEST_F(OverlayTest, DitherRequestsThroughTheShell) {
  g_ModelSet = 1;
  g_DitherMode = 0x20;
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  g_ConfigRow = kRowDither;
  Ovl_ConfigKey(VK_LEFT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_DitherMode, 0x21u);
  Ovl_ConfigKey(VK_RIGHT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_DitherMode, 0x20u);
  EXPECT_EQ(g_RememberedDither, 0x20u);
}

TEST_F(OverlayTest, ModelTextureRequestSwitchesTheModelSet) {
  Ld_SetModelSlots(3, 12);
  for (int slot : {3, 12}) {
    g_ModelSet = 1;
    writeFile(Ld_ModelName(slot), content::arena::makeModelFile(1, slot));
    writeFile(Ld_TextureName(slot), content::arena::makeTexturePack(1, slot));
    writeFile(Ld_FDataName(slot), content::arena::makeFData(1, slot));
  }
  g_ModelSet = 0;
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  g_ConfigRow = kRowModelTexture;
  Ovl_ConfigKey(VK_RIGHT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_ModelSet, 1u);
  EXPECT_EQ(g_DitherMode, 0x20u);
  EXPECT_EQ(g_ReloadCount, 3u);
  // The model parts of the new set: nothing is pending any more.
  EXPECT_EQ(recorder_.count("Fgt_SelectModelPartsBoth"), 0);
}

TEST_F(OverlayTest, BackgroundIsCarriedOutEvenWhenUnchanged) {
  g_StageBackdropIndex = 0;  // choice 0
  writeFile(Ld_StageTextureName(1), content::arena::makeStageTexture(1));
  writeFile(Ld_StageTextureName(2), content::arena::makeStageTexture(2));
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  EXPECT_EQ(g_BackgroundChoice, 0);
  g_ConfigRow = kRowBackground;
  struct Case {
    int key;
    int32_t choice;
  } cases[] = {{VK_LEFT, 0}, {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_LEFT, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    if (c.choice == 2) writeFile(Ld_StageTextureName(3), content::arena::makeStageTexture(3));
    recorder_.clear();
    plat::testing::LogCapture log;
    g_PanoramaHold = g_BackdropRedraw = 0;
    Ovl_ConfigKey(c.key);
    EXPECT_EQ(g_BackgroundChoice, c.choice);
    EXPECT_EQ(Ovl_ApplyConfig(), 1);
    const int32_t stage = c.choice + 1;
    EXPECT_EQ(g_PaletteStage, stage);  // the stage texture loaded
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(RamS32(wram::kLightRecord + 4 * i), LightTable[stage][i]) << i;  // the stage's light
    }
    // The camera's copy of the light (Cam_CopyViewWords) carries the new light to the models.
    EXPECT_TRUE(recorder_.names().empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(LightVector[i], LightTable[stage][i]) << i;
    // The panorama of the choice (command 40007 + choice: stage index choice + 1).
    bool panorama = false;
    const std::string file = "st" + std::to_string(stage) + (g_LowResolution ? "_big.bmp" : "_huge.bmp");
    for (const std::string& l : log.of("fileopen")) panorama = panorama || l.find(file) != std::string::npos;
    EXPECT_TRUE(panorama) << file;
    EXPECT_EQ(g_PanoramaHold, 1u);
    EXPECT_EQ(g_BackdropRedraw, 1u);
    EXPECT_EQ(g_AppliedBackground, c.choice);
    EXPECT_EQ(g_StageBackdropIndex, static_cast<uint32_t>(stage));
  }
  // The next opening starts from the backdrop now shown.
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  EXPECT_EQ(g_BackgroundChoice, 1);
}

TEST_F(OverlayTest, ResolutionRequestRebuildsTheDisplay) {
  plat::ddraw::testing::reset();
  ASSERT_EQ(Disp_Start(), 1);
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  Ovl_ConfigKey(VK_RIGHT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_LowResolution, 1u);
  EXPECT_EQ(g_DisplayWidth, 320);
  Ovl_ConfigKey(VK_RIGHT);  // LOW already
  EXPECT_EQ(Ovl_ApplyConfig(), 0);
  Ovl_ConfigKey(VK_LEFT);
  EXPECT_EQ(Ovl_ApplyConfig(), 1);
  EXPECT_EQ(g_LowResolution, 0u);
  EXPECT_EQ(g_DisplayWidth, 640);
  Disp_Release();
  plat::ddraw::testing::reset();
}

TEST_F(OverlayTest, ConfigScreen) {
  g_StageBackdropIndex = 4;
  g_MotionSmooth = 1;
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  drawOverlays();
  EXPECT_EQ(text(10, 1, 14), "CONFIGURATIONS");
  EXPECT_EQ(colour(10, 1), 250);
  // Row 0 under the cursor: label 250, its value 251, the other value 250.
  EXPECT_EQ(text(2, 3, 10), "RESOLUTION");
  EXPECT_EQ(colour(2, 3), 250);
  EXPECT_EQ(text(17, 3, 6), "HI LOW");
  EXPECT_EQ(colour(17, 3), 251);
  EXPECT_EQ(colour(20, 3), 250);
  // Other rows: label 6, value 8.
  EXPECT_EQ(text(2, 4, 13), "MODEL TEXTURE");
  EXPECT_EQ(colour(2, 4), 6);
  EXPECT_EQ(text(17, 4, 7), "ON  OFF");
  EXPECT_EQ(colour(17, 4), 8);
  EXPECT_EQ(colour(21, 4), 6);
  EXPECT_TRUE(rowEmpty(5));  // no DITHER row with model set "Pravo"
  EXPECT_EQ(text(2, 6, 13), "STAGE TEXTURE");
  EXPECT_EQ(text(2, 8, 10), "BACKGROUND");
  EXPECT_EQ(text(12, 8, 20), "     1 2 3 4 5 6 7 8");
  EXPECT_EQ(colour(17 + 2 * 3, 8), 8);  // the chosen 4
  EXPECT_EQ(colour(17 + 2 * 2, 8), 6);
  EXPECT_EQ(text(2, 9, 5), "SOUND");
  EXPECT_EQ(text(2, 11, 6), "MOTION");
  EXPECT_EQ(text(17, 11, 11), "FAST SMOOTH");
  EXPECT_EQ(colour(17, 11), 6);
  EXPECT_EQ(colour(22, 11), 8);
  EXPECT_TRUE(rowEmpty(12));  // no CAMERA MODE in normal play
  EXPECT_TRUE(rowEmpty(13));  // no FPS DISP without [DebugDisp] FPSDisp
  EXPECT_TRUE(rowEmpty(0));   // no counter
  // The optional rows.
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  g_ModelSet = 1;
  g_DitherMode = 0x21;
  g_PcSubMode = 1;
  g_FpsDisp = 1;
  g_CameraAuto = 1;
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  g_ConfigRow = kRowCameraMode;
  drawOverlays();
  EXPECT_EQ(text(2, 5, 6), "DITHER");
  EXPECT_EQ(text(17, 5, 7), "ON  OFF");
  EXPECT_EQ(colour(17, 5), 8);
  EXPECT_EQ(text(2, 12, 11), "CAMERA MODE");
  EXPECT_EQ(text(17, 12, 11), "NORMAL AUTO");
  EXPECT_EQ(colour(2, 12), 250);
  EXPECT_EQ(colour(17, 12), 250);
  EXPECT_EQ(colour(24, 12), 251);
  EXPECT_EQ(text(2, 13, 8), "FPS DISP");
  EXPECT_EQ(text(17, 13, 7), "ON  OFF");
  EXPECT_EQ(colour(21, 13), 8);
  // Not drawn while a request other than the sound waits.
  for (int r : {kReqResolution, kReqModelTexture, kReqStageTexture, kReqDither, kReqBackground, kReqSound}) {
    SCOPED_TRACE(r);
    ConfigRequests[r] = 1;
    drawOverlays();
    EXPECT_EQ(rowEmpty(1), r != kReqSound);
    ConfigRequests[r] = kNoRequest;
  }
  // Closed: nothing.
  ASSERT_EQ(Ovl_ToggleConfig(), 1);
  drawOverlays();
  EXPECT_TRUE(rowEmpty(1));
}

TEST_F(OverlayTest, CounterShowsOnceFpsDispIsOn) {
  g_FpsDisp = 1;
  g_DrawnFps = 7;
  key(VK_F6);
  g_ConfigRow = kRowFpsDisp;
  key(VK_LEFT);
  key(VK_F6);
  ASSERT_EQ(g_ConfigOpen, 0u);
  drawOverlays();
  EXPECT_EQ(text(0, 0, 6), "FPS 07");
  EXPECT_EQ(colour(0, 0), 255);
  g_DrawnFps = 30;
  drawOverlays();
  EXPECT_EQ(text(0, 0, 6), "FPS 30");
  g_FpsShown = 0;
  drawOverlays();
  EXPECT_TRUE(rowEmpty(0));
}

// --- F7 -----------------------------------------------------------------------------------------------

TEST_F(OverlayTest, AdjustRowsAndValues) {
  key(VK_F7);
  EXPECT_EQ(PaletteMode, 3u);
  key(VK_UP);
  EXPECT_EQ(g_AdjustRow, 6);  // wraps
  key(VK_DOWN);
  EXPECT_EQ(g_AdjustRow, 0);
  // Values stay within 0 and 100.
  g_AdjustValues[0] = 1;
  key(VK_LEFT);
  key(VK_LEFT);
  EXPECT_EQ(g_AdjustValues[0], 0);
  g_AdjustValues[0] = 99;
  key(VK_RIGHT);
  key(VK_RIGHT);
  EXPECT_EQ(g_AdjustValues[0], 100);
  EXPECT_TRUE(recorder_.calls().empty());
  // DISTANCE and DIRECTION re-run the camera after a change (it writes the view
  // matrix at WorkRam 0x9D810 and leaves the game paused), SE VOLUME sets the
  // volume after every Left or Right. The camera and fighter records stand in
  // their task-list places (handle words 0x9EE08, 0x9EE00, 0x9EE04).
  SetRam32(0x9EE08, Addr(RamPtr(0x91474)));
  SetRam32(0x9EE00, Addr(RamPtr(0x91B84)));
  SetRam32(0x9EE04, Addr(RamPtr(0x93BE0)));
  constexpr uint32_t kViewMatrix = 0x9D810, kSentinel = 0x12345678;
  struct Case {
    int row;
    int32_t value;
    int key;
    int32_t after;
    bool cameraRan;
    uint32_t waveVolume;  // the wave-out volume afterwards (SE VOLUME from a saved 0x4000 a channel)
  } cases[] = {{4, 50, VK_RIGHT, 51, true, 0x12341234},
               {5, 50, VK_LEFT, 49, true, 0x12341234},
               {5, 0, VK_LEFT, 0, false, 0x12341234},
               {6, 50, VK_LEFT, 49, false, 0x3D1E3D1E},     // 16384 x 10^(-1/50), truncated
               {6, 100, VK_RIGHT, 100, false, 0xFFFFFFFF},  // x 10, capped
               {3, 50, VK_RIGHT, 51, false, 0x12341234}};
  g_SavedWaveVolume = 0x40004000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    g_AdjustRow = c.row;
    g_AdjustValues[c.row] = c.value;
    plat::mm::waveOutSetVolume(nullptr, 0x12341234);
    recorder_.clear();
    SetRam32(kViewMatrix, kSentinel);
    key(c.key);
    EXPECT_EQ(g_AdjustValues[c.row], c.after);
    EXPECT_TRUE(recorder_.names().empty());
    EXPECT_EQ(Ram32(kViewMatrix) != kSentinel, c.cameraRan);
    EXPECT_EQ(Ram32(wram::kPauseFlags) & 1, 1u);
    plat::mm::DWORD volume = 0;
    plat::mm::waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, c.waveVolume);
  }
  EXPECT_EQ(g_AdjustValues[7], 50);  // Debug7 has no row
}

TEST_F(OverlayTest, AdjustScreen) {
  g_AdjustValues[1] = 37;
  g_AdjustValues[4] = 100;
  g_AdjustValues[6] = 45;
  key(VK_F7);
  g_AdjustRow = 1;
  drawOverlays();
  EXPECT_EQ(text(12, 1, 10), "BRIGHTNESS");
  EXPECT_EQ(text(12, 8, 8), "  CAMERA");
  EXPECT_EQ(text(12, 13, 7), "  SOUND");
  EXPECT_EQ(colour(14, 8), 250);
  // Labels from column 8, the value from 22 (minus) and 23 ("%2d").
  struct Row {
    int screenRow;
    const char* label;
    const char* value;
  } rows[] = {{3, "BACKGROUND", "  0"}, {4, "   STAGE  ", "-13"}, {5, "  PLAYER 1", "  0"},
              {6, "  PLAYER 2", "  0"}, {10, " DISTANCE ", " 50"}, {11, " DIRECTION", "  0"},
              {15, " SE VOLUME", "- 5"}};
  for (const Row& r : rows) {
    EXPECT_EQ(text(8, r.screenRow, 10), r.label) << r.screenRow;
    EXPECT_EQ(text(18, r.screenRow, 4), "    ") << r.screenRow;
    EXPECT_EQ(text(22, r.screenRow, 3), r.value) << r.screenRow;
  }
  EXPECT_EQ(colour(8, 3), 6);
  EXPECT_EQ(colour(24, 3), 8);
  // 37 on the STAGE row: the minus glyph and 13, in the cursor's colours.
  EXPECT_EQ(colour(11, 4), 250);
  EXPECT_EQ(colour(22, 4), 251);
  EXPECT_EQ(colour(23, 4), 251);
  EXPECT_EQ(colour(22, 15), 8);
}

// --- F8 -----------------------------------------------------------------------------------------------

TEST_F(OverlayTest, RestartInjectsTheResetChordOneFrameLater) {
  key(VK_F8);
  EXPECT_EQ(g_RestartYes, 0u);
  key(VK_LEFT);
  EXPECT_EQ(g_RestartYes, 1u);
  EXPECT_EQ(key(VK_RETURN), 0);
  EXPECT_EQ(g_RestartOpen, 0u);
  EXPECT_EQ(PaletteMode, 0u);
  KeyboardPadWords[0] = 0xFFFF;
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xF0FF);
  Key_PollDevices();
  EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFF);
  // Answers: Right NO; Left, Up, Down YES. NO closes without a reset; the
  // answer starts at NO at every opening.
  struct Case {
    int key;
    uint32_t yes;
  } cases[] = {{VK_UP, 1}, {VK_RIGHT, 0}, {VK_DOWN, 1}, {VK_RIGHT, 0}};
  key(VK_F8);
  for (const Case& c : cases) {
    key(c.key);
    EXPECT_EQ(g_RestartYes, c.yes) << c.key;
  }
  key(VK_RETURN);
  EXPECT_EQ(g_RestartOpen, 0u);
  EXPECT_EQ(GameSettings.ResetRequest, 0);
  g_RestartYes = 1;
  key(VK_F8);
  EXPECT_EQ(g_RestartYes, 0u);
  // Enter in a mode that refuses the release: F8 stays open, no reset, and the
  // key goes on.
  key(VK_LEFT);
  mode(8, 0);
  KeyboardPadWords[1] = 0xFFFF;
  key(VK_RETURN);
  EXPECT_NE(g_RestartOpen, 0u);
  EXPECT_EQ(GameSettings.ResetRequest, 0);
  EXPECT_EQ(KeyboardPadWords[1], 0xFFFF & ~kPadStart);
}

TEST_F(OverlayTest, RestartScreen) {
  key(VK_F8);
  drawOverlays();
  EXPECT_EQ(text(14, 7, 7), "RESTART");
  EXPECT_EQ(colour(14, 7), 250);
  EXPECT_EQ(text(14, 9, 7), "YES  NO");
  EXPECT_EQ(colour(14, 9), 250);
  EXPECT_EQ(colour(19, 9), 251);
  key(VK_LEFT);
  drawOverlays();
  EXPECT_EQ(colour(14, 9), 251);
  EXPECT_EQ(colour(19, 9), 250);
}

}  // namespace
}  // namespace arena::testing
