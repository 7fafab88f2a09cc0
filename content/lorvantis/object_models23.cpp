/*
 * Builds the models of the second and third stages' objects and of the climax from boxes, prisms
 * and flat panels. The small functions each return one finished model; build() adds these to a
 * shared pool and lists numbered kinds, which refer to their parts by pool index and hold the
 * parts' offsets, angles and hit shapes. That set is built once, on first use, and kept for the
 * life of the program. climaxModels() then appends its own models to the same pool, so indices
 * given out earlier keep their meaning. The order of polygons within a model matters wherever a
 * texture is laid on, since textures are applied to a range of polygon numbers.
 */
#include "content/lorvantis/object_models23.h"

#include <cmath>

#include "content/lorvantis/shapes.h"
#include "content/lorvantis/stage_textures.h"

namespace content::lorvantis {

namespace {

using shapes::rgb;
using shapes::V;

// The part number is an index into the kind's own list of parts, not into the model pool. Fields
// not set here stay zero through the empty braces.
ObjectHitSphere sphere(uint8_t part, float x, float y, float z, float r) {
  ObjectHitSphere s{};
  s.part = part;
  s.x = x, s.y = y, s.z = z, s.radius = r;
  return s;
}
// x is the middle of the width, y the lower edge and z the front plane, so the box is a flat
// upright rectangle. The gate, which runs from x 0 to 4.8 and up to 1.8, therefore passes x 2.4, y
// 0, width 4.8 and height 1.8.
ObjectHitBox hitBox(uint8_t part, float x, float y, float z, float w, float h) {
  ObjectHitBox b{};
  b.part = part;
  b.x = x, b.y = y, b.z = z, b.width = w, b.height = h;
  return b;
}

// Gathers models and kinds while they are being made. Models are only ever appended, so an index
// returned by add() stays right however many follow, and one index may serve several parts or
// kinds.
struct Maker {
  StageKinds out;
  int add(Model m) {
    out.pool.push_back(std::move(m));
    return static_cast<int>(out.pool.size() - 1);
  }
  int box(V lo, V hi, uint16_t colour) { return add(shapes::boxModel(lo, hi, colour)); }
  // The new kind starts with parts alone. Its offsets, angles and hit shapes are empty until the
  // caller fills them in through the returned reference, and a kind left that way has no hit shape
  // of its own.
  KindParts& kind(int number, std::vector<int> parts) {
    out.kinds.push_back(KindParts{number, std::move(parts), {}, {}, {}, {}});
    return out.kinds.back();
  }
};

// --- Shapes ------------------------------------------------------------------------------------------

// A steel pylon: four legs narrowing to the top, cross arms with insulators.
Model pylon(uint16_t steel, float lean, bool sign = false) {
  Model m;
  // The sign has to go in before the steel: its two panels are then polygons 0 and 1, which is the
  // range the texture is put on. The second panel runs from right to left so that it faces the
  // other way.
  if (sign) {
    // The warning sign on its legs, both faces.
    shapes::panel(m, -0.45f, 2.4f, 0.45f, 3.3f, -0.12f, rgb(28, 4, 4));
    shapes::panel(m, 0.45f, 2.4f, -0.45f, 3.3f, 0.12f, rgb(28, 4, 4));
    wearTexture(m, 0, 2, kWarningSignTexture);
  }
  const float h = 9.0f;
  // s takes the values -1 and 1, one for each side. The lean shifts only the sections above 1.5,
  // so a lean of 0.6 moves the right upper leg to x 1.02-1.18 while its foot stays at 0.8-1.0, and
  // the pylon looks snapped at that height.
  for (int s = -1; s <= 1; s += 2) {
    shapes::box(m, {s * 0.9f - 0.1f, 0, -0.1f}, {s * 0.9f + 0.1f, 1.5f, 0.1f}, steel);
    shapes::box(m, {s * 0.5f - 0.08f + lean, 1.5f, -0.08f}, {s * 0.5f + 0.08f + lean, h, 0.08f}, steel);
  }
  // i is 1, 3 and 5, which puts the braces at heights 1.5, 4.5 and 7.5. They take the same lean as
  // the upper legs and so stay joined to them.
  for (int i = 1; i < 6; i += 2) {
    const float y = 1.5f * static_cast<float>(i);
    shapes::box(m, {-0.6f + lean, y, -0.06f}, {0.6f + lean, y + 0.1f, 0.06f}, steel);
  }
  shapes::box(m, {-2.4f + lean, h - 1.2f, -0.1f}, {2.4f + lean, h - 1.0f, 0.1f}, steel);
  shapes::box(m, {-1.8f + lean, h - 0.3f, -0.1f}, {1.8f + lean, h - 0.1f, 0.1f}, steel);
  return m;
}

Model tramBody() {
  Model m;
  shapes::box(m, {-1.2f, 0.5f, -5.0f}, {1.2f, 3.0f, 5.0f}, rgb(22, 20, 6));
  // The skirt stands 0.02 outside the body on every side. Faces lying in the same plane would
  // compete to be drawn, so trims and panels throughout these models are set slightly proud of
  // what they cover.
  shapes::box(m, {-1.22f, 0.5f, -5.02f}, {1.22f, 0.9f, 5.02f}, rgb(18, 4, 4));
  // Each box passes right through the tram and so makes a window on both sides at once. The starts
  // are 1.55 apart and each is 1.1 long, leaving 0.45 between them; the last runs from z 3.25 to
  // 4.35, inside the body's end at 5.
  for (int i = 0; i < 6; ++i) {
    const float z = -4.5f + 1.55f * static_cast<float>(i);
    shapes::box(m, {-1.23f, 1.6f, z}, {1.23f, 2.5f, z + 1.1f}, rgb(28, 26, 14));
  }
  shapes::panel(m, -0.9f, 1.6f, 0.9f, 2.6f, -5.03f, rgb(24, 26, 29));
  // The destination board over the front window, its letters running.
  shapes::panel(m, -0.8f, 2.62f, 0.8f, 2.95f, -5.04f, rgb(2, 2, 2));
  // The board must be the newest polygon at this point, as it is found by counting back one from
  // the end. Anything added between the panel and this call would get the letters instead.
  wearTexture(m, m.polygons.size() - 1, 1, kTramBoardTexture);
  shapes::box(m, {-0.05f, 3.0f, -0.05f}, {0.05f, 4.0f, 0.05f}, rgb(6, 6, 6));
  return m;
}

// The gate starts at x 0 instead of being centred, so a turn about the model's origin swings it
// from its end post. Nine uprights at 0.6 spacing reach exactly the rails' far end, 8 x 0.6 = 4.8.
Model gateModel() {
  Model m;
  shapes::box(m, {0, 0, -0.05f}, {4.8f, 0.1f, 0.05f}, rgb(10, 10, 12));
  shapes::box(m, {0, 1.6f, -0.05f}, {4.8f, 1.7f, 0.05f}, rgb(10, 10, 12));
  for (int i = 0; i <= 8; ++i) {
    const float x = 0.6f * static_cast<float>(i);
    shapes::box(m, {x - 0.03f, 0, -0.03f}, {x + 0.03f, 1.8f, 0.03f}, rgb(14, 14, 16));
  }
  shapes::panel(m, 1.8f, 0.7f, 3.0f, 1.1f, -0.06f, rgb(28, 24, 4));
  return m;
}

// The front is toward negative z, as in the other vehicles here: the lamps sit at -1.71, just
// ahead of the body's face at -1.7. Only the body is made here; build() adds one wheel to it and
// supplies the others as parts.
Model jeepBody() {
  Model m;
  shapes::box(m, {-0.85f, 0.3f, -1.7f}, {0.85f, 0.9f, 1.7f}, rgb(8, 12, 6));
  shapes::box(m, {-0.85f, 0.9f, -0.6f}, {0.85f, 0.95f, 1.7f}, rgb(6, 8, 4));
  shapes::box(m, {-0.8f, 0.9f, -0.7f}, {0.8f, 1.4f, -0.62f}, rgb(14, 20, 24));
  shapes::panel(m, -0.65f, 0.45f, -0.4f, 0.6f, -1.71f, rgb(31, 31, 20));
  shapes::panel(m, 0.4f, 0.45f, 0.65f, 0.6f, -1.71f, rgb(31, 31, 20));
  return m;
}

// The first 0.8 of the length is a narrower box that forms the bow, and the wide hull takes the
// rest. With a length of 5 the bow runs from z -2.5 to -1.7 and the hull from -1.7 to 2.5. A
// length near 1.6 or less would leave the hull little room behind the origin's front half.
Model boatHull(float length, uint16_t hull, uint16_t deck) {
  Model m;
  const float l = length / 2;
  shapes::box(m, {-1.0f, -0.4f, -l + 0.8f}, {1.0f, 0.4f, l}, hull);
  shapes::box(m, {-0.6f, -0.3f, -l}, {0.6f, 0.35f, -l + 0.8f}, hull);
  shapes::floorPanel(m, -0.95f, -l + 0.9f, 0.95f, l - 0.05f, 0.41f, deck);
  shapes::box(m, {-0.6f, 0.4f, -0.2f}, {0.6f, 1.2f, 1.0f}, rgb(24, 24, 26));
  shapes::box(m, {-0.55f, 0.8f, -0.22f}, {0.55f, 1.1f, -0.2f}, rgb(10, 16, 24));
  // A box is six polygons, so the last six are the window only while its box is the last thing
  // added.
  wearTexture(m, m.polygons.size() - 6, 6, kGlassTexture);  // the wheelhouse window
  return m;
}

// The leaf hangs from x 0, which makes the origin its hinge. The two trim panels are fractions of
// its size, so they fit any door: at a width of 1.2 they run from 0.144 to 1.056. They are on the
// negative z face only.
Model doorLeaf(float w, float h, uint16_t colour, uint16_t trim) {
  Model m;
  shapes::box(m, {0, 0, -0.04f}, {w, h, 0.04f}, colour);
  shapes::panel(m, w * 0.12f, h * 0.55f, w * 0.88f, h * 0.9f, -0.05f, trim);
  shapes::panel(m, w * 0.12f, h * 0.1f, w * 0.88f, h * 0.45f, -0.05f, trim);
  return m;
}

// Everything hangs below y 0, where the short rod ends, so turning the model about its origin
// swings the board like a real hanging sign. The letters are four plain blocks, not text.
Model signBoard(uint16_t board, uint16_t letters) {
  Model m;
  shapes::box(m, {-0.02f, -0.3f, -0.02f}, {0.02f, 0, 0.02f}, rgb(8, 8, 8));
  shapes::box(m, {-0.8f, -0.9f, -0.04f}, {0.8f, -0.3f, 0.04f}, board);
  for (int i = 0; i < 4; ++i) {
    const float x = -0.65f + 0.34f * static_cast<float>(i);
    shapes::panel(m, x, -0.78f, x + 0.24f, -0.42f, -0.05f, letters);
  }
  return m;
}

Model fanFrame(int frame) {
  Model m;
  shapes::box(m, {-0.65f, -0.65f, 0.05f}, {0.65f, 0.65f, 0.12f}, rgb(8, 8, 9));
  // A full turn is 65536, so each frame adds 2048 and frame 7 stands at 14336. The two bars lie
  // 0x4000, a quarter turn, apart, so the cross looks the same after a quarter turn and frame 0
  // can follow frame 7 without a jump.
  const int32_t base = frame * 65536 / 32;  // a quarter turn in eight frames
  for (int b = 0; b < 2; ++b) {
    shapes::turnedBox(m, {0, 0, 0}, {0.55f, 0.02f, 0.1f}, base + b * 0x4000, rgb(18, 18, 20));
  }
  shapes::box(m, {-0.08f, -0.08f, -0.06f}, {0.08f, 0.08f, 0.04f}, rgb(24, 6, 4));
  return m;
}

Model digit(uint16_t colour, float w) {
  Model m;
  shapes::panel(m, 0, 0, w, 0.12f, -0.01f, colour);
  return m;
}

Model bottle(uint16_t glass, uint16_t label) {
  Model m;
  shapes::prismY(m, {0, 0, 0}, 0.08f, 0.3f, 6, glass, glass);
  shapes::prismY(m, {0, 0.3f, 0}, 0.03f, 0.14f, 6, glass, rgb(24, 20, 4));
  shapes::panel(m, -0.06f, 0.1f, 0.06f, 0.2f, -0.081f, label);
  return m;
}

// The strips are 0.07 apart and each starts 0.02 further right while the right end stays put, so
// they shorten upwards. At the sixth strip the width would reach zero, which limits n to 5. With n
// 0 the model is empty, and build() uses that for the uncracked label.
Model crack(int n) {
  Model m;
  for (int i = 0; i < n; ++i) {
    const float y = 0.05f + 0.07f * static_cast<float>(i);
    shapes::panel(m, -0.05f + 0.02f * i, y, 0.05f, y + 0.015f, -0.082f, rgb(31, 31, 31));
  }
  return m;
}

Model sparkle(int n) {
  Model m;
  const float a = 0.785f * static_cast<float>(n);
  const float x = 0.1f * std::cos(a), y = 0.25f + 0.1f * std::sin(a);
  shapes::panel(m, x - 0.03f, y - 0.03f, x + 0.03f, y + 0.03f, -0.1f, rgb(31, 31, 24));
  return m;
}

Model skarBody() {
  Model m;
  shapes::box(m, {-0.9f, -0.5f, -2.0f}, {0.9f, 0.6f, 1.4f}, rgb(10, 10, 14));
  shapes::box(m, {-0.7f, -0.2f, -2.5f}, {0.7f, 0.4f, -2.0f}, rgb(20, 4, 4));
  shapes::box(m, {-0.2f, 0.0f, 1.4f}, {0.2f, 0.4f, 4.2f}, rgb(10, 10, 14));
  shapes::box(m, {-1.0f, 0.2f, 3.8f}, {1.0f, 0.3f, 4.3f}, rgb(8, 8, 10));
  shapes::box(m, {-1.8f, -0.3f, -0.6f}, {1.8f, -0.15f, 0.4f}, rgb(8, 8, 10));
  shapes::panel(m, -0.6f, 0.05f, 0.6f, 0.35f, -2.51f, rgb(31, 24, 4));
  return m;
}

// Both bars run through the origin, giving four blades that reach r from the centre. Being a model
// of its own, the rotor can turn while the body under it does not.
Model rotor(float r) {
  Model m;
  shapes::box(m, {-r, -0.03f, -0.15f}, {r, 0.03f, 0.15f}, rgb(5, 5, 6));
  shapes::box(m, {-0.15f, -0.03f, -r}, {0.15f, 0.03f, r}, rgb(5, 5, 6));
  return m;
}

Model carHull(uint16_t colour, bool heavy) {
  Model m;
  shapes::box(m, {-1.3f, 0.35f, -2.4f}, {1.3f, heavy ? 1.0f : 1.3f, 2.4f}, colour);
  shapes::box(m, {-1.35f, 0.3f, -2.5f}, {1.35f, 0.5f, 2.5f}, rgb(4, 4, 4));
  shapes::panel(m, -1.0f, 0.7f, -0.6f, 0.9f, -2.41f, rgb(31, 31, 20));
  shapes::panel(m, 0.6f, 0.7f, 1.0f, 0.9f, -2.41f, rgb(31, 31, 20));
  // The heavy hull is only 1.0 high against 1.3, so this slit, which reaches 1.1, would stick out
  // above it. It gets a scorched patch on its roof instead.
  if (!heavy) shapes::panel(m, -1.1f, 0.9f, 1.1f, 1.1f, -2.42f, rgb(14, 16, 12));
  if (heavy) shapes::box(m, {-0.6f, 1.0f, -0.8f}, {0.3f, 1.15f, 0.6f}, rgb(20, 8, 2));
  return m;
}

// A box with a grid of panels on its negative z face only; the other sides stay blank. build()
// also uses it for a brick wall, with patches in place of windows.
Model building(V lo, V hi, uint16_t wall, uint16_t lit, int rows, int cols) {
  Model m;
  shapes::box(m, lo, hi, wall);
  const float w = (hi.x - lo.x) / static_cast<float>(cols), h = (hi.y - lo.y) / static_cast<float>(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // This leaves a cell bare whenever c and r are equal modulo 5, a fixed diagonal that is the
      // same on every run. With 4 rows and 6 columns the bare cells are (0,0), (0,5), (1,1), (2,2)
      // and (3,3), so 19 of the 24 get a panel.
      if ((r * 7 + c * 3) % 5 == 0) continue;
      // The panel fills the middle half of its cell's width, and from 30 to 75 percent of its
      // height, so neighbours never touch.
      const float x = lo.x + w * (static_cast<float>(c) + 0.25f), y = lo.y + h * (static_cast<float>(r) + 0.3f);
      shapes::panel(m, x, y, x + w * 0.5f, y + h * 0.45f, lo.z - 0.05f, lit);
    }
  }
  return m;
}

// Fills one pool and one list of kinds from start to end. Kinds are told apart by their numbers,
// not by their place in the list, and the numbers are not in order. Models used more than once are
// added once and their index repeated.
StageKinds build() {
  Maker k;
  const uint16_t steel = rgb(14, 14, 16), white = rgb(28, 28, 28), dark = rgb(4, 4, 5);
  // Stands in for a part that has to exist to keep the numbering but has nothing to draw.
  const int empty = k.add(Model{});
  // One wheel serves the tram, the thrown car and the cart. The hub is 0.01 wider than the tyre on
  // each side so that it shows. Its axle runs along x through the origin, so a part can turn in
  // place at its own offset.
  const int wheel = [&] {
    Model m;
    shapes::prismX(m, {0, 0, 0}, 0.32f, -0.12f, 0.12f, 8, rgb(3, 3, 3));
    shapes::prismX(m, {0, 0, 0}, 0.14f, -0.13f, 0.13f, 6, rgb(16, 16, 16));
    return k.add(m);
  }();

  // Car pieces: a mirror, a light, a bumper, a door panel, a hood scoop, a wheel cover;
  // the first stage's (17-22), the second stage's cars' (65-70) in their colours, and
  // their damaged forms (96-101), dark and bent.
  struct Piece {
    V lo, hi;
    // Where the piece sits on the car. lo and hi are around the piece's own origin, and this
    // becomes the part's offset.
    std::array<float, 3> at;
  } pieces[6] = {
      {{-0.12f, -0.08f, -0.04f}, {0.12f, 0.08f, 0.04f}, {0.749f, 1.27f, 0.0f}},
      {{-0.15f, -0.08f, -0.03f}, {0.15f, 0.08f, 0.03f}, {0.6f, 0.45f, -1.81f}},
      {{-0.8f, -0.1f, -0.06f}, {0.8f, 0.1f, 0.06f}, {0, 0.3f, -1.86f}},
      {{-0.03f, -0.25f, -0.5f}, {0.03f, 0.25f, 0.5f}, {-0.87f, 0.6f, -0.2f}},
      {{-0.3f, -0.05f, -0.3f}, {0.3f, 0.1f, 0.3f}, {0, 0.85f, -1.2f}},
      {{-0.04f, -0.3f, -0.3f}, {0.04f, 0.3f, 0.3f}, {0.87f, 0.35f, 1.2f}},
  };
  const uint16_t firstColours[6] = {rgb(20, 20, 22), rgb(31, 31, 20), rgb(12, 12, 12),
                                    rgb(6, 10, 22),  rgb(6, 10, 22),  rgb(16, 16, 16)};
  const uint16_t secondColours[6] = {rgb(24, 24, 24), rgb(31, 28, 14), rgb(14, 14, 14),
                                     rgb(22, 4, 4),   rgb(22, 4, 4),   rgb(18, 18, 18)};
  for (int i = 0; i < 6; ++i) {
    const Piece& p = pieces[i];
    // The hit box is flat and has only a width, so the longer of the x and z extents is used. The
    // door panel measures 0.06 across and 1.0 along the car; taking x alone would leave a sliver
    // nobody could hit.
    const float w = p.hi.x - p.lo.x > p.hi.z - p.lo.z ? p.hi.x - p.lo.x : p.hi.z - p.lo.z;
    auto piece = [&](int number, int model) {
      KindParts& d = k.kind(number, {model});
      d.offsets = {p.at};
      d.boxes = {hitBox(0, 0, p.lo.y, p.lo.z - 0.01f, w, p.hi.y - p.lo.y)};
    };
    // Only the last three pieces get a first stage kind here, 20 to 22, and below likewise a
    // damaged one, 99 to 101. All six get a second stage kind, 65 to 70.
    if (i >= 3) piece(17 + i, k.box(p.lo, p.hi, firstColours[i]));
    piece(65 + i, k.box(p.lo, p.hi, secondColours[i]));
    // The bent form sags and shrinks: the bottom goes 1.4 times as far down, the top half as far
    // up and the right side 0.7 as far out. The door panel's height of -0.25 to 0.25 becomes -0.35
    // to 0.125. The piece's hit box is still taken from the unbent size.
    const V bentLo{p.lo.x, p.lo.y * 1.4f, p.lo.z}, bentHi{p.hi.x * 0.7f, p.hi.y * 0.5f, p.hi.z};
    if (i >= 3) piece(96 + i, k.box(bentLo, bentHi, rgb(6, 6, 6)));
  }
  // The harbour boat's pieces (48, 50-53): a rail, a lamp, a fender, a hatch, a crate.
  {
    const struct {
      int number;
      V lo, hi;
      uint16_t colour;
      std::array<float, 3> at;
    } boat[5] = {{48, {-0.9f, 0, -0.03f}, {0.9f, 0.4f, 0.03f}, rgb(26, 26, 26), {0, 0.4f, -1.6f}},
                 {50, {-0.12f, 0, -0.12f}, {0.12f, 0.3f, 0.12f}, rgb(31, 26, 8), {0.6f, 1.2f, 0.4f}},
                 {51, {-0.05f, -0.3f, -0.6f}, {0.05f, 0.1f, 0.6f}, rgb(24, 10, 4), {1.02f, 0.2f, 0.8f}},
                 {52, {-0.4f, 0, -0.4f}, {0.4f, 0.1f, 0.4f}, rgb(12, 10, 6), {0, 0.41f, 1.8f}},
                 {53, {-0.3f, 0, -0.3f}, {0.3f, 0.5f, 0.3f}, rgb(20, 13, 6), {-0.5f, 0.41f, 2.2f}}};
    // The same rule as for the car pieces: the longer side gives the hit width, so the fender, 0.1
    // by 1.2, can be hit over 1.2.
    for (const auto& b : boat) {
      KindParts& d = k.kind(b.number, {k.box(b.lo, b.hi, b.colour)});
      d.offsets = {b.at};
      const float w = b.hi.x - b.lo.x > b.hi.z - b.lo.z ? b.hi.x - b.lo.x : b.hi.z - b.lo.z;
      d.boxes = {hitBox(0, 0, b.lo.y, b.lo.z - 0.01f, w, b.hi.y - b.lo.y)};
    }
  }

  // --- The second stage -----------------------------------------------------------------------------------
  // The pylon upright (61), buckling (81), down (85, the first; 82, the second at rest).
  {
    KindParts& d = k.kind(61, {k.add(pylon(steel, 0, true))});
    // The width covers the upper legs, which end at 0.58 from the middle, and leaves out the long
    // cross arms.
    d.boxes = {hitBox(0, 0, 0, -0.12f, 1.2f, 9.0f)};
    const int bent = k.add(pylon(rgb(10, 8, 8), 0.6f));
    k.kind(81, {bent}).boxes = d.boxes;
    // The fallen pylons reuse the buckled model but have no hit shape.
    k.kind(85, {bent});
    k.kind(82, {bent});
  }
  // The tram: body, an empty part, four wheels; its pantograph on the roof as part 1.
  {
    const int pole = k.box({-0.6f, 0, -0.05f}, {0.6f, 0.08f, 0.05f}, dark);
    KindParts& d = k.kind(62, {k.add(tramBody()), pole, wheel, wheel, wheel, wheel});
    // The offsets are in the order of the parts. The pantograph's 4.0 is the top of the mast in
    // tramBody(), so the two heights have to change together.
    d.offsets = {{0, 0, 0}, {0, 4.0f, 0}, {-1.0f, 0.35f, -3.5f}, {1.0f, 0.35f, -3.5f}, {-1.0f, 0.35f, 3.5f},
                 {1.0f, 0.35f, 3.5f}};
    // Three spheres in a row follow the long body; a single one large enough for its length would
    // stand far out from its sides.
    d.spheres = {sphere(0, 0, 1.8f, -3.0f, 1.4f), sphere(0, 0, 1.8f, 0, 1.4f), sphere(0, 0, 1.8f, 3.0f, 1.4f)};
  }
  {
    KindParts& d = k.kind(63, {k.add(gateModel())});
    d.boxes = {hitBox(0, 2.4f, 0, -0.06f, 4.8f, 1.8f)};
  }
  // The distant helicopter: body and rotor.
  {
    Model body;
    shapes::box(body, {-0.9f, 0.4f, -1.6f}, {0.9f, 1.7f, 1.4f}, rgb(6, 10, 14));
    shapes::box(body, {-0.7f, 1.0f, -1.9f}, {0.7f, 1.6f, -1.6f}, rgb(14, 20, 26));
    shapes::box(body, {-0.2f, 1.0f, 1.4f}, {0.2f, 1.4f, 4.2f}, rgb(6, 10, 14));
    // The rotor's offset of 1.8 puts it just over the cabin roof at 1.7. The sphere covers the
    // cabin alone, so the tail and blades do not count as hits.
    KindParts& d = k.kind(64, {k.add(body), k.add(rotor(3.0f))});
    d.offsets = {{0, 0, 0}, {0, 1.8f, 0}};
    d.spheres = {sphere(0, 0, 1.0f, 0, 1.5f)};
  }
  // The course trigger: a traffic cone.
  {
    Model cone;
    shapes::prismY(cone, {0, 0, 0}, 0.2f, 0.5f, 6, rgb(31, 14, 2), white);
    KindParts& d = k.kind(71, {k.add(cone)});
    d.spheres = {sphere(0, 0, 0.25f, 0, 0.3f)};
  }
  // The jeep: body, roll bar, four wheels; its gun mount (part 5) shown when its gunner
  // is down.
  {
    const int bar = k.box({-0.8f, 0.95f, 0.2f}, {0.8f, 1.6f, 0.3f}, dark);
    const int mount = k.box({-0.1f, 0.95f, 0.5f}, {0.1f, 1.5f, 0.7f}, rgb(10, 10, 10));
    // Its wheels' treads roll with its speed: three wheels turn as parts, the fourth is
    // on the body.
    int treads[3];
    for (int w = 0; w < 3; ++w) {
      Model m;
      shapes::prismX(m, {0, 0, 0}, 0.32f, -0.12f, 0.12f, 8, rgb(3, 3, 3));
      // The prism's side faces come first, one for each of its eight sides, so the tread goes on
      // right after the tyre and leaves the hub added next untouched.
      wearTexture(m, 0, 8, kTreadTextures[w]);
      shapes::prismX(m, {0, 0, 0}, 0.14f, -0.13f, 0.13f, 6, rgb(16, 16, 16));
      treads[w] = k.add(m);
    }
    Model body = jeepBody();
    // Taken before the wheel is added, since this count is the number of its first polygon. The
    // wheel is then placed in the body's coordinates: its x limits 0.73 and 0.97 are 0.85 less and
    // plus 0.12.
    const size_t fourth = body.polygons.size();
    shapes::prismX(body, {0.85f, 0.3f, 1.1f}, 0.32f, 0.73f, 0.97f, 8, rgb(3, 3, 3));
    wearTexture(body, fourth, 8, kTreadTextures[3]);
    shapes::prismX(body, {0.85f, 0.3f, 1.1f}, 0.14f, 0.72f, 0.98f, 6, rgb(16, 16, 16));
    KindParts& d = k.kind(72, {k.add(body), bar, treads[0], treads[1], treads[2], mount});
    // The roll bar and the gun mount are already modelled in the jeep's coordinates and need no
    // offset, whereas the three wheels are built around their own centres.
    d.offsets = {{0, 0, 0}, {0, 0, 0}, {-0.85f, 0.3f, -1.1f}, {0.85f, 0.3f, -1.1f}, {-0.85f, 0.3f, 1.1f}, {0, 0, 0}};
    d.spheres = {sphere(0, 0, 0.7f, -0.8f, 0.8f), sphere(0, 0, 0.7f, 0.8f, 0.8f)};
  }
  // The spare wheel the jeep and the trigger carry (73), and its torn form (80).
  {
    Model spare;
    shapes::prismZ(spare, {0, 0, 0}, 0.32f, -0.12f, 0.12f, 8, rgb(3, 3, 3));
    shapes::prismZ(spare, {0, 0, 0}, 0.16f, -0.13f, 0.13f, 6, rgb(20, 20, 20));
    KindParts& d = k.kind(73, {k.add(spare)});
    // The body ends at z 1.7 and half the tyre's width is 0.12, so 1.82 sets the wheel flat
    // against the back.
    d.offsets = {{0, 0.7f, 1.82f}};
    d.spheres = {sphere(0, 0, 0, 0, 0.35f)};
    Model torn;
    shapes::prismZ(torn, {0, -0.1f, 0}, 0.22f, -0.1f, 0.1f, 5, rgb(2, 2, 2));
    KindParts& t = k.kind(80, {k.add(torn)});
    t.offsets = d.offsets;
    t.spheres = d.spheres;
  }
  // The gunner's boat (74): hull, four fenders turning, a flag; its canopy (75) and
  // the canopy torn (16).
  {
    const int fender = k.box({-0.08f, -0.15f, -0.15f}, {0.08f, 0.15f, 0.15f}, rgb(26, 20, 4));
    const int flag = k.box({-0.02f, 1.2f, 1.8f}, {0.3f, 1.5f, 1.82f}, rgb(28, 4, 4));
    KindParts& d = k.kind(74, {k.add(boatHull(5.0f, rgb(24, 24, 26), rgb(14, 10, 6))), fender, fender, fender, fender,
                               flag, empty, empty, empty, empty});
    // The list stops after the fenders. The flag's box is given in the boat's own coordinates, and
    // the parts after it are empty models.
    d.offsets = {{0, 0, 0}, {-1.05f, 0.1f, -1.0f}, {1.05f, 0.1f, -1.0f}, {-1.05f, 0.1f, 1.0f}, {1.05f, 0.1f, 1.0f}};
    d.spheres = {sphere(0, 0, 0.5f, -1.2f, 1.1f), sphere(0, 0, 0.5f, 1.2f, 1.1f)};
    Model canopy = shapes::boxModel({-0.65f, 0, -0.3f}, {0.65f, 0.08f, 1.1f}, rgb(6, 14, 24));
    wearTexture(canopy, 4, 1, kGlassTexture);  // its top mirrors the sky
    KindParts& c = k.kind(75, {k.add(canopy)});
    // 1.2 is the top of the wheelhouse in boatHull(), so the canopy rests on it.
    c.offsets = {{0, 1.2f, 0}};
    c.spheres = {sphere(0, 0, 0.05f, 0.4f, 0.6f)};
    KindParts& t = k.kind(16, {k.box({-0.65f, 0, -0.3f}, {0.2f, 0.05f, 0.6f}, rgb(4, 8, 12))});
    t.offsets = c.offsets;
    t.spheres = c.spheres;
  }
  // The car the explosion throws (76): body and wheels.
  {
    Model body;
    shapes::box(body, {-0.85f, 0.25f, -1.9f}, {0.85f, 0.8f, 1.9f}, rgb(22, 4, 4));
    shapes::box(body, {-0.75f, 0.8f, -0.8f}, {0.75f, 1.3f, 0.95f}, rgb(6, 8, 12));
    shapes::panel(body, -0.6f, 0.35f, -0.35f, 0.5f, -1.91f, rgb(31, 31, 20));
    shapes::panel(body, 0.35f, 0.35f, 0.6f, 0.5f, -1.91f, rgb(31, 31, 20));
    KindParts& d = k.kind(76, {k.add(body), wheel, wheel, wheel, wheel});
    d.offsets = {{0, 0, 0}, {-0.85f, 0.3f, -1.2f}, {0.85f, 0.3f, -1.2f}, {-0.85f, 0.3f, 1.2f}, {0.85f, 0.3f, 1.2f}};
    d.spheres = {sphere(0, 0, 0.8f, -0.9f, 0.9f), sphere(0, 0, 0.8f, 0.9f, 0.9f)};
  }
  // The barrier arm that swings up (77) and the double door (78).
  {
    Model arm;
    shapes::box(arm, {-0.15f, 0, -0.15f}, {0.15f, 1.1f, 0.15f}, rgb(10, 10, 10));
    // Six stripes of 0.6 follow one another from x 0.15 to 3.75, white first and then red in turn.
    // The hit box below covers this arm and leaves out the post.
    for (int i = 0; i < 6; ++i) {
      const float x = 0.15f + 0.6f * static_cast<float>(i);
      shapes::box(arm, {x, 0.9f, -0.05f}, {x + 0.6f, 1.05f, 0.05f}, i % 2 ? rgb(28, 4, 4) : white);
    }
    KindParts& a = k.kind(77, {k.add(arm)});
    a.boxes = {hitBox(0, 1.9f, 0.9f, -0.06f, 3.6f, 0.15f)};
    const int leaf = k.add(doorLeaf(1.2f, 2.4f, rgb(10, 12, 16), rgb(6, 8, 10)));
    KindParts& d = k.kind(78, {leaf, leaf});
    d.offsets = {{-1.2f, 0, 0}, {1.2f, 0, 0}};
    // Both leaves are the same model. The half turn makes the second one run back from its hinge
    // at x 1.2, so the pair meets in the middle at 0. 0x8000 does not fit a signed 16-bit value as
    // a positive number; the cast gives -32768, which is the same half turn.
    d.angles = {{0, 0, 0}, {0, static_cast<int16_t>(0x8000), 0}};
    d.boxes = {hitBox(0, 0.6f, 0, -0.05f, 1.2f, 2.4f), hitBox(1, 0.6f, 0, -0.05f, 1.2f, 2.4f)};
  }

  // --- The third stage --------------------------------------------------------------------------------------
  // The harbour's boat that swerves to a stop (32).
  {
    KindParts& d = k.kind(32, {k.add(boatHull(6.0f, rgb(26, 26, 26), rgb(16, 12, 6)))});
    d.spheres = {sphere(0, 0, 0.5f, 0, 1.4f)};
  }
  // The broken harbour window (29).
  {
    Model m;
    shapes::box(m, {-0.6f, 0, -0.02f}, {0.6f, 0.06f, 0.02f}, rgb(10, 8, 6));
    shapes::box(m, {-0.6f, 0.94f, -0.02f}, {0.6f, 1.0f, 0.02f}, rgb(10, 8, 6));
    shapes::panel(m, -0.54f, 0.06f, -0.2f, 0.4f, 0, rgb(14, 20, 26));
    k.kind(29, {k.add(m)});
  }
  // The fish crate that shatters (30) and its pieces (31).
  {
    Model crate;
    shapes::box(crate, {-0.5f, 0, -0.35f}, {0.5f, 0.5f, 0.35f}, rgb(24, 18, 8));
    shapes::floorPanel(crate, -0.45f, -0.3f, 0.45f, 0.3f, 0.51f, rgb(20, 22, 24));
    KindParts& d = k.kind(30, {k.add(crate)});
    d.spheres = {sphere(0, 0, 0.25f, 0, 0.5f)};
    Model broken;
    shapes::box(broken, {-0.5f, 0, -0.35f}, {-0.1f, 0.15f, 0.35f}, rgb(18, 12, 6));
    shapes::box(broken, {0.1f, 0, -0.2f}, {0.5f, 0.1f, 0.35f}, rgb(18, 12, 6));
    k.kind(31, {k.add(broken)});
  }
  // The cart (33) with its lever (part 1) and its load (34).
  {
    Model cart;
    shapes::box(cart, {-0.7f, 0.3f, -1.0f}, {0.7f, 0.9f, 1.0f}, rgb(16, 16, 6));
    const int lever = k.box({-0.04f, 0, -0.04f}, {0.04f, 0.6f, 0.3f}, rgb(28, 4, 4));
    KindParts& d = k.kind(33, {k.add(cart), lever, wheel, wheel, wheel, wheel});
    // The lever is modelled upward from its own foot, so its offset places the pivot on the cart's
    // top at 0.9 and a turn tips it there. The load's offset uses the same 0.9 in its separate
    // kind.
    d.offsets = {{0, 0, 0}, {0.6f, 0.9f, 0.8f}, {-0.7f, 0.3f, -0.6f}, {0.7f, 0.3f, -0.6f}, {-0.7f, 0.3f, 0.6f},
                 {0.7f, 0.3f, 0.6f}};
    d.spheres = {sphere(0, 0, 0.6f, 0, 0.9f)};
    KindParts& l = k.kind(34, {k.box({-0.5f, 0, -0.5f}, {0.5f, 0.6f, 0.5f}, rgb(22, 14, 6))});
    l.offsets = {{0, 0.9f, 0}};
    l.spheres = {sphere(0, 0, 0.3f, 0, 0.5f)};
  }
  // The wall that bursts (35) and what is left of it (36).
  {
    KindParts& d = k.kind(35, {k.add(building({-2.4f, 0, -0.2f}, {2.4f, 4.6f, 0.2f}, rgb(14, 10, 8), rgb(8, 6, 5), 4, 6))});
    d.boxes = {hitBox(0, 0, 0, -0.21f, 4.8f, 4.6f)};
    Model left;
    shapes::box(left, {-2.4f, 0, -0.2f}, {-1.6f, 1.2f, 0.2f}, rgb(12, 8, 6));
    shapes::box(left, {1.7f, 0, -0.2f}, {2.4f, 0.8f, 0.2f}, rgb(12, 8, 6));
    k.kind(36, {k.add(left)});
  }
  // Doors: turning away (38), toward (37), the office and stair door (39).
  {
    const int leaf = k.add(doorLeaf(1.0f, 2.2f, rgb(18, 10, 4), rgb(12, 6, 2)));
    // The three kinds share model and hit box; nothing here tells which way each one turns.
    for (int n : {37, 38, 39}) k.kind(n, {leaf}).boxes = {hitBox(0, 0.5f, 0, -0.05f, 1.0f, 2.2f)};
  }
  // The can (40) and the bottle (41) worth points: the bottle's parts are the bottle,
  // its label whole, cracked, broken, and four glints.
  {
    Model can;
    shapes::prismY(can, {0, 0, 0}, 0.09f, 0.22f, 6, rgb(28, 4, 4), rgb(24, 24, 24));
    shapes::panel(can, -0.06f, 0.07f, 0.06f, 0.15f, -0.091f, white);
    KindParts& c = k.kind(40, {k.add(can)});
    c.spheres = {sphere(0, 0, 0.11f, 0, 0.22f)};
    // The parts in order are the bottle at 0, the label's three states at 1 to 3 and the glints at
    // 4 to 7. The whole label is an empty model because the label itself is already on the bottle.
    KindParts& b = k.kind(41, {k.add(bottle(rgb(4, 18, 6), rgb(28, 26, 18))), k.add(crack(0)), k.add(crack(2)),
                               k.add(crack(4)), k.add(sparkle(0)), k.add(sparkle(2)), k.add(sparkle(4)),
                               k.add(sparkle(6))});
    b.spheres = {sphere(0, 0, 0.2f, 0, 0.25f)};
  }
  // The conveyor (49) the cans and bottles of the yard ride on: a steel frame on legs
  // with a roller at each end and the belt on top, its length along z. The belt is
  // three textured lengths, each the whole texture with its rows along z, so that
  // rolling the texture's rows moves the belt.
  {
    Model c;
    const uint16_t frame = rgb(10, 12, 14), rail = rgb(16, 18, 20);
    const float halfLength = kConveyorHalfLength, halfWidth = 0.45f, top = kConveyorTop;
    for (float z : {-halfLength + 0.2f, 0.0f, halfLength - 0.2f}) {
      for (float x : {-halfWidth + 0.05f, halfWidth - 0.05f}) {
        shapes::box(c, {x - 0.05f, 0, z - 0.05f}, {x + 0.05f, top - 0.12f, z + 0.05f}, frame);
      }
    }
    // Each rail starts at the belt's edge and goes 0.04 outward, from -0.49 to -0.45 and from 0.45
    // to 0.49. It reaches from below the leg tops to 0.04 above the belt and so hides both edges.
    for (float x : {-halfWidth - 0.04f, halfWidth}) {
      shapes::box(c, {x, top - 0.16f, -halfLength}, {x + 0.04f, top + 0.04f, halfLength}, rail);
    }
    // The rollers' centres are one radius, 0.08, below the belt and in from the ends, so they
    // touch the belt's height and stop level with the frame.
    for (float z : {-halfLength + 0.08f, halfLength - 0.08f}) {
      shapes::prismX(c, {0, top - 0.08f, z}, 0.08f, -halfWidth, halfWidth, 8, rgb(6, 6, 6));
    }
    const size_t belt = c.polygons.size();
    const int lengths = 3;
    for (int i = 0; i < lengths; ++i) {
      // The division is done in floating point, so the lengths meet without a gap: the middle one
      // runs from minus a third to plus a third of the half length, and the last ends exactly at
      // the frame's end.
      const float z0 = -halfLength + 2.0f * halfLength * static_cast<float>(i) / lengths;
      const float z1 = -halfLength + 2.0f * halfLength * static_cast<float>(i + 1) / lengths;
      shapes::quad(c, {-halfWidth, top, z0}, {halfWidth, top, z0}, {halfWidth, top, z1}, {-halfWidth, top, z1}, {0, 1, 0},
                   rgb(4, 4, 4), shapes::kFlat | shapes::kBothSides);
    }
    wearTexture(c, belt, lengths, kConveyorBeltTexture);
    k.kind(kConveyorKind, {k.add(c)});
  }
  // The target that wobbles (42), the hanging sign (43), the fan (44, frames 102-109),
  // the turning panel (45).
  {
    Model t;
    shapes::box(t, {-0.35f, 0, -0.02f}, {0.35f, 0.9f, 0.02f}, rgb(24, 22, 18));
    shapes::panel(t, -0.25f, 0.2f, 0.25f, 0.7f, -0.03f, rgb(28, 4, 4));
    shapes::panel(t, -0.1f, 0.38f, 0.1f, 0.52f, -0.04f, white);
    KindParts& d = k.kind(42, {k.add(t)});
    d.boxes = {hitBox(0, 0, 0, -0.03f, 0.7f, 0.9f)};
    KindParts& s = k.kind(43, {k.add(signBoard(rgb(6, 8, 24), rgb(31, 31, 24)))});
    s.boxes = {hitBox(0, 0, -0.9f, -0.05f, 1.6f, 0.6f)};
    for (int f = 0; f < 8; ++f) {
      KindParts& fan = k.kind(kFanDescriptorFirst + f, {k.add(fanFrame(f))});
      fan.spheres = {sphere(0, 0, 0, 0, 0.65f)};
      // Kind 44 is a copy of the first frame's parts and spheres, sharing the same model in the
      // pool.
      if (f == 0) k.out.kinds.push_back(KindParts{44, fan.parts, {}, {}, fan.spheres, {}});
    }
    Model p;
    shapes::box(p, {-0.6f, 0, -0.03f}, {0.6f, 1.6f, 0.03f}, rgb(20, 20, 22));
    shapes::panel(p, -0.45f, 0.9f, 0.45f, 1.4f, -0.04f, rgb(4, 18, 4));
    k.kind(45, {k.add(p)}).boxes = {hitBox(0, 0, 0, -0.04f, 1.2f, 1.6f)};
  }
  // The blinking light (55), the lift's doors and floor counter (56): frame, two doors,
  // the digits 0, 1-9 and 10; its floor sits 1.55 under the camera, which stands 1.9
  // above this build's street, so the lift's models reach down to the street.
  {
    Model lamp;
    shapes::box(lamp, {-0.1f, 0, -0.1f}, {0.1f, 0.1f, 0.1f}, dark);
    shapes::prismY(lamp, {0, 0.1f, 0}, 0.12f, 0.18f, 6, rgb(31, 6, 2), rgb(31, 20, 8));
    k.kind(55, {k.add(lamp)});
    Model frame;
    // The -0.35 at the foot is 1.55 less 1.9, the drop from the lift's floor to the street; the
    // doors below use it too.
    shapes::box(frame, {-1.3f, -0.35f, -0.1f}, {-1.1f, 2.6f, 0.1f}, steel);
    shapes::box(frame, {1.1f, -0.35f, -0.1f}, {1.3f, 2.6f, 0.1f}, steel);
    shapes::box(frame, {-1.3f, 2.4f, -0.1f}, {1.3f, 2.6f, 0.1f}, steel);
    const int door = k.box({-0.55f, -0.35f, -0.03f}, {0.55f, 2.4f, 0.03f}, rgb(20, 20, 22));
    const int d0 = k.add(digit(rgb(31, 14, 2), 0.08f)), d1 = k.add(digit(rgb(31, 14, 2), 0.1f)),
              d10 = k.add(digit(rgb(31, 14, 2), 0.16f));
    KindParts& l = k.kind(56, {k.add(frame), door, door, d0, d1, d10});
    // The doors are 1.1 wide and centred at 0.55 either side, so together they fill the opening
    // between the posts at 1.1. The three digit strips overlap at almost the same spot in front of
    // the frame and are meant as alternatives, not to be seen together.
    l.offsets = {{0, 0, 0}, {-0.55f, 0, 0}, {0.55f, 0, 0}, {-0.667f, 2.2808f, -0.12f}, {-0.667f, 2.3008f, -0.12f},
                 {-0.667f, 2.2808f, -0.12f}};
  }
  // The sliding doors of the roof (54), the light panel (57), the beacon (79) and the
  // prop the course moves on to (84).
  {
    const int leaf = k.add(doorLeaf(1.3f, 2.5f, rgb(16, 16, 18), rgb(10, 10, 12)));
    KindParts& d = k.kind(54, {leaf, leaf});
    d.offsets = {{-1.3f, 0, 0}, {1.3f, 0, 0}};
    d.angles = {{0, 0, 0}, {0, static_cast<int16_t>(0x8000), 0}};
    d.boxes = {hitBox(0, 0.65f, 0, -0.05f, 1.3f, 2.5f), hitBox(1, 0.65f, 0, -0.05f, 1.3f, 2.5f)};
    const int bar = k.box({-0.05f, 0, -0.02f}, {0.05f, 0.1f, 0.02f}, rgb(4, 28, 6));
    const int lamp = k.box({-0.05f, 0, -0.02f}, {0.05f, 0.1f, 0.02f}, rgb(31, 28, 6));
    Model face = shapes::boxModel({-0.8f, 0, -0.05f}, {0.8f, 2.2f, 0.05f}, rgb(8, 8, 10));
    wearTexture(face, 0, 2, kLightPanelTexture);  // its lamps, front and back
    // The two small boxes differ only in colour. The green pair sits low at 0.2 and the yellow
    // pair high at 1.9, each at z -0.06, just ahead of the panel's face.
    KindParts& p = k.kind(57, {k.add(face), bar, bar, lamp, lamp});
    p.offsets = {{0, 0, 0}, {-0.4f, 0.2f, -0.06f}, {0.4f, 0.2f, -0.06f}, {-0.4f, 1.9f, -0.06f}, {0.4f, 1.9f, -0.06f}};
    Model head;
    shapes::prismY(head, {0, 0, 0}, 0.25f, 0.35f, 8, rgb(31, 8, 2), rgb(31, 20, 6));
    wearTexture(head, 0, 8, kBeaconTexture);  // the turning light on its glass
    const int base = k.box({-0.2f, -0.2f, -0.2f}, {0.2f, 0, 0.2f}, dark);
    const int glass = k.add(head);
    const int broken = k.box({-0.25f, 0, -0.25f}, {0.25f, 0.1f, 0.25f}, rgb(8, 4, 2));
    KindParts& b = k.kind(79, {glass, base, base, base, empty, broken, empty});
    b.spheres = {sphere(0, -0.37f, 2.72f, 0, 0.35f), sphere(1, 0, -0.1f, 0, 0.3f)};
    b.offsets = {{0, 2.55f, 0}, {0, 2.55f, 0}, {0, 2.55f, 0}, {0, 2.55f, 0}, {0, 0, 0}, {0, 2.55f, 0}};
    Model crate;
    shapes::box(crate, {-1.0f, 0, -0.6f}, {1.0f, 1.0f, 0.6f}, rgb(12, 16, 10));
    shapes::panel(crate, -0.8f, 0.3f, 0.8f, 0.7f, -0.61f, rgb(28, 24, 4));
    k.kind(84, {k.add(crate)});
  }
  // The climax's structure over the car's ramp (46) and the roof that showers rubble
  // (47).
  {
    Model shed;
    shapes::box(shed, {-3.2f, 0, -1.2f}, {3.2f, 0.3f, 1.2f}, rgb(12, 12, 12));
    k.kind(46, {k.add(shed)});
    Model roof;
    shapes::box(roof, {-2.6f, 2.8f, -0.3f}, {2.6f, 3.2f, 0.3f}, rgb(14, 12, 10));
    shapes::box(roof, {-2.6f, 0, -0.3f}, {-2.3f, 2.8f, 0.3f}, rgb(12, 10, 8));
    shapes::box(roof, {2.3f, 0, -0.3f}, {2.6f, 2.8f, 0.3f}, rgb(12, 10, 8));
    k.kind(47, {k.add(roof)});
  }
  // BOSS's armoured car (58): its ten parts' models come from the climax art (they
  // change as it is damaged); the kind holds the frame of each part and the spheres:
  // the hull's, the turret's and the two guns'.
  {
    // The order of parts is the one climaxModels() fills carParts in: hull 0, turret 1, guns 2 and
    // 3, wheels 4 to 9. The turret's 1.3 is the height of the undamaged hull and the wheels' 0.38
    // is their radius, so they stand on y 0. The guns' spheres at z -0.9 are halfway along the
    // barrels.
    KindParts& c = k.kind(58, std::vector<int>(10, empty));
    c.offsets = {{0, 0, 0},          {0, 1.3f, 0.2f},     {-0.55f, 0.28f, -0.5f}, {0.55f, 0.28f, -0.5f},
                 {-1.35f, 0.38f, -1.6f}, {1.35f, 0.38f, -1.6f}, {-1.35f, 0.38f, 0},     {1.35f, 0.38f, 0},
                 {-1.35f, 0.38f, 1.6f},  {1.35f, 0.38f, 1.6f}};
    c.spheres = {sphere(1, 0, 0.3f, 0, 0.8f), sphere(0, 0, 0.8f, -1.3f, 1.2f), sphere(0, 0, 0.8f, 1.3f, 1.2f),
                 sphere(2, 0, 0, -0.9f, 0.45f), sphere(3, 0, 0, -0.9f, 0.45f)};
  }
  // SKAR's flying body (59): hull, rotor, the glowing core, the two launcher mounts; and
  // its wreck (60).
  {
    const int body = k.add(skarBody());
    const int rot = k.add(rotor(2.6f));
    const int core = k.box({-0.3f, -0.3f, -0.3f}, {0.3f, 0.3f, 0.3f}, rgb(31, 10, 2));
    const int mount = k.box({-0.15f, -0.15f, -0.4f}, {0.15f, 0.15f, 0.4f}, dark);
    KindParts& s = k.kind(59, {body, rot, core, mount, mount});
    s.offsets = {{0, 0, 0}, {0, 0.75f, 0}, {0, -0.1f, -1.0f}, {-1.6f, -0.3f, 0}, {1.6f, -0.3f, 0}};
    // Three spheres run from nose to tail and shrink with the body. The fourth belongs to the
    // rotor, but at 1.0 it covers only the middle of blades that reach 2.6.
    s.spheres = {sphere(0, 0, 0, -1.0f, 1.0f), sphere(0, 0, 0.2f, 1.0f, 0.9f), sphere(0, 0, 0.2f, 3.0f, 0.6f),
                 sphere(1, 0, 0, 0, 1.0f)};
    Model wreck;
    shapes::box(wreck, {-0.9f, -0.5f, -2.0f}, {0.9f, 0.3f, 1.4f}, rgb(5, 5, 6));
    shapes::box(wreck, {-0.2f, -0.1f, 1.4f}, {0.3f, 0.2f, 3.2f}, rgb(5, 5, 6));
    shapes::box(wreck, {-0.5f, 0.3f, -1.0f}, {0.4f, 0.5f, 0.2f}, rgb(24, 8, 2));
    k.kind(60, {k.add(wreck)});
  }
  return k.out;
}

}  // namespace

namespace {
// The static is made on the first call and lives until the program ends. The reference is not
// const because climaxModels() has to add to the pool; other callers get the const view below.
StageKinds& kindStore() {
  static StageKinds kinds = build();
  return kinds;
}
}  // namespace

const StageKinds& stage23Kinds() { return kindStore(); }

// The fields are indices into the pool of stage23Kinds(), not models. That pool grows on the first
// call here, so its size is not settled before then.
const ClimaxModels& climaxModels() {
  // The climax's models live in the same pool, behind the kinds'.
  static const ClimaxModels models = [] {
    ClimaxModels m{};
    StageKinds& k = kindStore();
    Maker mk;
    // The whole store is moved into the maker, so that new models take the indices after the last
    // existing one. Until it is moved back at the end the store must not be read, and every way
    // out of this block has to put it back.
    mk.out = std::move(k);
    const uint16_t armour = rgb(8, 11, 8);
    const int hull = mk.add(carHull(armour, false));
    Model turret;
    shapes::box(turret, {-0.75f, 0, -0.9f}, {0.75f, 0.55f, 0.9f}, rgb(10, 13, 10));
    shapes::panel(turret, -0.4f, 0.2f, 0.4f, 0.4f, -0.91f, rgb(4, 4, 4));
    const int turretModel = mk.add(turret);
    Model gun;
    shapes::box(gun, {-0.14f, -0.14f, -0.3f}, {0.14f, 0.14f, 0.3f}, rgb(6, 6, 6));
    shapes::prismZ(gun, {0, 0, 0}, 0.07f, -1.5f, -0.3f, 6, rgb(4, 4, 4));
    const int gunModel = mk.add(gun);
    Model wheel;
    shapes::prismX(wheel, {0, 0, 0}, 0.38f, -0.16f, 0.16f, 8, rgb(3, 3, 3));
    const int wheelModel = mk.add(wheel);
    m.carParts[0] = hull;
    m.carParts[1] = turretModel;
    m.carParts[2] = m.carParts[3] = gunModel;
    for (int i = 4; i < 10; ++i) m.carParts[i] = wheelModel;
    Model brokenTurret;
    // The footprint is the same as the whole turret's but the height drops from 0.55 to 0.25, with
    // a glowing lump on top, so it can replace the turret at the same offset.
    shapes::box(brokenTurret, {-0.75f, 0, -0.9f}, {0.75f, 0.25f, 0.9f}, rgb(5, 5, 4));
    shapes::box(brokenTurret, {-0.3f, 0.25f, -0.4f}, {0.5f, 0.4f, 0.3f}, rgb(20, 8, 2));
    m.carBrokenTurret = mk.add(brokenTurret);
    Model damaged;
    shapes::box(damaged, {-0.14f, -0.14f, -0.3f}, {0.14f, 0.14f, 0.3f}, rgb(10, 5, 3));
    // The barrel hangs 0.05 lower and ends at -1.0 instead of -1.5. The broken gun after it has no
    // barrel at all.
    shapes::prismZ(damaged, {0, -0.05f, 0}, 0.07f, -1.0f, -0.3f, 6, rgb(12, 6, 2));
    m.carDamagedGun = mk.add(damaged);
    m.carBrokenGun = mk.box({-0.14f, -0.14f, -0.3f}, {0.14f, 0.1f, 0.2f}, rgb(3, 3, 3));
    m.carHeavyHull = mk.add(carHull(rgb(5, 6, 5), true));
    m.carWreckHull = mk.add(carHull(rgb(3, 3, 3), true));
    Model pod;
    shapes::box(pod, {-0.1f, -0.1f, -0.25f}, {0.1f, 0.1f, 0.25f}, rgb(22, 22, 4));
    shapes::panel(pod, -0.06f, -0.06f, 0.06f, 0.06f, -0.26f, rgb(31, 6, 2));
    m.carWeapon = mk.add(pod);
    for (int i = 0; i < 4; ++i) {
      Model s;
      // The four sights grow in steps from 0.3 to 0.45, and the ring's inner edge is 0.8 of the
      // outer, so its line thickens with them.
      const float r = 0.3f + 0.05f * static_cast<float>(i);
      shapes::panel(s, -r, -0.02f, r, 0.02f, 0, rgb(31, 4, 4));
      shapes::panel(s, -0.02f, -r, 0.02f, r, 0, rgb(31, 4, 4));
      shapes::ring(s, r * 0.8f, r, 0, 8, rgb(31, 4, 4));
      m.aimSight[i] = mk.add(s);
    }
    for (int i = 0; i < 4; ++i) {
      Model l;
      // The front stays at z 0 and the box grows backward, from 0.1 to 0.4 long, which lets the
      // red face at -0.01 keep its place in all four.
      shapes::box(l, {-0.1f, -0.1f, 0}, {0.1f, 0.1f, 0.1f + 0.1f * static_cast<float>(i)}, rgb(14, 14, 6));
      shapes::panel(l, -0.06f, -0.06f, 0.06f, 0.06f, -0.01f, rgb(31, 10, 2));
      m.skarLaunchers[i] = mk.add(l);
    }
    Model base;
    // The same slab as kind 46's, made a second time; a change to one does not reach the other.
    shapes::box(base, {-3.2f, 0, -1.2f}, {3.2f, 0.3f, 1.2f}, rgb(12, 12, 12));
    m.structureBase = mk.add(base);
    for (int i = 0; i < kStructurePieceModels; ++i) {
      // Each piece is 0.1 taller and a little redder than the one before, from a height of 0.3 and
      // a red of 14. Red would pass 31, the highest value used for a channel here, at the tenth
      // piece.
      m.structurePieces[i] =
          mk.box({-0.25f, 0, -0.25f}, {0.25f, 0.3f + 0.1f * static_cast<float>(i), 0.25f}, rgb(14 + 2 * i, 13, 11));
    }
    // The boss scene: the sea, the tower whose roof the fights were on, two blocks
    // beside it, the harbour's pier and the far shore.
    Model sea;
    shapes::floorPanel(sea, -400.0f, -200.0f, 400.0f, 500.0f, 0, rgb(2, 4, 10));
    m.backdrop[0] = mk.add(sea);
    // Nine rows by three columns with the diagonal left dark gives 21 lit windows, all on the side
    // toward the origin.
    m.backdrop[1] = mk.add(building({-12.0f, 0, 22.0f}, {12.0f, 88.0f, 46.0f}, rgb(6, 7, 10), rgb(28, 24, 10), 9, 3));
    m.backdrop[2] = mk.add(building({-70.0f, 0, 60.0f}, {-40.0f, 60.0f, 90.0f}, rgb(5, 6, 8), rgb(26, 22, 10), 5, 3));
    m.backdrop[3] = mk.add(building({30.0f, 0, 70.0f}, {58.0f, 46.0f, 96.0f}, rgb(7, 6, 6), rgb(24, 26, 29), 4, 3));
    Model pier;
    shapes::box(pier, {-80.0f, 0, -20.0f}, {80.0f, 1.2f, -10.0f}, rgb(8, 7, 6));
    m.backdrop[4] = mk.add(pier);
    Model shore;
    shapes::box(shore, {-400.0f, 0, 300.0f}, {400.0f, 12.0f, 320.0f}, rgb(3, 3, 6));
    m.backdrop[5] = mk.add(shore);
    // Without this the kinds and every model would be lost with the maker.
    k = std::move(mk.out);
    return m;
  }();
  return models;
}

}  // namespace content::lorvantis
