#include "content/lorvantis/background.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "content/lorvantis/plane_colours.h"

namespace content::lorvantis {

uint16_t consoleColour(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return static_cast<uint16_t>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10));
}

Rgbx rgbx(uint32_t rgb) {
  return Rgbx{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 0};
}

namespace {

// A small integer hash for the procedural pictures (the same on every machine).
uint32_t hash(uint32_t a, uint32_t b, uint32_t c = 0) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

int clampShade(int s, int count) { return s < 0 ? 0 : (s >= count ? count - 1 : s); }

// --- Base palette: nine ramps of sixteen shades (entry 0 black) -------------------------------------
// The 8-bit screen draws a flat polygon in the base entry nearest its colour. Ramps
// from black to a saturated hue hold few of the scenes' colours: the night city's
// slate and navy walls, its asphalt, the cream lane marks, the pale blue windows and
// the khaki and skin of the people (as the stages' lights tint them) went to a grey,
// a peach or a white of the ramps, where the 16-bit screen shows their hues. The
// entries below 128 that no texture uses (every data set copies entries 0-127; only
// some copy 128-143) hold those colours instead, the tones of the stages' flat
// polygons as they are drawn.
constexpr uint32_t kSceneTones[] = {
    0x080810, 0x100808, 0x101008, 0x201810, 0x181820, 0x181830, 0x182830, 0x182038, 0x302820, 0x104828,
    0x601010, 0x700808, 0x202840, 0x383030, 0x303038, 0x503018, 0x283048, 0x801810, 0x305028, 0x183070,
    0x303850, 0xA01010, 0x504030, 0x404048, 0x404050, 0x484848, 0x209030, 0x505050, 0x586830, 0x485060,
    0x705038, 0xC82020, 0x505070, 0xF81818, 0x806048, 0x40B040, 0x706860, 0x686868, 0xF83020, 0x809038,
    0x30E040, 0x987050, 0x707078, 0x687890, 0xC0A020, 0xB08058, 0x90E020, 0x8090A8, 0xD8A040, 0xC89068,
    0xF8A040, 0xA8A090, 0xA0A0A0, 0xD8A070, 0xE0C050, 0xF8B840, 0xF8D040, 0xB8B0A0, 0xF8E840, 0xF0D870,
    0xC8C0B0, 0xD0D0A0, 0xD8D0C0, 0xC0D0E8, 0xF8F090, 0xA0E8F0, 0xF8F8D0, 0xF8F8E0,
};
struct BasePalette {
  Rgbx colour[144];
  BasePalette() {
    static const uint32_t kRampEnds[9] = {0xF0F0F0, 0xF8C8A0, 0xF03828, 0xE08830, 0xF0E040,
                                          0x58D048, 0x40C8D8, 0x4878F0, 0xB860E0};
    for (int r = 0; r < 9; ++r) {
      const uint32_t end = kRampEnds[r];
      for (int s = 0; s < 16; ++s) {
        auto channel = [&](int shift) { return static_cast<uint8_t>(((end >> shift) & 0xFF) * (s + 1) / 16); };
        colour[r * 16 + s] = Rgbx{channel(16), channel(8), channel(0), 0};
      }
    }
    colour[0] = Rgbx{0, 0, 0, 0};
    size_t tone = 0;
    for (int e = 1; e < kToneEntriesEnd && tone < std::size(kSceneTones); ++e) {
      if (!isTextureEntry(static_cast<uint8_t>(e))) colour[e] = rgbx(kSceneTones[tone++]);
    }
  }
};
const BasePalette g_base;
static_assert(std::size(kSceneTones) == 68, "one tone for each entry below 128 that no texture uses");

// --- Background palettes: entries 0-7 haze, 8-23 the sky (kSkyFirstEntry onward),
// 24-31 spare tones (the plane textures write their own rows over 24-39) ----------------
struct SkyLook {
  uint32_t horizon, zenith, cloudLight, cloudDark;
  uint32_t haze;
};
// Stage 1 a clear day, stage 2 an evening, stage 3 a night.
const SkyLook kSkyLooks[3] = {
    {0xC8E0F0, 0x2060C0, 0xF8F8F8, 0xB8C8D8, 0xA8B8C8},
    {0xF0B070, 0x403068, 0xF8D0B0, 0xA07890, 0xC09080},
    {0x304068, 0x080818, 0x8890B0, 0x404868, 0x283048},
};

uint32_t mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// The sixteen sky shades of a look: 0-11 from the horizon up to the zenith, 12-15 clouds.
void skyShades(const SkyLook& look, uint32_t out[kSkyShades]) {
  for (int i = 0; i < 12; ++i) out[i] = mix(look.horizon, look.zenith, i / 11.0);
  for (int i = 0; i < 4; ++i) out[12 + i] = mix(look.cloudDark, look.cloudLight, i / 3.0);
}

// The gradient of the sky sets: shade 0 (the horizon colour) at the bottom row 1023,
// darkening upward to row 512 and brightening again above it, so the wrap is smooth.
int skyShadeOfRow(int y) {
  const int level = y >= 512 ? 1023 - y : y;
  return clampShade(level * 12 / 512, 12);
}

// A stage's backdrop texture (plane 1) puts its colour row into the background palette
// when the stage's scroll is set up, and the stage's colour tables are loaded after that:
// a backdrop whose entries lie within the row's copied entries shows, in 8 bits, the
// row's colours there. The third stage's night backdrop (texture 7, entries 0-7) so
// showed the haze's slate grey where the 16-bit screens show its dark blues; the night
// row holds the backdrop's own colours in those entries instead of the haze.
struct BackgroundRow {
  Rgbx colour[128];
  BackgroundRow(int look, int backdrop) {
    uint32_t sky[kSkyShades];
    skyShades(kSkyLooks[look], sky);
    for (int i = 0; i < 8; ++i) colour[i] = rgbx(mix(kSkyLooks[look].haze, kSkyLooks[look].horizon, i / 7.0));
    for (int i = 0; i < kSkyShades; ++i) colour[kSkyFirstEntry + i] = rgbx(sky[i]);
    for (int i = 24; i < 128; ++i) colour[i] = rgbx(mix(0x202020, 0xE0E0E0, (i % 32) / 31.0));
    if (backdrop >= 0) {
      const lorv::TextureColourRow& row = lorv::kTextureColourRows[backdrop];
      for (int i = 0; i < 8; ++i) colour[row.first + i] = rgbx(row.colour[i]);
    }
  }
};
constexpr int kNoBackdropInTheRow = -1, kNightBackdrop = 7;
const BackgroundRow g_day(0, kNoBackdropInTheRow), g_evening(1, kNoBackdropInTheRow), g_night(2, kNightBackdrop);

}  // namespace

const ColourTables kColourTables = {{
    {nullptr, nullptr, nullptr, nullptr, nullptr},                 // common
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},      // stage 1
    {nullptr, nullptr, nullptr, g_base.colour, g_evening.colour},  // stage 2
    {nullptr, nullptr, nullptr, g_base.colour, g_night.colour},    // stage 3
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},      // select
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},      // title
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},      // attract
    {nullptr, nullptr, nullptr, g_base.colour, nullptr},           // boss: no background colours
    {nullptr, nullptr, nullptr, g_base.colour, g_evening.colour},  // training
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},      // endings
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, g_base.colour, g_day.colour},  // name entry
}};
const ColourTables* g_ColourTables = &kColourTables;

// --- Simple background ---------------------------------------------------------------------------------
namespace {

// A row of the simple renderer: 12 (sky) or 10 (ground) palette colours, the plane list
// indexing them by depth or height, and optionally a backdrop list in part 3.
struct SimpleRowData {
  int32_t plane8[kSimpleListEntries], plane16[kSimpleListEntries];
  int32_t back8[kSimpleListEntries], back16[kSimpleListEntries];
  Rgbx first[12];
  Rgbx second[10];
  bool hasSecond = false;
  bool ownBackdrop = false;
};

// Screen entries of the simple palette parts: part 1 = 208 + 0..11, part 2 = 208 + 12..21,
// part 3 = 208 + 22..31.
constexpr int kPart1 = 208, kPart2 = 220, kPart3 = 230;

struct SimpleContent {
  SimpleRowData row[kSimpleRows];
  SimpleBackground table;

  // A sky row by height (index = Y / 8 mod 128): the gradient of the sky sets, whose
  // horizon lies at the bottom row of the 1024-row sky.
  void sky(int r, const SkyLook& look) {
    SimpleRowData& d = row[r];
    uint32_t shades[kSkyShades];
    skyShades(look, shades);
    for (int i = 0; i < 12; ++i) d.first[i] = rgbx(shades[i]);
    for (int i = 0; i < kSimpleListEntries; ++i) {
      const int s = skyShadeOfRow(i * 8);
      d.plane8[i] = kPart1 + s;
      d.plane16[i] = consoleColour(shades[s]);
    }
  }
  // A ground row by depth (index = depth / 16 mod 128): near colours to far haze.
  void ground(int r, uint32_t near, uint32_t far, bool asSetB = false) {
    SimpleRowData& d = row[r];
    const int base = asSetB ? kPart1 : kPart2;
    for (int i = 0; i < 10; ++i) d.first[i] = rgbx(mix(near, far, i / 9.0));
    for (int i = 0; i < kSimpleListEntries; ++i) {
      const int s = clampShade(i / 3, 10);
      d.plane8[i] = base + s;
      d.plane16[i] = consoleColour(mix(near, far, s / 9.0));
    }
  }
  // A backdrop list of its own in part 3 (by backdrop row, index = row / 2 mod 128).
  void backdrop(int r, uint32_t top, uint32_t bottom) {
    SimpleRowData& d = row[r];
    d.hasSecond = d.ownBackdrop = true;
    for (int i = 0; i < 10; ++i) d.second[i] = rgbx(mix(top, bottom, i / 9.0));
    for (int i = 0; i < kSimpleListEntries; ++i) {
      const int s = (i / 4) % 10;
      d.back8[i] = kPart3 + s;
      d.back16[i] = consoleColour(mix(top, bottom, s / 9.0));
    }
  }

  SimpleContent() {
    std::memset(static_cast<void*>(row), 0, sizeof row);
    // Stage 1: day sky over paving, the harbour water beyond it.
    sky(0, kSkyLooks[0]);
    ground(1, 0x788890, 0xA8B8C8);
    backdrop(1, 0x8BCED7, 0x108274);
    ground(2, 0x909098, 0xB0B8C0);
    // Stage 2: evening sky over planks and floors.
    sky(3, kSkyLooks[1]);
    ground(4, 0x584840, 0xC09080);
    ground(5, 0x484850, 0xA08878);
    ground(6, 0x505058, 0x907870, true);
    // Stage 3: night sky over metal and concrete.
    sky(7, kSkyLooks[2]);
    ground(8, 0x405058, 0x283048);
    ground(9, 0xB0B0B0, 0x404860);
    for (int i = 0; i < kSimpleListEntries; ++i) {
      // Row 9's backdrop: the same colours, darkest first.
      row[9].back8[i] = kPart2 + 9 - clampShade(i / 3, 10);
      row[9].back16[i] = consoleColour(mix(0xB0B0B0, 0x404860, (9 - clampShade(i / 3, 10)) / 9.0));
    }
    row[9].ownBackdrop = true;
    ground(10, 0x687070, 0x283048, true);
    backdrop(10, 0x444B4B, 0x101828);
    ground(11, 0x846C6C, 0x302838);
    ground(12, 0x586060, 0x202838, true);
    for (int r = 0; r < kSimpleRows; ++r) {
      SimpleRowData& d = row[r];
      const bool own = d.ownBackdrop;
      table.colour[r] = SimpleColourRow{d.plane8, own ? d.back8 : d.plane8, d.plane16, own ? d.back16 : d.plane16};
      table.palette[r] = SimplePaletteRow{d.first, d.hasSecond ? d.second : nullptr};
    }
  }
};
const SimpleContent g_simple;

}  // namespace

const SimpleBackground kSimpleBackground = g_simple.table;
const SimpleBackground* g_SimpleBackground = &g_simple.table;

// --- Scroll sets -------------------------------------------------------------------------------------
namespace {

// The pictures of the plane textures: shade (0 to count - 1) of texel (u, v).
using Painter = int (*)(int u, int v, int w, int count);

// Paving slabs of 32 texels with dark grout and a shade of their own.
int paving(int u, int v, int, int count) {
  const int su = u / 32, sv = v / 32, iu = u % 32, iv = v % 32;
  if (iu == 0 || iv == 0) return 0;
  if (iu == 1 || iv == 1) return 1;
  const int slab = 2 + static_cast<int>(hash(su, sv, 1) % 2);
  const int speck = (hash(u, v, 2) % 13) == 0 ? 1 : 0;
  return clampShade(slab + speck, count);
}

// Asphalt with a dashed centre line.
int asphalt(int u, int v, int, int count) {
  if ((u >= 30 && u < 34) && (v % 32) < 20) return count - 1;
  if (u < 2 || u >= 62) return count - 2;
  return clampShade(1 + static_cast<int>(hash(u, v, 3) % 3), count);
}

// Water: soft swells along the rows with a few glints.
int water(int u, int v, int, int count) {
  const double kTurn = 6.283185307179586;
  const double swell = std::sin(kTurn * (v / 16.0 + 0.15 * std::sin(kTurn * u / 64.0))) * 0.5 + 0.5;
  if (hash(u / 2, v, 9) % 61 == 0) return 0;
  return clampShade(2 + static_cast<int>(swell * 4.0), count);
}

// Planks of 8 texels with gaps and grain.
int planks(int u, int v, int, int count) {
  const int plank = v / 8;
  if (v % 8 == 0) return 0;
  const int joint = (plank * 23) % 64;
  if (u == joint) return 0;
  const int grain = (hash(u / 4, v, plank) % 5 == 0) ? 1 : 0;
  return clampShade(2 + static_cast<int>(hash(plank, 0, 4) % 3) + grain, count);
}

// Floor tiles of 16 texels in a checker of two shades with a dark edge.
int tiles(int u, int v, int, int count) {
  if (u % 16 == 0 || v % 16 == 0) return 0;
  return clampShade(1 + ((u / 16 + v / 16) & 1), count);
}

// Concrete squares of 32 texels, lighter in the middle.
int concrete(int u, int v, int, int count) {
  if (u % 32 == 0 || v % 32 == 0) return 0;
  return clampShade((hash(u, v, 5) % 4 == 0) ? 1 : 2, count);
}

// Metal plates of 32 texels with rivets in the corners.
int plates(int u, int v, int, int count) {
  const int iu = u % 32, iv = v % 32;
  if (iu == 0 || iv == 0) return 0;
  if ((iu == 3 || iu == 28) && (iv == 3 || iv == 28)) return count - 1;
  return clampShade(1 + ((iu + iv) / 24), count);
}

// A gradient of one colour a row, light at the top (the backdrop of the night stage).
int gradient(int, int v, int, int count) {
  if (v < 16) return 0;
  if (v < 40) return 1;
  return clampShade(2 + (v - 40) * (count - 2) / 472, count);
}

// A grating: thin bars over wide gaps. Its colours run from black to near white; the
// bars and gaps keep to two neighbouring shades of the middle, and the bars to two
// texels of the sixteen, so that the grating, drawn a few pixels a tile overhead, reads
// as a grey ceiling: bars over half the texels showed in patrolnv as a wavy moire.
int grating(int u, int v, int, int count) {
  const int iu = u % 16, iv = v % 16;
  return clampShade(iu < 2 || iv < 2 ? 4 : 3, count);
}

// Light concrete with cracks.
int slabs(int u, int v, int, int count) {
  if (u % 64 == 0 || v % 64 == 0) return count - 1;
  const int crack = (std::abs((u % 64) - 20 - static_cast<int>(8 * std::sin(v * 0.15))) <= 0) ? count - 2 : 0;
  if (crack) return crack;
  return clampShade(static_cast<int>(hash(u / 2, v / 2, 6) % 3), count);
}

// A rooftop: a landing circle with a bar across, on tiles.
int rooftop(int u, int v, int, int count) {
  const double du = u - 127.5, dv = v - 127.5;
  const double r = std::sqrt(du * du + dv * dv);
  if (r > 92 && r < 104) return 1;
  if (r < 70 && std::abs(dv) < 8 && std::abs(du) < 44) return 1;
  if (r < 70 && std::abs(du) > 36 && std::abs(du) < 44 && std::abs(dv) < 44) return 1;
  if (u % 32 == 0 || v % 32 == 0) return clampShade(5, count);
  return clampShade(1 + static_cast<int>(hash(u / 32, v / 32, 7) % 3) + (r < 104 ? 2 : 0), count);
}

// Bricks of 16 x 8 texels, their joints two shades darker than the darkest brick: in
// the row's darkest shade they showed overhead, a few pixels a brick, as dark specks.
int bricks(int u, int v, int, int count) {
  const int row = v / 8;
  const int offset = (row & 1) ? 8 : 0;
  if (v % 8 == 0 || (u + offset) % 16 == 0) return clampShade(5, count);
  return clampShade(static_cast<int>(hash((u + offset) / 16, row, 8) % 4), count);
}

// The painter of each texture (by texture number) and the stages that draw it.
struct TexturePlan {
  Painter painter;
  unsigned stages;  // bit s: drawn into stage s's scroll set
};
const TexturePlan kPlans[kStageTextures] = {
    {paving, 1}, {asphalt, 1},  {water, 1},   {planks, 2}, {tiles, 2},   {concrete, 2},
    {plates, 4}, {gradient, 4}, {grating, 4}, {slabs, 4},  {rooftop, 4}, {bricks, 4},
};

int colourCount(const TextureSpot& s) {
  int n = 8;
  while (n > 1 && s.colour[n - 1] == 0) --n;
  return n;
}

}  // namespace

std::string writeScrollSet(int stage, bool sixteen, const TextureSpot spots[kStageTextures]) {
  std::string out(sixteen ? kScrollSetBytes16 : kScrollSetBytes8, '\0');
  for (int k = 0; k < kStageTextures; ++k) {
    if (!(kPlans[k].stages & (1u << stage))) continue;
    const TextureSpot& s = spots[k];
    const int count = colourCount(s);
    const uint32_t at = sixteen ? s.offset16 : s.offset8;
    for (int v = 0; v < s.height; ++v) {
      for (int u = 0; u < s.width; ++u) {
        const int shade = clampShade(kPlans[k].painter(u, v, s.width, count), count);
        const uint32_t i = static_cast<uint32_t>(v * s.width + u);
        if (sixteen) {
          const uint16_t c = consoleColour(s.colour[shade]);
          out[at + 2 * i] = static_cast<char>(c & 0xFF);
          out[at + 2 * i + 1] = static_cast<char>(c >> 8);
        } else {
          out[at + i] = static_cast<char>(208 + s.first + shade);
        }
      }
    }
  }
  return out;
}

// --- Sky sets ------------------------------------------------------------------------------------------

std::string writeSky(const std::vector<uint8_t>& shades, bool sixteen, const Rgbx colours[kSkyShades]) {
  const uint32_t cellBytes = sixteen ? 128 : 64;
  std::string map(kSkyMapBytes, '\0');
  std::string cells;
  std::map<std::string, uint32_t> seen;
  for (int cy = 0; cy < kSkyMapSide; ++cy) {
    for (int cx = 0; cx < kSkyMapSide; ++cx) {
      std::string cell;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const uint8_t s = shades[static_cast<size_t>(cy * 8 + y) * kSkySide + cx * 8 + x] & 15;
          if (sixteen) {
            const Rgbx& c = colours[s];
            const uint16_t v = consoleColour((uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue);
            cell += static_cast<char>(v & 0xFF);
            cell += static_cast<char>(v >> 8);
          } else {
            cell += static_cast<char>(208 + kSkyFirstEntry + s);
          }
        }
      }
      auto it = seen.find(cell);
      uint32_t offset;
      if (it == seen.end()) {
        offset = static_cast<uint32_t>(cells.size());
        seen.emplace(cell, offset);
        cells += cell;
      } else {
        offset = it->second;
      }
      const size_t at = static_cast<size_t>(cy * kSkyMapSide + cx) * 4;
      for (int b = 0; b < 4; ++b) map[at + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
    }
  }
  (void)cellBytes;
  return map + cells;
}

std::vector<uint8_t> stageSkyShades(int stage) {
  std::vector<uint8_t> shades(static_cast<size_t>(kSkySide) * kSkySide);
  for (int y = 0; y < kSkySide; ++y) {
    const uint8_t shade = static_cast<uint8_t>(skyShadeOfRow(y));
    for (int x = 0; x < kSkySide; ++x) shades[static_cast<size_t>(y) * kSkySide + x] = shade;
  }
  // Clouds: soft blobs in a band above the horizon (or stars at night).
  if (stage == 2) {
    for (uint32_t i = 0; i < 700; ++i) {
      const int x = static_cast<int>(hash(i, 11) % kSkySide), y = 560 + static_cast<int>(hash(i, 12) % 400);
      shades[static_cast<size_t>(y) * kSkySide + x] = static_cast<uint8_t>(12 + hash(i, 13) % 4);
    }
    return shades;
  }
  for (uint32_t c = 0; c < 40; ++c) {
    const int cx = static_cast<int>(hash(c, 21, stage) % kSkySide);
    const int cy = 760 + static_cast<int>(hash(c, 22, stage) % 200);
    const int rx = 40 + static_cast<int>(hash(c, 23, stage) % 60), ry = 8 + static_cast<int>(hash(c, 24, stage) % 10);
    for (int y = cy - ry; y <= cy + ry; ++y) {
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
        const double d = dx * dx + dy * dy;
        if (d > 1.0) continue;
        const int xx = (x + kSkySide) % kSkySide, yy = (y + kSkySide) % kSkySide;
        const uint8_t s = static_cast<uint8_t>(12 + clampShade(static_cast<int>((1.0 - d) * 4.0), 4));
        uint8_t& at = shades[static_cast<size_t>(yy) * kSkySide + xx];
        if (at < 12 || s > at) at = s;
      }
    }
  }
  return shades;
}

std::string writeSkySet(int stage, bool sixteen) {
  uint32_t sky[kSkyShades];
  skyShades(kSkyLooks[stage < 0 || stage > 2 ? 0 : stage], sky);
  Rgbx colours[kSkyShades];
  for (int i = 0; i < kSkyShades; ++i) colours[i] = rgbx(sky[i]);
  return writeSky(stageSkyShades(stage), sixteen, colours);
}

}  // namespace content::lorvantis
