// The NV1 drawing primitives: each shape (a line, a filled or outlined quadrilateral,
// a textured quadrilateral, an 8 x 8 cell, a solid quad) becomes the method writes of
// the object that draws it, every group of writes reserved against the cached free
// count of the command queue (Nv_Reserve). Also the raster-operation preset: the
// pattern object's two colours and mask, which the corner weights of the textured
// quads blend towards.
//
// The subchannels they draw on are named in device.h.
#pragma once

#include <cstdint>

#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw_types.h"

namespace lorv {

constexpr uint32_t kNvTexelMethod = plat::nv1::method::kQuadTexels;  // the same 8 addresses every burst
constexpr uint32_t kNvPlainWeights = 0x7FFF7FFF;

// Control word of a textured quad of w x h texels (powers of two 4..256): fine
// (0x8888....) or coarse (0x2222....); 0 for any other size.
uint32_t Nvd_ControlWord(int32_t width, int32_t height, bool coarse = false);
// The corners in the order of the quad's corner methods for a flip code (bit 0 left
// and right, bit 1 top and bottom).
void Nvd_FlipOrder(const NvCorners corners, int32_t flip, uint32_t out[4]);
// The set-up of a textured quad on `subchannel` (28 bytes reserved): the corners by
// flip, the two weight words and the control word. Its texels follow.
void Nvd_QuadSetUp(int32_t subchannel, const NvCorners corners, int32_t flip, uint32_t weights01, uint32_t weights23,
                   uint32_t control);

void Nvd_Line(const uint32_t points[2], uint16_t colour);
void Nvd_QuadOutline(const NvCorners corners, uint16_t colour);
void Nvd_FillQuad(const NvCorners corners, uint16_t colour);
void Nvd_ClearRect(int32_t width, int32_t height, uint16_t colour);
void Nvd_SolidQuad4(const NvCorners corners, uint16_t colour, uint16_t weight);
void Nvd_SolidQuad8(const NvCorners corners, uint16_t colour, const uint32_t weights[2]);
void Nvd_TexQuad(const NvCorners corners, const NvImage* image, int32_t flip);
void Nvd_TexQuadWeighted(const NvCorners corners, const NvImage* image, int32_t flip, uint16_t weight);
// Rows outside first..last go as transparent texels.
void Nvd_TexQuadRows(const NvCorners corners, const NvImage* image, int32_t flip, int32_t firstRow, int32_t lastRow);
// The texels of an image in bursts of 8 words on a subchannel (its quad already set up).
void Nvd_UploadImage(int32_t subchannel, const NvImage* image);

void Nvd_Cell4Quad(const NvCorners corners, const NvSpriteTexture* cell, int32_t flip, uint16_t* palette, uint16_t weight);
void Nvd_Cell8Quad(const NvCorners corners, const NvSpriteTexture* cell, int32_t flip, uint16_t* palette, uint16_t weight);

// A texture stream begun on subchannel 6: the set-up written, the texels pushed by the
// caller through the record of Nvd_StreamTarget.
struct NvStream {
  int32_t subchannel;
  uint32_t method;       // the data method
  int32_t bursts;        // width x height / 16
  const uint16_t* texels;
};
void Nvd_BeginTexStream(const NvCorners corners, const NvImage* image, int32_t flip, const uint32_t weights[2]);
const NvStream& Nvd_StreamTarget();
// One burst of 8 words to the stream (reserved first).
void Nvd_StreamBurst(const uint32_t words[8]);

// Raster presets 4-13; modes 9, 10 and 13 take the caller's colour.
void Nvd_SetRasterMode(int32_t mode, uint16_t colour);
// Remembered mode 0, and row 4 written.
void Nvd_ResetRasterMode();
void Nvd_WritePattern(const uint32_t words[4]);
extern int32_t g_NvRasterMode;      // the remembered mode
extern uint16_t g_NvRasterColour;   // the last colour argument

}  // namespace lorv
