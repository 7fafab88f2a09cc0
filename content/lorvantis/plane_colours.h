// The constant tables of the rotation plane's textures: where each of the twelve
// textures of a stage lies in the stage's scroll set and how large it is, and the
// eight colours that go with it into the background palette. The plane-texture
// routines use them, and the data-set generator draws the scroll sets to them.
#pragma once

#include <cstdint>

namespace lorv {

constexpr int kPlaneTextureCount = 12;

struct PlaneTextureSpot {
  uint32_t offset8;   // byte offset of the pixels in the 8-bit scroll set
  uint32_t offset16;  // byte offset in the 16-bit scroll set (two bytes a texel)
  int32_t width;
  int32_t height;
};

inline constexpr PlaneTextureSpot kPlaneTextureSpots[kPlaneTextureCount] = {
    {0x0, 0x0, 128, 128},         {0x4000, 0x8000, 64, 64},   {0x5000, 0xA000, 64, 64},
    {0x0, 0x0, 64, 64},           {0x1000, 0x2000, 64, 64},   {0x2000, 0x4000, 64, 64},
    {0x0, 0x0, 64, 64},           {0x1000, 0x2000, 8, 512},   {0x2000, 0x4000, 16, 16},
    {0x2100, 0x4200, 64, 64},     {0x3100, 0x6200, 256, 256}, {0x13100, 0x26200, 32, 32},
};

// The colour row of a texture: eight colours (0xRRGGBB) for background-palette
// entries first to first + 7 (screen entries 208 + first onward).
struct TextureColourRow {
  int32_t first;
  uint32_t colour[8];
};

inline constexpr TextureColourRow kTextureColourRows[kPlaneTextureCount] = {
    {24, {0x586870, 0x607078, 0x687880, 0x708088, 0x788890, 0x000000, 0x000000, 0x000000}},
    {24, {0x707070, 0x787878, 0x808080, 0x888888, 0x909090, 0x989898, 0x000000, 0x000000}},
    {32, {0x8BCED7, 0x55C2D0, 0x34BCCF, 0x2AADB6, 0x14ABB9, 0x129DA4, 0x119291, 0x108274}},
    {32, {0x302018, 0x382820, 0x403028, 0x483830, 0x504038, 0x584840, 0x605048, 0x000000}},
    {32, {0x383840, 0x404048, 0x484850, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000}},
    {0, {0x505058, 0x585860, 0x606068, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000}},
    {24, {0x283840, 0x304048, 0x384850, 0x405058, 0x000000, 0x000000, 0x000000, 0x000000}},
    {0, {0xDADADC, 0x7C8484, 0x0000A9, 0x00008C, 0x000070, 0x000060, 0x000054, 0x000048}},
    {32, {0x000000, 0x202020, 0x383838, 0x585858, 0x787878, 0x989898, 0xB0B0B0, 0xD0D0D0}},
    {8, {0xC8C8C8, 0xC0C0C0, 0xB8B8B8, 0xB0B0B0, 0xA8A8A8, 0xA0A0A0, 0x989898, 0x888888}},
    {32, {0xD8D8DD, 0x909898, 0x808888, 0x788080, 0x687070, 0x606868, 0x586060, 0x444B4B}},
    {24, {0x846C6C, 0x786060, 0x705858, 0x685050, 0x604848, 0x584040, 0x503838, 0x452D2D}},
};

// The first screen palette entry of the background palette.
constexpr int kBackgroundPaletteScreenEntry = 208;

}  // namespace lorv
