// What every flip leaves behind: a count, a hash of the picture and palette, a
// log line, and for the flips PLAT_CAPTURE names ("folder:1,5,10-20") a PNG file.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ddraw/flips.h"
#include "platform/ddraw/internal.h"
#include "platform/ddraw/testing.h"
#include "platform/win/runtime.h"

namespace plat::ddraw {

namespace {

// Counts each flip, looks the number up in a parsed capture plan, and hashes the picture only when
// the log or a capture needs it; a wanted flip is then converted to 32-bit RGB and written through
// libpng. The counter, last hash, hash list and plan are shared, without a lock here, by the
// recording path and the testing functions that read or reset them. The plan is parsed on demand
// from the runtime settings, so nothing has to be called before the first flip.
uint64_t g_flips = 0;
uint64_t g_lastHash = 0;
std::vector<uint64_t> g_hashes;
// At 1,048,576 entries the list stops growing while the counter and the last hash go on, so its
// length is not a flip count.
constexpr size_t kMaxHashes = 1u << 20;

// An empty or malformed setting leaves valid false, and wanted() then ignores the ranges, which a
// failed parse may have partly filled. Both ends of a range are included.
struct CapturePlan {
  std::string setting;  // the PLAT_CAPTURE text it was parsed from
  bool valid = false;
  std::string folder;
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
};
CapturePlan g_plan;
std::vector<uint32_t> g_rgb;  // conversion buffer of the capture

// Splits at the last colon, so a folder may contain colons: "a:b:3,7-9" gives folder "a:b" and the
// ranges (3,3) and (7,9). On failure the folder and earlier ranges may already be stored, so go by
// the result.
bool parsePlan(const std::string& text, CapturePlan* plan, std::string* error) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    *error = "expected folder:flips, e.g. captures:1,5,10-20";
    return false;
  }
  plan->folder = text.substr(0, colon);
  std::string list = text.substr(colon + 1);
  size_t pos = 0;
  // Empty items are skipped. For "1," the second pass starts at pos 2, equal to the size, finds an
  // empty last item and breaks; an empty list does the same on its first pass and ends as "no flip
  // numbers".
  while (pos <= list.size()) {
    size_t end = list.find(',', pos);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(pos, end - pos);
    pos = end + 1;
    if (item.empty()) {
      if (end == list.size()) break;
      continue;
    }
    char* rest = nullptr;
    unsigned long long first = std::strtoull(item.c_str(), &rest, 10);
    unsigned long long last = first;
    if (rest == item.c_str()) {
      *error = "bad flip number '" + item + "'";
      return false;
    }
    if (*rest == '-') {
      const char* second = rest + 1;
      last = std::strtoull(second, &rest, 10);
      if (rest == second) {
        *error = "bad flip range '" + item + "'";
        return false;
      }
    }
    // Flips are numbered from 1, so 0 is refused, as are trailing text ("5x") and a backward range
    // ("9-3").
    if (*rest != '\0' || first == 0 || last < first) {
      *error = "bad flip range '" + item + "'";
      return false;
    }
    plan->ranges.emplace_back(first, last);
  }
  if (plan->ranges.empty()) {
    *error = "no flip numbers";
    return false;
  }
  return true;
}

// Parses again only when the setting's text changes. The text is stored before parsing, so a bad
// setting prints its error once and not at every flip.
const CapturePlan& plan() {
  const std::string& setting = plat::settings().capture;
  if (setting != g_plan.setting) {
    g_plan = CapturePlan();
    g_plan.setting = setting;
    if (!setting.empty()) {
      std::string error;
      g_plan.valid = parsePlan(setting, &g_plan, &error);
      if (!g_plan.valid) std::fprintf(stderr, "platform: PLAT_CAPTURE %s: %s\n", setting.c_str(), error.c_str());
    }
  }
  return g_plan;
}

bool wanted(const CapturePlan& p, uint64_t flip) {
  if (!p.valid) return false;
  for (const auto& [first, last] : p.ranges) {
    if (flip >= first && flip <= last) return true;
  }
  return false;
}

// Makes each level in turn: "captures/run" makes "captures", then "captures/run". The empty part
// before a leading slash is skipped, and a level that already exists is no failure.
bool makeFolder(const std::string& folder) {
  std::string partial;
  for (size_t i = 0; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') {
      partial = folder.substr(0, i);
      if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

namespace detail {

void recordFlip(const backend::Picture& picture) {
  // Counting comes first, so the first flip is n=1, as the plan numbers them and as
  // nextFlipRecorded expects with its g_flips + 1.
  ++g_flips;
  const CapturePlan& p = plan();
  const bool capture = wanted(p, g_flips);
  // Hashing reads every byte of the frame: only a flip the event log or a
  // capture records is hashed.
  if (plat::logging() || capture) {
    g_lastHash = testing::hashPicture(picture);
    if (g_hashes.size() < kMaxHashes) g_hashes.push_back(g_lastHash);
    plat::logf("flip", "n=%llu w=%d h=%d bpp=%d hash=%016llx", static_cast<unsigned long long>(g_flips),
               picture.width, picture.height, picture.bpp, static_cast<unsigned long long>(g_lastHash));
  }
  if (!capture) return;
  char name[64];
  // Six digits are a minimum: flip 12 becomes "/flip-000012.png", and longer numbers simply grow.
  std::snprintf(name, sizeof name, "/flip-%06llu.png", static_cast<unsigned long long>(g_flips));
  std::string path = p.folder + name;
  g_rgb.resize(size_t(picture.width) * size_t(picture.height));
  // A pitch of exactly width * 4 packs the rows without gaps, which is how writePng indexes them.
  backend::toXrgb8888(picture, g_rgb.data(), picture.width * 4);
  if (!makeFolder(p.folder) || !testing::writePng(path, picture.width, picture.height, g_rgb)) {
    std::fprintf(stderr, "platform: cannot write the capture %s\n", path.c_str());
    plat::logf("capture", "failed path=%s", plat::quoted(path).c_str());
    return;
  }
  plat::logf("capture", "n=%llu path=%s", static_cast<unsigned long long>(g_flips), plat::quoted(path).c_str());
}

// Dropping the plan also makes the next plan() parse the setting afresh.
void resetFlips() {
  g_flips = 0;
  g_lastHash = 0;
  g_hashes.clear();
  g_plan = CapturePlan();
}

}  // namespace detail

void recordFlip(const backend::Picture& picture) { detail::recordFlip(picture); }

// Must test the same conditions as recordFlip, or a caller could leave out a picture that is then
// read.
bool nextFlipRecorded() { return plat::logging() || wanted(plan(), g_flips + 1); }

namespace testing {

bool parseCaptureSetting(const std::string& text, std::string* folder,
                         std::vector<std::pair<uint64_t, uint64_t>>* ranges, std::string* error) {
  CapturePlan p;
  const bool ok = parsePlan(text, &p, error);
  *folder = p.folder;
  *ranges = p.ranges;
  return ok;
}

void reset() {
  detail::releaseEverything();
  detail::resetFlips();
}

uint64_t flipCount() { return g_flips; }
uint64_t lastFlipHash() { return g_lastHash; }
const std::vector<uint64_t>& flipHashes() { return g_hashes; }

uint64_t hashPicture(const backend::Picture& picture) {
  // Four lanes of 32-bit FNV-1a over 32-bit words: the visible bytes of each row
  // are taken 16 at a time, word k of each 16 into lane k (a row's last bytes one
  // at a time, into the lanes in turn), so four multiplications run side by side
  // where one byte at a time made one chain of 64-bit ones. Each lane keeps the
  // order of what it took. Then a 64-bit FNV-1a over the four lanes, the picture's
  // size and, for 8 bits, the red, green and blue of the 256 palette entries.
  constexpr uint32_t kPrime32 = 16777619u;
  uint32_t lane[4] = {0x811C9DC5u, 0x050C5D1Fu, 0x1B873593u, 0xCC9E2D51u};
  // Pitch padding is left out, so the same picture hashes alike at any pitch.
  const size_t rowBytes = size_t(picture.width) * size_t(picture.bpp / 8);
  for (int y = 0; y < picture.height && picture.pixels; ++y) {
    const uint8_t* p = picture.pixels + ptrdiff_t(y) * picture.pitch;
    size_t i = 0;
    for (; i + 16 <= rowBytes; i += 16) {
      uint32_t w[4];
      std::memcpy(w, p + i, sizeof w);
      for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ w[k]) * kPrime32;
    }
    // A row of 20 bytes is one block of 16, then its last 4 bytes go to lanes 0 to 3; k starts at
    // 0 again on each row.
    for (int k = 0; i < rowBytes; ++i, k = (k + 1) & 3) lane[k] = (lane[k] ^ p[i]) * kPrime32;
  }
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 0x100000001B3ull;
    }
  };
  const uint32_t size[3] = {uint32_t(picture.width), uint32_t(picture.height), uint32_t(picture.bpp)};
  mix(reinterpret_cast<const uint8_t*>(lane), sizeof lane);
  mix(reinterpret_cast<const uint8_t*>(size), sizeof size);
  if (picture.bpp == 8 && picture.palette) {
    // The fourth byte of an entry is skipped, so palettes differing only there hash alike.
    for (int i = 0; i < 256; ++i) mix(picture.palette + 4 * i, 3);
  }
  return h;
}

bool shown(Shown* out) {
  backend::Picture p;
  if (!detail::shownPicture(&p)) return false;
  out->width = p.width;
  out->height = p.height;
  out->bpp = p.bpp;
  size_t rowBytes = size_t(p.width) * size_t(p.bpp / 8);
  out->bytes.resize(rowBytes * size_t(p.height));
  for (int y = 0; y < p.height; ++y) std::memcpy(out->bytes.data() + rowBytes * y, p.pixels + ptrdiff_t(y) * p.pitch, rowBytes);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = p.palette + 4 * i;
    out->palette[i] = PALETTEENTRY{e[0], e[1], e[2], e[3]};
  }
  out->rgb.resize(size_t(p.width) * size_t(p.height));
  backend::toXrgb8888(p, out->rgb.data(), p.width * 4);
  out->hash = hashPicture(p);
  return true;
}

// Rounding up: 5 becomes (5 + 3) & ~3 = 8, 4 stays 4, and a negative value becomes 0.
void setPitchPadding(int bytes) { detail::g_pitchPadding = bytes < 0 ? 0 : (bytes + 3) & ~3; }

void setModeAvailable(int width, int height, int bpp, bool available) {
  detail::setModeAvailable(width, height, bpp, available);
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Built before setjmp: a libpng error jumps back there, and a vector made after that point would
  // not be destroyed properly.
  std::vector<uint8_t> row(size_t(width) * 3);
  bool ok = false;
  // On a libpng error setjmp returns a second time with a non-zero value, so the body is skipped
  // and the cleanup below runs with ok still false.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const uint32_t* src = rgb.data() + size_t(y) * width;
      for (int x = 0; x < width; ++x) {
        row[3 * x] = uint8_t(src[x] >> 16);
        row[3 * x + 1] = uint8_t(src[x] >> 8);
        row[3 * x + 2] = uint8_t(src[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fclose stands first so that the file is closed after a failed write too; a failed close, which
  // may lose buffered data, also makes the result false.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

bool readPng(const std::string& path, int* width, int* height, std::vector<uint32_t>* rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // The size macro depends on image.format, so the format has to be set before this line.
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *width = int(image.width);
  *height = int(image.height);
  rgb->resize(size_t(image.width) * image.height);
  for (size_t i = 0; i < rgb->size(); ++i) {
    (*rgb)[i] = (uint32_t(buffer[3 * i]) << 16) | (uint32_t(buffer[3 * i + 1]) << 8) | buffer[3 * i + 2];
  }
  return true;
}

}  // namespace testing

}  // namespace plat::ddraw
