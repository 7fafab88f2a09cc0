// The fighters' models and image packs.
#include "content/arena/fighter_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "content/arena/fighter_art_parts.h"
#include "content/arena/fighter_looks.h"
#include "content/arena/tables.h"

namespace content::arena {

namespace art {

// --- Vectors in the body's directions ----------------------------------------------------------

V operator+(V a, V b) { return {a.l + b.l, a.u + b.u, a.f + b.f}; }
V operator-(V a, V b) { return {a.l - b.l, a.u - b.u, a.f - b.f}; }
V operator*(V a, double k) { return {a.l * k, a.u * k, a.f * k}; }
double dot(V a, V b) { return a.l * b.l + a.u * b.u + a.f * b.f; }
// (left, up, front) is right-handed: left = up x front.
V cross(V a, V b) { return {a.u * b.f - a.f * b.u, a.f * b.l - a.l * b.f, a.l * b.u - a.u * b.l}; }
double length(V a) { return std::sqrt(dot(a, a)); }
V unit(V a) {
  const double n = length(a);
  return n > 1e-12 ? a * (1.0 / n) : V{0, 0, 0};
}
V lerp(V a, V b, double t) { return a + (b - a) * t; }

// --- Solids ------------------------------------------------------------------------------------

namespace {

V ringPoint(int axis, const Section& s, int sides, int i) {
  double x = 0, y = 0;
  if (sides == 4) {
    static const int sx[4] = {1, 1, -1, -1}, sy[4] = {-1, 1, 1, -1};
    x = sx[i] * s.h1;
    y = sy[i] * s.h2;
  } else {
    const double k1 = s.h1 * (1.0 - s.chamfer), k2 = s.h2 * (1.0 - s.chamfer);
    const double px[8] = {s.h1, s.h1, k1, -k1, -s.h1, -s.h1, -k1, k1};
    const double py[8] = {-k2, k2, s.h2, s.h2, k2, -k2, -s.h2, -s.h2};
    x = px[i];
    y = py[i];
  }
  if (axis == kAlongUp) return {s.c1 + x, s.t, s.c2 + y};
  return {s.c1 + x, s.c2 + y, s.t};
}

}  // namespace

void Part::finishSolid(size_t firstVertex, size_t firstFace) {
  V centre{0, 0, 0};
  for (size_t v = firstVertex; v < verts.size(); ++v) centre = centre + verts[v];
  centre = centre * (1.0 / static_cast<double>(verts.size() - firstVertex));
  for (size_t k = firstFace; k < faces.size(); ++k) {
    Face& f = faces[k];
    const V a = verts[static_cast<size_t>(f.v[0])], b = verts[static_cast<size_t>(f.v[1])];
    const V c = verts[static_cast<size_t>(f.v[2])], d = verts[static_cast<size_t>(f.v[3])];
    V n = f.tri ? cross(b - a, c - a) : cross(c - a, d - b);
    const V mid = f.tri ? (a + b + c) * (1.0 / 3.0) : (a + b + c + d) * 0.25;
    if (dot(n, mid - centre) < 0) n = n * -1.0;
    f.n = unit(n);
  }
  vn.resize(verts.size(), V{0, 0, 0});
  for (size_t k = firstFace; k < faces.size(); ++k) {
    const Face& f = faces[k];
    for (int i = 0; i < (f.tri ? 3 : 4); ++i) vn[static_cast<size_t>(f.v[i])] = vn[static_cast<size_t>(f.v[i])] + f.n;
  }
  for (size_t v = firstVertex; v < verts.size(); ++v) vn[v] = unit(vn[v]);
}

void Part::prism(int axis, const std::vector<Section>& sections, int sides, bool capLow, bool capHigh) {
  const size_t v0 = verts.size(), f0 = faces.size();
  for (const Section& s : sections) {
    for (int i = 0; i < sides; ++i) verts.push_back(ringPoint(axis, s, sides, i));
  }
  auto at = [&](size_t ring, int i) { return static_cast<int>(v0 + ring * static_cast<size_t>(sides) + static_cast<size_t>((i + sides) % sides)); };
  for (size_t r = 0; r + 1 < sections.size(); ++r) {
    for (int i = 0; i < sides; ++i) faces.push_back({{at(r, i), at(r, i + 1), at(r + 1, i + 1), at(r + 1, i)}, false});
  }
  auto cap = [&](size_t ring) {
    if (sides == 4) {
      faces.push_back({{at(ring, 0), at(ring, 1), at(ring, 2), at(ring, 3)}, false});
    } else {
      faces.push_back({{at(ring, 0), at(ring, 1), at(ring, 2), at(ring, 7)}, false});
      faces.push_back({{at(ring, 7), at(ring, 2), at(ring, 3), at(ring, 6)}, false});
      faces.push_back({{at(ring, 6), at(ring, 3), at(ring, 4), at(ring, 5)}, false});
    }
  };
  if (capLow) cap(0);
  if (capHigh) cap(sections.size() - 1);
  finishSolid(v0, f0);
}

void Part::box(V lo, V hi) {
  const V c = (lo + hi) * 0.5, h = (hi - lo) * 0.5;
  prism(kAlongUp, {{lo.u, c.l, c.f, h.l, h.f}, {hi.u, c.l, c.f, h.l, h.f}}, 4);
}

void Part::spike(V base, V tip, double half) {
  const size_t v0 = verts.size(), f0 = faces.size();
  const V axis = unit(tip - base);
  V side = unit(cross(axis, V{0, 0, 1}));
  if (length(cross(axis, V{0, 0, 1})) < 0.3) side = unit(cross(axis, V{0, 1, 0}));
  const V other = unit(cross(axis, side));
  for (int i = 0; i < 4; ++i) {
    const double a = (i * 2 + 1) * 0.7853981633974483;
    verts.push_back(base + side * (std::cos(a) * half) + other * (std::sin(a) * half));
  }
  verts.push_back(tip);
  const int t = static_cast<int>(v0 + 4);
  for (int i = 0; i < 4; ++i) {
    const int a = static_cast<int>(v0) + i, b = static_cast<int>(v0) + (i + 1) % 4;
    faces.push_back({{a, b, t, t}, true});
  }
  finishSolid(v0, f0);
}

Part mirrored(const Part& p) {
  Part m = p;
  for (V& v : m.verts) v.l = -v.l;
  for (V& v : m.vn) v.l = -v.l;
  for (Face& f : m.faces) f.n.l = -f.n.l;
  m.mirrorOfSource = true;
  return m;
}

// --- Turning into the joint's frame --------------------------------------------------------------

Vec3 toLocal(Frame frame, V v) {
  switch (frame) {
    case Frame::kRoot: return {static_cast<float>(v.l), static_cast<float>(-v.f), static_cast<float>(v.u)};
    case Frame::kChest: return {static_cast<float>(v.u), static_cast<float>(-v.f), static_cast<float>(-v.l)};
    case Frame::kHead: return {static_cast<float>(v.u), static_cast<float>(-v.l), static_cast<float>(v.f)};
    case Frame::kArm: return {static_cast<float>(-v.u), static_cast<float>(v.f), static_cast<float>(-v.l)};
    case Frame::kLeg: return {static_cast<float>(-v.u), static_cast<float>(-v.f), static_cast<float>(v.l)};
    default: return {static_cast<float>(v.l), static_cast<float>(v.u), static_cast<float>(v.f)};
  }
}

// --- Faces laid out on images ----------------------------------------------------------------------

namespace {

// The corners of a face in image order: top left, top right, bottom right,
// bottom left as seen from outside, the image's top towards the body's up (or,
// for a face looking up or down, towards the front). A triangle: its base's
// left and right corners, then its tip.
std::array<int, 4> imageOrder(const Part& p, const Face& f) {
  const V n = f.n;
  V up{0, 1, 0};
  V u = up - n * dot(up, n);
  if (length(u) < 0.35) {
    const V front{0, 0, 1};
    u = front - n * dot(front, n);
  }
  u = unit(u);
  const V r = unit(cross(u, n));
  const int count = f.tri ? 3 : 4;
  V centre{0, 0, 0};
  for (int i = 0; i < count; ++i) centre = centre + p.verts[static_cast<size_t>(f.v[i])];
  centre = centre * (1.0 / count);
  struct Corner {
    int v;
    double x, y, angle;
  };
  std::vector<Corner> c;
  for (int i = 0; i < count; ++i) {
    const V d = p.verts[static_cast<size_t>(f.v[i])] - centre;
    c.push_back({f.v[i], dot(r, d), dot(u, d), std::atan2(dot(u, d), dot(r, d))});
  }
  if (f.tri) {
    std::sort(c.begin(), c.end(), [](const Corner& a, const Corner& b) { return a.y < b.y; });
    // The highest corner is the tip when it points up; otherwise the lowest.
    const bool tipUp = c[2].y - c[1].y > c[1].y - c[0].y;
    const Corner tip = tipUp ? c[2] : c[0];
    Corner a = tipUp ? c[0] : c[1], b = tipUp ? c[1] : c[2];
    if (a.x > b.x) std::swap(a, b);
    return {a.v, b.v, tip.v, tip.v};
  }
  std::sort(c.begin(), c.end(), [](const Corner& a, const Corner& b) { return a.angle > b.angle; });
  // Start at the corner nearest to the upper left (135 degrees).
  int start = 0;
  double best = 1e9;
  for (int i = 0; i < 4; ++i) {
    double d = std::fabs(std::remainder(c[static_cast<size_t>(i)].angle - 2.356194490192345, 6.283185307179586));
    if (d < best) {
      best = d;
      start = i;
    }
  }
  std::array<int, 4> out{};
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = c[static_cast<size_t>((start + i) % 4)].v;
  return out;
}

int powerOfTwo(double texels, int most) {
  int p = 4;
  while (p * 2 <= most && p * 2 <= texels * 1.45) p *= 2;
  return p;
}

// Ordered dither offsets, 2 x 2.
double dither(int x, int y) {
  static const double d[2][2] = {{-0.15, 0.05}, {0.15, -0.05}};
  return d[y & 1][x & 1];
}

constexpr double kLightUp = 0.72, kLightFront = 0.69;

uint8_t inkIndex(const Ink& ink, V normal, int x, int y) {
  if (ink.colour) return static_cast<uint8_t>(ink.colour);
  const double light = 2.85 + 2.25 * (normal.u * kLightUp + normal.f * kLightFront) + ink.shade;
  const int shade = std::clamp(static_cast<int>(std::floor(light + 0.5 + dither(x, y))), ink.least, 5);
  int index = ink.ramp * kLookShades + shade;
  if (index <= 0) index = 1;
  return static_cast<uint8_t>(index);
}

}  // namespace

IndexImage paintFace(const Part& p, const std::array<int, 4>& order, bool tri, V faceNormal, double scale, bool measureOnly) {
  const V c0 = p.verts[static_cast<size_t>(order[0])], c1 = p.verts[static_cast<size_t>(order[1])];
  const V c2 = p.verts[static_cast<size_t>(order[2])], c3 = p.verts[static_cast<size_t>(order[3])];
  const V n0 = p.vn[static_cast<size_t>(order[0])], n1 = p.vn[static_cast<size_t>(order[1])];
  const V n2 = p.vn[static_cast<size_t>(order[2])], n3 = p.vn[static_cast<size_t>(order[3])];
  const double across = (length(c1 - c0) + length(c2 - c3)) * 0.5;
  const double down = (length(c3 - c0) + length(c2 - c1)) * 0.5;
  IndexImage im;
  im.width = powerOfTwo(across * p.density * scale, p.mostTexels);
  im.height = powerOfTwo(down * p.density * scale * (tri ? 0.8 : 1.0), p.mostTexels);
  if (measureOnly) return im;
  im.pixels.assign(static_cast<size_t>(im.width * im.height), 1);
  for (int y = 0; y < im.height; ++y) {
    const double t = (y + 0.5) / im.height;
    for (int x = 0; x < im.width; ++x) {
      const double s = (x + 0.5) / im.width;
      const V pos = lerp(lerp(c0, c1, s), lerp(c3, c2, s), t);
      const V nrm = unit(lerp(lerp(n0, n1, s), lerp(n3, n2, s), t) * (1.0 - p.flatness) + faceNormal * p.flatness);
      const Ink ink = p.paint ? p.paint(Spot{pos, faceNormal, nrm, s, t}) : Ink{};
      im.pixels[static_cast<size_t>(y * im.width + x)] = inkIndex(ink, nrm, x, y);
    }
  }
  return im;
}

}  // namespace art

namespace {

using namespace art;

// --- A fighter's models and images -----------------------------------------------------------------

struct LaidFace {
  std::array<int, 4> order;  // vertex indices in image order
  int image;                 // index into the build's images
};

struct PlacedPart {
  uint32_t offset;
  Part part;
  std::vector<LaidFace> laid;
};

struct Build {
  std::map<std::vector<uint8_t>, int> painted;  // an image's size and texels: its index
  int character = 0, variant = 0;
  double scale = 1.0;        // of the parts' texel densities, to keep the pack in its buffer
  bool measureOnly = false;  // sizes the images without painting them
  int pixels = 0;
  std::vector<IndexImage> images;  // the Pravo images, the shared ones first
  std::vector<int> dominant;       // per image: the ramp covering most of it
  std::vector<int> tex1;           // per image: its image in the Original pack, or -1 (a flat face)
  std::vector<IndexImage> tex1Images;
  std::vector<PlacedPart> models;  // the model file's
  std::vector<PlacedPart> sroBare;  // SRO's built-in bare head
};

int vertexMirror(const Part& p, int v) {
  const V m{-p.verts[static_cast<size_t>(v)].l, p.verts[static_cast<size_t>(v)].u, p.verts[static_cast<size_t>(v)].f};
  for (size_t k = 0; k < p.verts.size(); ++k) {
    if (length(p.verts[k] - m) < 1e-6) return static_cast<int>(k);
  }
  return -1;
}

// Lays every face of a part out on an image of its own; a face whose mirror
// image across the body's middle was laid out before shares that face's image.
// A part made as the mirror of another shares all of that part's images.
std::vector<LaidFace> layOut(Build& b, const Part& p, const std::vector<LaidFace>* source) {
  std::vector<LaidFace> laid(p.faces.size());
  if (source) {
    for (size_t k = 0; k < p.faces.size(); ++k) laid[k] = (*source)[k];
    return laid;
  }
  std::vector<int> mirror(p.verts.size());
  for (size_t v = 0; v < p.verts.size(); ++v) mirror[v] = vertexMirror(p, static_cast<int>(v));
  auto key = [](std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  std::map<std::vector<int>, size_t> done;
  for (size_t k = 0; k < p.faces.size(); ++k) {
    const Face& f = p.faces[k];
    const int count = f.tri ? 3 : 4;
    std::vector<int> own(f.v, f.v + count), mirrored;
    bool hasMirror = true;
    for (int v : own) {
      if (mirror[static_cast<size_t>(v)] < 0) hasMirror = false;
      mirrored.push_back(mirror[static_cast<size_t>(v)]);
    }
    if (hasMirror && key(mirrored) != key(own)) {
      auto it = done.find(key(mirrored));
      if (it != done.end()) {
        const LaidFace& m = laid[it->second];
        LaidFace l{};
        for (int i = 0; i < 4; ++i) l.order[static_cast<size_t>(i)] = mirror[static_cast<size_t>(m.order[static_cast<size_t>(i)])];
        l.image = m.image;
        laid[k] = l;
        done[key(own)] = k;
        continue;
      }
    }
    LaidFace l{};
    l.order = imageOrder(p, f);
    if (p.sharedImage >= 0) {
      l.image = p.sharedImage;
    } else {
      IndexImage im = paintFace(p, l.order, f.tri, f.n, b.scale, b.measureOnly);
      const bool counted = p.repeats == Part::Repeats::kNothing || (p.repeats == Part::Repeats::kAllButItsFront && f.n.f > 0.3);
      if (b.measureOnly) {
        if (counted) b.pixels += im.width * im.height;
        l.image = 0;
      } else {
        std::vector<uint8_t> signature = im.pixels;
        signature.push_back(static_cast<uint8_t>(im.width));
        signature.push_back(static_cast<uint8_t>(im.height));
        auto found = b.painted.find(signature);
        if (found != b.painted.end()) {
          l.image = found->second;
        } else {
          l.image = static_cast<int>(b.images.size());
          b.painted.emplace(std::move(signature), l.image);
          b.pixels += im.width * im.height;
          b.images.push_back(std::move(im));
        }
      }
    }
    laid[k] = l;
    done[key(own)] = k;
  }
  return laid;
}

// The ramp that covers most of an image; the share of its pixels in other
// colours.
void classify(const IndexImage& im, int* ramp, double* other) {
  int count[16] = {};
  int fixed = 0;
  for (uint8_t px : im.pixels) {
    if (px >= kLookRamps * kLookShades) {
      ++fixed;
    } else {
      ++count[px / kLookShades];
    }
  }
  int best = 0;
  for (int r = 1; r < kLookRamps; ++r) {
    if (count[r] > count[best]) best = r;
  }
  *ramp = best;
  *other = 1.0 - static_cast<double>(count[best]) / static_cast<double>(std::max<size_t>(1, im.pixels.size()));
}

// The Original set's faces: the images with more than their ramp on them keep
// those texels (their ramp's texels cleared to show the shaded colour).
void makeOriginalImages(Build& b) {
  b.dominant.assign(b.images.size(), 0);
  b.tex1.assign(b.images.size(), -1);
  for (size_t i = 0; i < b.images.size(); ++i) {
    int ramp = 0;
    double other = 0;
    classify(b.images[i], &ramp, &other);
    b.dominant[i] = ramp;
    if (i < static_cast<size_t>(kSharedPackImages) || other < 0.04) continue;
    IndexImage im = b.images[i];
    for (uint8_t& px : im.pixels) {
      if (px < kLookRamps * kLookShades && px / kLookShades == ramp) px = 0;
    }
    b.tex1[i] = static_cast<int>(b.tex1Images.size());
    b.tex1Images.push_back(std::move(im));
  }
}

FloatModel encode(const Build& b, const Part& p, const std::vector<LaidFace>& laid, int set) {
  FloatModel m;
  for (const V& v : p.verts) {
    const Vec3 l = toLocal(p.frame, v);
    m.vertices.push_back({l.x * 65536.0f, l.y * 65536.0f, l.z * 65536.0f});
  }
  for (size_t k = 0; k < p.faces.size(); ++k) {
    const Face& f = p.faces[k];
    const LaidFace& l = laid[k];
    ModelFace face{};
    const Vec3 n = toLocal(p.frame, f.n * -1.0);  // into the solid
    face.normal = {n.x * 65536.0f, n.y * 65536.0f, n.z * 65536.0f};
    const int image = l.image;
    int ramp = p.flatRamp >= 0 ? p.flatRamp : b.dominant.empty() ? 0 : b.dominant[static_cast<size_t>(image)];
    face.d = static_cast<uint32_t>(ramp) | (f.tri ? 0x100u : 0u);
    if (set == 0) {
      face.e = 2u | (static_cast<uint32_t>(200 + image) << 16);
    } else if (p.flatRamp < 0 && b.tex1[static_cast<size_t>(image)] >= 0) {
      // The backed routine takes the corners turned top to bottom: mode 2 turns them back.
      face.e = 2u | (2u << 8) | (static_cast<uint32_t>(200 + b.tex1[static_cast<size_t>(image)]) << 16);
    } else {
      face.e = 1u;
    }
    for (int i = 0; i < 4; ++i) face.index[i] = static_cast<uint8_t>(l.order[static_cast<size_t>(i)]);
    m.faces.push_back(face);
  }
  return m;
}

// The rooms of the model file's places: up to the next place.
uint32_t roomOf(uint32_t offset) {
  uint32_t next = kModelFileBytes;
  auto nearer = [&](uint32_t o) {
    if (o > offset && o < next) next = o;
  };
  for (uint32_t o : kJointModelOffsets) nearer(o);
  for (uint32_t o : kHeadModelOffsets) nearer(o);
  nearer(kShoutHeadOffset);
  for (uint32_t o : kSroBareOffsets) nearer(o);
  return next - offset;
}

// The pixels of a pack's images: the images' bytes (three a pixel) and their
// headers must fit the player's texture buffer (0x20000 bytes), and the
// characters made from them the player's room of sprite memory.
constexpr int kPackPixels = 36000;

std::unique_ptr<Build> makeBuild(int character, int variant, double scale, bool measureOnly) {
  auto b = std::make_unique<Build>();
  b->character = character;
  b->variant = variant;
  b->scale = scale;
  b->measureOnly = measureOnly;
  const Body body = bodyOf(character, variant);
  // The shared images first, in every pack's first places.
  for (int k = 0; k < kSharedPackImages; ++k) {
    b->images.push_back(paintSharedImage(body, k));
    b->pixels += b->images.back().width * b->images.back().height;
  }
  // The parts of the file, then their mirror twins.
  std::map<int, size_t> bySource;
  for (BodyPart& bp : bodyParts(body)) {
    PlacedPart placed{bp.offset, std::move(bp.part), {}};
    const std::vector<LaidFace>* source = nullptr;
    if (bp.mirrorOf >= 0) source = &b->models[bySource.at(bp.mirrorOf)].laid;
    placed.laid = layOut(*b, placed.part, source);
    bySource[bp.id] = b->models.size();
    b->models.push_back(std::move(placed));
  }
  if (character == 1) {
    for (BodyPart& bp : sroBareParts(body)) {
      PlacedPart placed{0, std::move(bp.part), {}};
      placed.laid = layOut(*b, placed.part, nullptr);
      b->sroBare.push_back(std::move(placed));
    }
  }
  if (!measureOnly) makeOriginalImages(*b);
  return b;
}

// The build at the largest texel density whose pack fits (the same for both
// colour variants: their images have one layout).
std::unique_ptr<Build> makeBuild(int character, int variant) {
  double scale = 1.0;
  while (scale > 0.2 && makeBuild(character, 0, scale, true)->pixels > kPackPixels) scale *= 0.95;
  return makeBuild(character, variant, scale, false);
}

const Build& buildOf(int character, int variant) {
  static std::map<int, std::unique_ptr<Build>> cache;
  const int key = character * 2 + (variant ? 1 : 0);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, makeBuild(character, variant)).first;
  return *it->second;
}

int characterOfSlot(int slot) { return slot % kCharacterCount; }
int variantOfSlot(int slot) { return slot / kCharacterCount; }

}  // namespace

std::array<uint32_t, 64> fighterPackPalette(int character, int variant) {
  std::array<uint32_t, 64> p{};
  for (int i = 0; i < 64; ++i) p[static_cast<size_t>(i)] = lookColour(character, variant, i);
  return p;
}

Bytes makeFighterModelFile(int set, int slot) {
  const int character = characterOfSlot(slot);
  // The boss has one model file (its first colour's), drawn in either set.
  const int variant = character == kBossCharacter ? 0 : variantOfSlot(slot);
  if (character == kBossCharacter) set = 0;
  const Build& b = buildOf(character, variant);
  std::vector<PlacedModel> placed;
  for (const PlacedPart& p : b.models) {
    Bytes image = encodeFloatModel(encode(b, p.part, p.laid, set));
    if (p.part.verts.size() > 256 || image.size() > roomOf(p.offset)) return {};
    placed.push_back({p.offset, std::move(image)});
  }
  return writeModelFile(placed, kModelFileBytes);
}

Bytes makeFighterTexturePack(int set, int slot) {
  const int character = characterOfSlot(slot);
  const int variant = variantOfSlot(slot);
  if (character == kBossCharacter) set = 0;
  const Build& b = buildOf(character, variant);
  const std::array<uint32_t, 64> palette = fighterPackPalette(character, variant);
  return writeImagePack(set ? b.tex1Images : b.images, palette.data(), slot % 3);
}

PackStats fighterPackStats(int set, int slot) {
  const int character = characterOfSlot(slot);
  if (character == kBossCharacter) set = 0;
  const Build& b = buildOf(character, variantOfSlot(slot));
  PackStats s;
  for (const IndexImage& im : set ? b.tex1Images : b.images) {
    ++s.images;
    s.pixels += im.width * im.height;
  }
  return s;
}

FloatModel chainSegmentModel(int set, int variant, int kind) {
  (void)variant;
  Part p = sharedPart(kind == 0 ? kSharedHair : kSharedFlap);
  Build none;
  none.dominant.assign(kSharedPackImages, 0);
  none.tex1.assign(kSharedPackImages, -1);
  return encode(none, p, layOut(none, p, nullptr), set);
}

FloatModel headPieceModel(int set, int variant) {
  (void)variant;
  Part p = sharedPart(kSharedCap);
  Build none;
  none.dominant.assign(kSharedPackImages, 0);
  none.tex1.assign(kSharedPackImages, -1);
  return encode(none, p, layOut(none, p, nullptr), set);
}

FloatModel sroBareHeadModel(int set, int variant, int k) {
  const Build& b = buildOf(1, variant);
  const PlacedPart& p = b.sroBare[static_cast<size_t>(std::clamp(k, 0, static_cast<int>(b.sroBare.size()) - 1))];
  return encode(b, p.part, p.laid, set);
}

}  // namespace content::arena
