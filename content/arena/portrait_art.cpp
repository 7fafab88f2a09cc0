#include "content/arena/portrait_art.h"

#include <algorithm>
#include <cmath>

#include "content/arena/sprite_content.h"

namespace content::arena {

namespace {

// Ramps of the model palette a portrait wears: skin, hair, upper clothes and
// their trim; shades 1, 3, 4 and 5 of each six-shade ramp.
constexpr int kRamps[4] = {0, 1, 2, 3};
constexpr int kShades[4] = {1, 3, 4, 5};

// How each fighter looks: hair, build and collar.
struct Look {
  double fringe;    // the hair's lower edge over the forehead (head units, -1 the top)
  double wave;      // the fringe's wave depth
  int waves;        // waves across the forehead
  double volume;    // the hair's size over the head (1 = the head's)
  double back;      // long hair behind the head, down to this far below its middle (0 none)
  int spikes;       // spikes above the hair
  double spikeLength;
  bool bald;        // no hair on top (only at the sides, when `sides`)
  bool sides;
  bool beard;
  bool moustache;
  bool band;        // a headband in the trim colour
  bool crest;       // a fin on the crown in the trim colour
  bool tails;       // two tails of hair at the sides
  bool glowingEyes; // eyes in the trim colour
  double shoulders; // half the shoulders' width (head widths)
  int collar;       // 0 lapels crossing into a V, 1 a round collar band, 2 an open vest
  int headgear;     // 0 none, 1 a cap with a peak, 2 a helmet with ear guards (in the trim colour)
};

constexpr Look kLooks[kPortraitCharacters] = {
    // fringe wave waves volume back spikes len bald sides beard mous band crest tails glow shoulders collar gear
    {-0.35, 0.14, 5, 1.12, 0.0, 5, 0.32, false, false, false, false, true, false, false, false, 2.2, 0, 0},   // RENKO
    {-0.30, 0.05, 2, 1.10, 1.55, 0, 0.0, false, false, false, false, false, false, false, false, 2.0, 1, 1},  // SIRO
    {0.0, 0.0, 0, 1.0, 0.0, 0, 0.0, true, true, true, true, false, false, false, false, 2.55, 2, 0},          // HOLGAR
    {-0.55, 0.02, 1, 1.08, 0.0, 0, 0.0, false, false, false, true, false, false, false, false, 2.2, 1, 0},    // TAVO
    {-0.50, 0.0, 0, 1.05, 0.0, 0, 0.0, false, false, false, false, false, false, false, false, 2.35, 2, 0},   // DORIN
    {-0.12, 0.10, 7, 1.16, 1.25, 0, 0.0, false, false, false, false, false, false, true, false, 1.9, 1, 0},   // LINNE
    {-0.58, 0.03, 3, 1.05, 0.0, 0, 0.0, false, false, true, true, false, false, false, false, 2.3, 0, 0},     // OSK
    {-0.25, 0.22, 3, 1.15, 0.0, 0, 0.0, false, false, false, false, false, false, true, false, 2.1, 2, 2},    // VUN
    {0.0, 0.0, 0, 1.0, 0.0, 0, 0.0, true, false, false, false, false, true, false, true, 2.4, 1, 0},          // ZEKRA
};

// The light comes from the upper left, in front.
constexpr double kLx = -0.45, kLy = -0.55, kLz = 0.70;

int shadeOf(double nx, double ny, double nz) {
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (len <= 0) return 1;
  const double lambert = (nx * kLx + ny * kLy + nz * kLz) / len;
  return std::clamp(static_cast<int>(lambert * 4.0 + 0.35), 0, 3);
}

// The figure is drawn into a layer of its own first (0 = nothing), outlined,
// then put over the canvas.
struct Layer {
  Canvas c;
  double s;       // pixels per design unit
  double ox, oy;  // the design origin in the layer
  int px(double u) const { return static_cast<int>(std::lround(ox + u * s)); }
  int py(double v) const { return static_cast<int>(std::lround(oy + v * s)); }
};

}  // namespace

PortraitInks portraitInks(uint8_t first, uint8_t outline, uint8_t white) {
  PortraitInks k{};
  for (int i = 0; i < 4; ++i) {
    k.skin[i] = static_cast<uint8_t>(first + i);
    k.hair[i] = static_cast<uint8_t>(first + 4 + i);
    k.cloth[i] = static_cast<uint8_t>(first + 8 + i);
    k.trim[i] = static_cast<uint8_t>(first + 12 + i);
  }
  k.outline = outline;
  k.white = white;
  return k;
}

std::array<uint32_t, kPortraitBankEntries> portraitBankColours(int character, int variant) {
  std::array<uint32_t, kPortraitBankEntries> out{};
  const int block = std::clamp(character, 0, kPortraitCharacters - 1) + (variant ? 9 : 0);
  for (int r = 0; r < 4; ++r) {
    for (int s = 0; s < 4; ++s) out[static_cast<size_t>(r * 4 + s)] = g_OriginalPalettes->blocks[block][kRamps[r] * 6 + kShades[s]];
  }
  return out;
}

void drawPortrait(Canvas& target, int x0, int y0, int w, int h, int character, const PortraitInks& k, int turn) {
  if (w <= 0 || h <= 0) return;
  const Look& look = kLooks[std::clamp(character, 0, kPortraitCharacters - 1)];
  turn = std::clamp(turn, -1, 1);
  // Design units: the head and shoulders take 112 from the top and about 100
  // across; a narrow box crops the shoulders, a wide one keeps the
  // proportions, centred.
  Layer L{Canvas(w, h, 0), std::min(w / 80.0, h / 112.0), 0, 0};
  L.ox = (w - 100 * L.s) / 2;
  L.oy = 0;
  Canvas& c = L.c;
  const double hx = 50 + turn * 2.5, hy = 44, rx = 21, ry = 26;
  const double faceShift = turn * 0.14;  // the features move towards the turn

  // Head coordinates of a pixel: (u, v) with the head's ellipse u^2 + v^2 <= 1.
  auto headU = [&](int x) { return ((x + 0.5 - L.ox) / L.s - hx) / rx; };
  auto headV = [&](int y) { return ((y + 0.5 - L.oy) / L.s - hy) / ry; };
  auto designX = [&](int x) { return (x + 0.5 - L.ox) / L.s; };
  auto designY = [&](int y) { return (y + 0.5 - L.oy) / L.s; };

  // --- Hair behind the head ---
  if (look.back > 0 || look.tails) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double u = headU(x), v = headV(y);
        bool hair = false;
        if (look.back > 0 && v > -0.2 && v < look.back && std::fabs(u) < 1.12 - 0.12 * std::max(0.0, v - 0.9)) hair = true;
        if (look.tails) {
          for (int side = -1; side <= 1; side += 2) {
            const double tu = (u - side * 1.25) / 0.32, tv = (v - 0.55) / 0.95;
            if (tu * tu + tv * tv <= 1.0) hair = true;
          }
        }
        if (hair) c.set(x, y, k.hair[std::clamp(1 - static_cast<int>(std::fabs(u) > 0.9), 0, 3)]);
      }
    }
  }

  // --- Shoulders and chest ---
  const double neckHalf = 0.42 * rx, shoulderHalf = look.shoulders * rx;
  const double shoulderTop = hy + ry * 1.12;
  for (int y = L.py(shoulderTop); y < h; ++y) {
    const double dy = designY(y) - shoulderTop;
    const double t = std::clamp(dy / (0.62 * ry), 0.0, 1.0);
    const double half = neckHalf + 0.3 * rx + (shoulderHalf - neckHalf - 0.3 * rx) * std::sqrt(t);
    for (int x = 0; x < w; ++x) {
      const double dx = designX(x) - hx;
      if (std::fabs(dx) > half) continue;
      const double nx = dx / (half + 1), ny = -0.6 * (1.0 - t);
      const double nz = std::sqrt(std::max(0.05, 1.0 - nx * nx));
      c.set(x, y, k.cloth[shadeOf(nx, ny, nz)]);
    }
  }
  // The collar.
  for (int y = L.py(shoulderTop); y < h; ++y) {
    const double dy = designY(y) - shoulderTop;
    for (int x = 0; x < w; ++x) {
      const double dx = designX(x) - hx;
      if (c.at(x, y) == 0) continue;
      if (look.collar == 0) {
        // Lapels from the neck's sides meeting in a V on the chest; skin inside.
        const double depth = 2.2 * ry;
        const double edge = neckHalf * 1.4 * (1.0 - dy / depth);
        if (dy < depth && std::fabs(dx) < edge) c.set(x, y, k.skin[1]);
        else if (std::fabs(std::fabs(dx) - std::max(0.0, edge)) < 0.2 * rx && dy < depth + 0.1 * ry) c.set(x, y, k.trim[dx < 0 ? 3 : 2]);
      } else if (look.collar == 1) {
        // A band round the neck and a seam down the middle.
        if (dy < 0.22 * ry && std::fabs(dx) < neckHalf * 1.5) c.set(x, y, k.trim[dx < 0 ? 3 : 2]);
        else if (std::fabs(dx) < 0.06 * rx) c.set(x, y, k.trim[1]);
      } else {
        // An open vest over the bare chest.
        const double open = neckHalf * 1.3 + 0.08 * dy;
        if (std::fabs(dx) < open) c.set(x, y, k.skin[dx < 0 ? 2 : 1]);
        else if (std::fabs(dx) < open + 0.16 * rx) c.set(x, y, k.trim[dx < 0 ? 3 : 2]);
      }
    }
  }

  // --- Neck ---
  for (int y = L.py(hy + 0.6 * ry); y < L.py(shoulderTop + 0.1 * ry); ++y) {
    for (int x = L.px(hx - neckHalf); x <= L.px(hx + neckHalf); ++x) {
      const double dv = (designY(y) - hy) / ry;
      c.set(x, y, k.skin[dv < 1.02 ? 0 : (designX(x) < hx ? 2 : 1)]);
    }
  }

  // --- Ears ---
  for (int side = -1; side <= 1; side += 2) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double eu = (headU(x) - side * 0.98) / 0.16, ev = (headV(y) - 0.05) / 0.24;
        if (eu * eu + ev * ev <= 1.0) c.set(x, y, k.skin[side < 0 ? 2 : 1]);
      }
    }
  }

  // --- Head, hair over it, and the face ---
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double u = headU(x), v = headV(y);
      // The head narrows towards the chin.
      const double chin = v > 0.3 ? 1.0 - 0.28 * (v - 0.3) : 1.0;
      const double uu = u / chin;
      if (uu * uu + v * v <= 1.0) {
        c.set(x, y, k.skin[shadeOf(uu, v, std::sqrt(std::max(0.0, 1.0 - uu * uu - v * v)))]);
      }
      // Hair.
      const double hv = v / look.volume, hu = u / look.volume;
      const bool inVolume = hu * hu + hv * hv <= 1.0 && v < 0.15;
      bool hair = false;
      if (!look.bald && inVolume) {
        const double fringe = look.fringe + look.wave * (0.5 + 0.5 * std::cos((u + 1.0) * look.waves * M_PI));
        if (v < fringe || std::fabs(u) > 0.88) hair = true;
      }
      if (look.bald && look.sides && std::fabs(u) > 0.82 && v > -0.45 && v < 0.1 && uu * uu + v * v <= 1.1) hair = true;
      if (hair) c.set(x, y, k.hair[shadeOf(hu, hv, std::sqrt(std::max(0.0, 1.0 - hu * hu - hv * hv)))]);
      // Spikes over the crown.
      if (look.spikes > 0 && v < -0.5) {
        for (int sp = 0; sp < look.spikes; ++sp) {
          const double a = look.spikes == 1 ? 0.0 : -0.8 + 1.6 * sp / (look.spikes - 1);
          const double baseV = -std::sqrt(std::max(0.0, 1.0 - a * a)) * look.volume;
          const double tipU = a * 1.25, tipV = baseV - look.spikeLength;
          const double along = (v - baseV) / (tipV - baseV);  // 0 at the base, 1 at the tip
          if (along < 0 || along > 1) continue;
          const double centre = a + (tipU - a) * along;
          if (std::fabs(u - centre) < (1.0 - along) * (look.spikes == 1 ? 0.45 : 0.22)) {
            c.set(x, y, k.hair[u < centre ? 2 : 1]);
          }
        }
      }
      // A crest: a fin along the crown.
      if (look.crest && std::fabs(u - faceShift * 0.5) < 0.11 && v < -0.55 && v > -1.35) c.set(x, y, k.trim[u < 0 ? 3 : 2]);
    }
  }
  // Headgear over the hair: a cap with its peak towards the turn, or a helmet
  // with guards over the ears.
  if (look.headgear != 0) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double u = headU(x), v = headV(y);
        const double du = u / 1.08, dv = v / 1.1;
        const bool dome = du * du + dv * dv <= 1.0 && v < (look.headgear == 1 ? -0.42 : -0.3);
        if (dome) c.set(x, y, k.trim[shadeOf(du, dv, std::sqrt(std::max(0.0, 1.0 - du * du - dv * dv)))]);
        if (look.headgear == 1) {
          // The peak: a flat band over the brow, longer on the side the head turns to.
          const double reach = 1.05 + 0.35 * std::max(0, turn);
          const double left = -1.05 - 0.35 * std::max(0, -turn);
          if (v >= -0.47 && v < -0.34 && u > left + 0.12 * (v + 0.47) / 0.13 && u < reach) c.set(x, y, k.trim[v < -0.4 ? 1 : 0]);
        } else if (std::fabs(std::fabs(u) - 0.98) < 0.13 && v > -0.35 && v < 0.22) {
          c.set(x, y, k.trim[u < 0 ? 2 : 1]);
        }
      }
    }
  }
  // The headband.
  if (look.band) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const double u = headU(x), v = headV(y);
        if (u * u + v * v <= 1.02 && v > -0.42 && v < -0.27) c.set(x, y, k.trim[u < 0 ? 3 : 2]);
      }
    }
  }
  // The face.
  const double fu = faceShift;
  auto spot = [&](double cu, double cv, double ru, double rv, uint8_t ink) {
    for (int y = L.py(hy + (cv - rv) * ry) - 1; y <= L.py(hy + (cv + rv) * ry) + 1; ++y) {
      for (int x = L.px(hx + (cu - ru) * rx) - 1; x <= L.px(hx + (cu + ru) * rx) + 1; ++x) {
        const double du = (headU(x) - cu) / ru, dv = (headV(y) - cv) / rv;
        if (du * du + dv * dv <= 1.0) c.set(x, y, ink);
      }
    }
  };
  for (int side = -1; side <= 1; side += 2) {
    const double eu = fu + side * 0.38;
    spot(eu, 0.02, 0.17, 0.085, look.glowingEyes ? k.trim[3] : k.white);
    if (!look.glowingEyes) spot(eu + turn * 0.05, 0.02, 0.075, 0.075, k.outline);
    // The brow: thick, sloping down towards the nose.
    for (int i = 0; i <= 8; ++i) {
      const double bu = eu - 0.2 + 0.05 * i;
      const double bv = -0.16 + (side * (bu - eu) < 0 ? 0.035 : -0.01);
      spot(bu, bv, 0.05, 0.045, look.glowingEyes ? k.skin[0] : k.hair[0]);
    }
  }
  // Nose: a shaded ridge and its shadow.
  for (int i = 0; i <= 6; ++i) spot(fu + 0.04 + turn * 0.02 * i, 0.08 + 0.04 * i, 0.035, 0.03, k.skin[1]);
  spot(fu + 0.02, 0.35, 0.1, 0.035, k.skin[0]);
  // Beard and moustache.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double u = headU(x), v = headV(y);
      const double chin = v > 0.3 ? 1.0 - 0.28 * (v - 0.3) : 1.0;
      const double uu = u / chin;
      // The beard covers the chin and the cheeks' lower half.
      if (look.beard && uu * uu + v * v <= 1.06 && (v > 0.42 || (v > 0.1 && std::fabs(uu) > 0.7))) {
        c.set(x, y, k.hair[shadeOf(uu, v, std::sqrt(std::max(0.0, 1.0 - uu * uu - v * v)))]);
      }
    }
  }
  if (look.moustache) {
    for (int i = -5; i <= 5; ++i) spot(fu + 0.05 * i, 0.44 + 0.006 * i * i, 0.06, 0.05, k.hair[1]);
  }
  // Mouth.
  for (int i = -3; i <= 3; ++i) spot(fu + 0.05 * i, look.beard ? 0.57 : 0.55, 0.045, 0.025, look.beard ? k.skin[1] : k.skin[0]);

  // --- Outline: every empty pixel next to the figure ---
  Canvas out = c;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (c.at(x, y) != 0) continue;
      if (c.at(x - 1, y) || c.at(x + 1, y) || c.at(x, y - 1) || c.at(x, y + 1)) out.set(x, y, k.outline);
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (out.at(x, y)) target.set(x0 + x, y0 + y, out.at(x, y));
    }
  }
}

}  // namespace content::arena
