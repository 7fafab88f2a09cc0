// The screen sprites' textures of three data sets and the writer of a texture set: the
// stage select's title and hint (SEL), the training's briefing and rank marks (ORG) and
// the name entry's board frames, timer label and hint (NAME).
//
// A texture set is an index file (TEX<set>.BIN) and two texel files (<set>.TEX with
// 8-bit texels, <set>_16.TEX with 16-bit ones). The index file, little-endian: u32 entry
// count, then per entry 12 bytes: u16 texture number (the row of the game's texture
// table), s16 width, s16 height, u16 flags (bit 0: texels of value 0 are transparent),
// u32 offset of the first texel in texels from the start of the texel file; the 8-bit
// texels follow the entries in the index file as well (the NV1 build reads a set's
// textures from its index file alone, the offsets counted from the first texel). The 8-bit
// texels are base-palette entries (the nine ramps of sixteen shades every one of these
// data sets loads; 0 is transparent), the 16-bit ones the same colours as console
// colours (0 transparent).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::lorvantis {

struct SpriteTexture {
  uint16_t number;
  int width, height;
  std::vector<uint8_t> texels;  // base-palette entries, rows of width
};

// The stages' names, as their title cards show them.
extern const char* const kStageNames[3];
// The select set: 628 the title, 629 the hint, 782-787 the stage title cards (the
// Japanese set, then the English one) shown after the select.
constexpr uint16_t kTitleCardTextures = 782;
// 630-632: the three stages' previews on their select panels (the first polygon of each
// panel's model, whose control word the select writes with the mirror look).
constexpr uint16_t kSelectPreviewTextures = 630;
constexpr int kSelectPreviewWidth = 80, kSelectPreviewHeight = 64;
std::vector<SpriteTexture> selectTextures();
std::vector<SpriteTexture> trainingTextures();  // 700-731: briefing frame, levels, titles, labels, digits, marks
std::vector<SpriteTexture> nameEntryTextures(); // 640-643 board frames, 644 timer label, 645 hint
// The items' sprites every stage set holds: labels A (601-606) and B (608-613) and the
// shared label 614 over the lying items, and the flight sprites (419-424) that fly to
// the gauge.
std::vector<SpriteTexture> itemTextures();

// The guns' sprites, held by every set in which a gun is fired (the stages, the
// attract, the select, the training and the name entry): the spent shells that fly
// from the gauge, pairs A (760, 761), B (762, 763) and C (764, 765), player 1's then
// player 2's of each, and the marks shown where a shot went, player 1's (766),
// player 2's (767) and the shotgun's spread (768). Numbers no other sprite wears: a
// shell drawn with an item label's texture showed the label turning through the HUD.
constexpr uint16_t kShellTextures = 760, kShotMarkTextures = 766, kSpreadMarkTexture = 768;
std::vector<SpriteTexture> gunTextures();

// The SOUND TEST page's sprites, carried in OPTION.BIN: the title, the left button
// showing PLAY or (while a track plays) STOP, the right one EXIT, and the frame that
// marks the chosen button; the buttons are 96 x 64, as the page's hit boxes.
constexpr uint16_t kSoundTestTitleTexture = 750, kSoundTestPlayTexture = 751, kSoundTestStopTexture = 752,
                   kSoundTestExitTexture = 753, kSoundTestFrameTexture = 754;
std::vector<SpriteTexture> soundTestTextures();

struct TextureSetFiles {
  std::string index, texels8, texels16;
};
TextureSetFiles writeTextureSet(const std::vector<SpriteTexture>& textures);

// The NV1 build reads a sprite texture's lines in steps of this many texels: a width
// that is not a multiple of it shears the picture there.
constexpr int kTextureWidthStep = 8;

// The texture widened to the next multiple of kTextureWidthStep with transparent
// columns, as many on its left as on its right, its texels kept. The game draws these
// sprites about their centre, so the widened texture shows the picture where the
// narrower one did. An odd added column goes on the left: the sprite's left edge is
// truncated toward the screen's centre, so an odd-width sprite left of the centre
// started half a texel to the right, and the picture stays on those pixels.
SpriteTexture padToWidthStep(SpriteTexture texture);

// The entry of the index file, 12 bytes.
constexpr int kTextureIndexEntryBytes = 12;

}  // namespace content::lorvantis
