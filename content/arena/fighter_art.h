// This build's fighters as drawn: the polygon models of the P_ and P1 files, the
// image packs of the TEX_ and TEX1 files, and the built-in models of the hair
// and cloth chains, the head pieces and SRO's bare head, all made from the
// fighters' looks (fighter_looks.h).
//
// Every body part is a solid of a few rings (tapered boxes, eight-sided rings
// for the head), built in the body's own directions (left, up, front) and
// turned into its joint's frame. The model set "Pravo" draws textured faces
// only: each face has an image of its own (a face's mirror image across the
// body's middle shares it), painted with the part's clothes and the light from
// above and in front baked in. The set "Original" draws flat faces in the ramp
// that covers most of the face, shaded by the game's light; a face with more on
// it (eyes, lapels, a belt's knot, stripes) is textured, its ramp's texels left
// clear so that they show the shaded colour.
//
// Faces carry their normals pointing into the solid, as the game's visibility
// test and light expect.
#pragma once

#include <array>
#include <cstdint>

#include "content/arena/writers.h"

namespace content::arena {

// The P_ (set 0) or P1 (set 1) model file of a model slot (0-17).
Bytes makeFighterModelFile(int set, int slot);
// The TEX_ (set 0) or TEX1 (set 1) image pack of a model slot.
Bytes makeFighterTexturePack(int set, int slot);
// The 64 colours of a character's (0-8) palette range in colour variant 0 or 1.
std::array<uint32_t, 64> fighterPackPalette(int character, int variant);

// The pack images every character's pack starts with, in this order, for the
// built-in models that all characters share: a strand of hair, a cloth flap
// and the head piece (a cap with a peak).
constexpr int kSharedPackImages = 3;

// The built-in models (segment frame: the node at the origin, the segment
// hanging along -y; the head piece resting on y = 0 with its front along +z).
FloatModel chainSegmentModel(int set, int variant, int kind);  // kind 0 hair, 1 cloth
FloatModel headPieceModel(int set, int variant);
// SRO's head without its piece, model k of 4: 0 the bare hair over the crown, 1
// the head, 2 and 3 the locks that fall beside the face.
FloatModel sroBareHeadModel(int set, int variant, int k);

// Sizes of a pack's contents, for the tests: the images and their pixels.
struct PackStats {
  int images = 0;
  int pixels = 0;
};
PackStats fighterPackStats(int set, int slot);

}  // namespace content::arena
