// The display back end's services beside command drawing: the display flag and the
// blank-and-flip between screens; the two full-screen picture surfaces drawn from
// 640 x 480 8-bit BMP images with their palette ranges; the faded redraw of a picture
// in 16 bits; the conversion of the stage's 16-bit background data and textures
// from console colours to surface pixels; the two 16-bit screen filters; the list of
// GDI texts and boxes that the PC settings screens draw over the frame; and the
// console's block copies, which here are plain byte copies.
#pragma once

#include <cstdint>

#include "lorvantis/front/colour.h"
#include "lorvantis/front/display.h"
#include "platform/win/types.h"

namespace plat::ddraw {
class IDirectDrawSurface;
}

namespace lorv {

// 1 while the display is on (compositions draw pictures, background, commands, text
// and sights), 0 while it is off (compositions only clear).
extern int32_t g_DisplayOn;
// The picture surface the composition shows: 0 picture surface A, 1 picture surface B.
extern uint16_t g_PictureSelect;

// Per picture surface: the palette store, and the range and image of the last
// picture drawn into it (the image is drawn again when the surfaces are remade).
struct PictureState {
  PaletteColour store[256];
  uint32_t first;
  uint32_t count;
  const uint8_t* image;
};
extern PictureState g_PictureStates[2];

// A picture image: a BMP file image of 640 x 480 pixels at 8 bits, the 256-entry
// colour table (blue, green, red, reserved) at byte 54 and the pixel rows, bottom
// row first, at byte 1078. An image whose header says otherwise ("BM", 640, 480, 8
// bits) is not drawn.
constexpr uint32_t kPictureColourTable = 54;
constexpr uint32_t kPicturePixels = 1078;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr uint32_t kPictureBytes = kPicturePixels + 640 * 480;
bool Soft_IsPictureImage(const uint8_t* image);

// Dd_DisplayOn: the flag 1. Dd_Blank (front/display.h): the flag 0, then, with the
// display objects there, the 8-bit palette blacked (entries 0-247), the back buffer
// cleared and flipped.

// The picture into surface A or B with that surface's palette store (a range past
// entry 255 is cut), then first and count remembered for the surface.
void Dd_LoadPictureA(const uint8_t* image, uint32_t first, uint32_t count);
void Dd_LoadPictureB(const uint8_t* image, uint32_t first, uint32_t count);
// 8 bits: the range of the image's colours into the store and the screen palette,
// pixels of index 0 replaced by the range's last pure black (or 108). Both depths:
// the image stretched over the W x H output area of the surface.
void Soft_DrawPicture(plat::ddraw::IDirectDrawSurface* surface, const uint8_t* image, uint32_t first, uint32_t count,
                      PaletteColour* store);
// 16 bits: the image with the display registers' colour offset added to its
// colours, stretched over the output area of the target at the destination origin.
void Soft_DrawPictureFaded(plat::ddraw::IDirectDrawSurface* target, const uint8_t* image);

// The 16-bit background data of the current data set converted in place,
// v := Colour16Table[v]: the stage's scroll cells (262,144 values of the scroll
// area), the sky texels (1,015,808 values behind the sky's 65,536-byte pattern map)
// and the first 3,145,728 texels of the texture area. Nothing without the area.
constexpr uint32_t kStageCells16 = 262144;
constexpr uint32_t kSkyMapBytes = 65536;
constexpr uint32_t kSkyTexels16 = 1015808;
constexpr uint32_t kTextureTexels16 = 3145728;
void Soft_ConvertStageCells16();
void Soft_ConvertSky16();
void Soft_ConvertTextures16();

// Every pixel of the W x H output area through DarkenTable16 / RedTintTable16.
void Soft_DarkenScreen16(uint8_t* target, int32_t pitch);
void Soft_RedTintScreen16(uint8_t* target, int32_t pitch);

// --- Overlay texts of the settings screens --------------------------------------------
// Positions are on a grid of 35 columns by 15 rows over the output.
constexpr int kOverlayItems = 100;
constexpr int kOverlayTextChars = 128;
struct OverlayItem {
  int32_t isText;            // 0: a box
  char text[kOverlayTextChars];  // a copy of the text (cut to 127 bytes)
  int32_t x, y;              // the text's cell, or the box's first corner
  int32_t x2, y2;            // the box's last cell
  plat::win::COLORREF colour;
};
struct OverlayList {
  OverlayItem item[kOverlayItems];
  int32_t count;
};
extern OverlayList g_OverlayList;
// The overlay colours by number (0x00BBGGRR).
extern const plat::win::COLORREF kOverlayColours[8];

void Soft_OverlayClear();
// Items past the hundredth are dropped; a colour number outside 0-7 draws colour 7.
void Soft_OverlayText(int32_t x, int32_t y, const char* text, int32_t colour);
void Soft_OverlayBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Draws the items in order; the caller has set the background mode and selected the
// font and the pen.
void Soft_OverlayDraw(plat::win::HDC dc);

// --- Block copies ------------------------------------------------------------------------
// Copies the bytes in ascending order (an overlap repeats what was just copied, as
// a byte loop would); nothing for a count of 0.
void Blk_Copy(const void* source, void* destination, uint32_t count);
// The same; the console's transfer mode is not used.
void Blk_CopyWithMode(const void* source, void* destination, uint32_t count, uint32_t mode);
// Nothing: the console waited here for its copy engine.
void Blk_WaitCopy();

}  // namespace lorv
