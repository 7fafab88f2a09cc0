// Routines and data of `patrol` that the built modules use and whose owners are not
// built yet, declared as their owners name them. pending.cpp defines each routine as
// a placeholder that reports "not built yet: <name>" and ends the program (see
// platform/win/pending.h), and the data with plain storage. The module that builds
// an owner moves its declarations into its own header and removes them here and in
// pending.cpp.
//
// The game's own routines and words are declared in lorvantis/front/game.h; their
// placeholders are in pending.cpp as well.
#pragma once

#include <cstdint>

#include "lorvantis/front/p3d.h"
#include "platform/win/types.h"

// Built since (PC input, guns and weapons, the settings screens); their callers still
// reach them through this header.
#include "lorvantis/ddraw/setup.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/weapon.h"

namespace plat::ddraw {
class IDirectDrawSurface;
}

namespace lorv {

// One colour of the 8-bit screen palette in its entry form: red, green, blue, flags
// (the layout of the display's palette entries).
struct PaletteColour {
  uint8_t red, green, blue, flags;
};

// --- Cell map and transfer queue ------------------------------------------------------
void Xfer_Reset();
void Xfer_RunQueue();

// --- Display start-up and stage background ------------------------------------------------
void Bgp_InitDisplay();
// The stage's light-gun flash step (the console light-gun poll of the frame callback).
void Bgp_ToggleFlashScroll();

// --- Screen pictures and display blank ----------------------------------------------------
void Dd_Blank();
void Dd_DisplayOn();

// --- Netplay ------------------------------------------------------------------------------
void Net_NotifyFileLoad();
extern int32_t g_NetplayActive;
extern uint16_t g_NetPauseRequest;
extern int32_t g_NetplayRole;  // 1 host, anything else guest
extern int32_t g_WaitShown;    // the "Please Wait ..." page was drawn
// The per-step exchange of both peripheral records: 5 the partner left, 0 the
// connection failed, anything else exchanged.
int32_t SWDataSendReceive(PeripheralSlot* slot0, PeripheralSlot* slot15);
// The end of netplay (the connection destroyed, settings restored, soft reset) and the
// partner's leaving reported.
void Net_End();
void Net_PeerQuit();
// F9: starts or ends a netplay session (where the game's state allows it).
void Net_ToggleNetplay();
// Command 50001 during netplay: the "Please Wait ..." page, once per wait.
void Net_ShowWaitPage();
// The netplay library's calls made by the shell.
void DestroyDirectPlay(plat::win::HWND window);
void SendDirectPlayWaitMessage(int32_t code);
constexpr int32_t kNetWaitBusy = 50001;

// --- Help ----------------------------------------------------------------------------------
constexpr plat::win::UINT HELP_FINDER = 0x000B;
plat::win::BOOL WinHelpA(plat::win::HWND window, const char* helpFile, plat::win::UINT command,
                         plat::win::DWORD data);

// --- Sound effects, CD music and movie ----------------------------------------------------
int32_t Wave_Init(plat::win::HWND window);
void Wave_Shutdown();
int32_t Music_Close();
int32_t Music_Pause();
void Music_Replay();
int32_t Avi_Close(plat::win::HWND window);
void Avi_Stop();
int32_t Avi_Play(plat::win::HWND window, int16_t wait);
extern int32_t g_MovieSize;  // 7 = 320 x 200, 8 = 640 x 400

// --- Software back end ------------------------------------------------------------------------
// The game's texture table that the back end draws from (the per-data-set rows are
// copied into it).
constexpr int kTextureEntries = 1105;
extern TextureEntry g_TextureTable[kTextureEntries];
// Console colour to 16-bit surface pixel (learnt at every rasterizer set-up).
extern uint16_t Colour16Table[65536];
// Also sets the front end's output (g_DisplayOutput: the size and the clip slot).
void Soft_InitRasterizer(int32_t width, int32_t height, int32_t bitsPerPixel);
// The rasterizer's target slot: later routines draw into this area.
void Soft_SetTarget(uint8_t* target, int32_t pitch);
// The rasterizer's clear slot of the current depth: the whole output area.
void Soft_ClearTarget(uint8_t* target, int32_t pitch, uint32_t colour);
// Walks and draws the linked list; returns the number of commands visited.
int32_t Soft_RunCommandList(DrawCommand* list, const TextureEntry* textures, uint8_t* target, int32_t pitch);

// --- Screen pictures, filters and overlay texts ------------------------------------------------
extern int32_t g_DisplayOn;       // the display flag
extern uint16_t g_PictureSelect;  // 0 picture surface A, 1 picture surface B
// Per picture surface: the palette store and the range and image of the last picture.
struct PictureState {
  PaletteColour store[256];
  uint32_t first;
  uint32_t count;
  const uint8_t* image;
};
extern PictureState g_PictureStates[2];
void Dd_LoadPictureA(const uint8_t* image, uint32_t first, uint32_t count);
void Dd_LoadPictureB(const uint8_t* image, uint32_t first, uint32_t count);
void Soft_DrawPictureFaded(plat::ddraw::IDirectDrawSurface* target, const uint8_t* image);
void Soft_DarkenScreen16(uint8_t* target, int32_t pitch);
void Soft_RedTintScreen16(uint8_t* target, int32_t pitch);
void Soft_OverlayDraw(plat::win::HDC dc);
// The overlay list of the settings screens: emptied, a text (grid column and row, the
// text, an overlay colour number) or a box (grid corners) appended.
void Soft_OverlayClear();
void Soft_OverlayText(int32_t x, int32_t y, const char* text, int32_t colour);
void Soft_OverlayBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Soft_ConvertStageCells16();
void Soft_ConvertSky16();
// Every 16-bit texel of the texture buffers through Colour16Table.
void Soft_ConvertTextures16();

// --- Text-cell layer and sights ------------------------------------------------------------------
void Tcell_DrawLayer8(uint8_t* target, int32_t pitch);
void Tcell_DrawLayer8Low(uint8_t* target, int32_t pitch);
void Tcell_DrawLayer16(uint8_t* target, int32_t pitch);
void Tcell_DrawLayer16Low(uint8_t* target, int32_t pitch);
void Soft_ResetSightTrail(int16_t x, int16_t y, int32_t player);
void Soft_PushSightTrail(int16_t x, int16_t y, int32_t player);
void Soft_DrawSight8(uint8_t* target, int32_t pitch, int32_t player);
void Soft_DrawSight8Low(uint8_t* target, int32_t pitch, int32_t player);
void Soft_DrawSight16(uint8_t* target, int32_t pitch, int32_t player);
void Soft_DrawSight16Low(uint8_t* target, int32_t pitch, int32_t player);

// --- Background renderers, colour RAM and palette banks ----------------------------------------
void Bgp_DrawBackground(uint8_t* destination, int32_t pitch);
extern PaletteColour g_BasePalette[160];        // screen entries 0-159
extern PaletteColour g_BackgroundPalette[128];  // screen entries 208-247 (the first 40)
extern PaletteColour g_SimplePalette[40];       // the simple background's entries 208-247
extern int32_t g_ColorTableSet;
void Bgp_RebuildPlaneTextures();
void Bgp_CopyColorTable(int32_t row);
// The buffers the background data of a data set is read into.
extern uint8_t* g_TextureBuffers[2];  // the main and the second texture buffer
extern uint8_t* g_StageScrollArea;    // the scroll set's fixed stage texture area
extern uint8_t* g_SkyArea;            // the 2,097,152-byte sky area

}  // namespace lorv
