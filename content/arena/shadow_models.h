// This build's own floor shadows of arena's fighters: per body part (joint 0-15)
// one box in the part's frame, about the size of the body's own box there. The
// fighter drawing flattens them onto the floor and draws them unshaded (black).
//
// Reached through one pointer, so that a test can put a set of its own in place.
#pragma once

#include "content/arena/writers.h"

namespace content::arena {

struct ShadowModelSet {
  FloatModel parts[kJointCount];
};
const ShadowModelSet& builtinShadowModels();
extern const ShadowModelSet* g_ShadowModels;
inline const ShadowModelSet& shadowModels() { return g_ShadowModels ? *g_ShadowModels : builtinShadowModels(); }

}  // namespace content::arena
