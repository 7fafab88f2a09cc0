// The software model of the NV1 chip behind the channel: its objects and what each
// class does with the writes it gets. This is the model's own design (the programs
// rely only on the write sequences they make); the rules are stated here and held by
// the tests.
//
// Objects. Every object has a 32-bit handle and a class. Handles below 0x100 name the
// classes themselves: binding one gives the subchannel that class's creator, whose
// method 0x300 makes a new object of the class with the handle written (refused for a
// handle below 0x100 or one in use). A creator keeps the parameters written to it
// (0x100, 0x308, 0x30C, 0x310, ...) across binds. Binding an unknown handle leaves the
// subchannel with nothing bound; writes to it are dropped. Memory object 0xFFD exists
// from the open on. Every object keeps the last value of each of its methods.
//
// Links. Methods 0x200-0x21C of an object name other objects. The drawing classes
// find their surface through them: a line, triangle or textured-quad object draws into
// image 0x200; a window lists the images drawn into its surface at 0x208-0x21C. A
// textured quad whose image no window lists goes through a blend stage (class 0x11)
// that takes it at 0x20C and passes the result to image 0x200, blending with 0x208:
// the pattern's image (0x200 of a class-0x18 object) blends with the pattern, the
// window's own image (its 0x200) blends with what the surface holds. A drawing object
// with no way to a surface draws nothing.
//
// Notification. 0x104 arms the object's notifier (its 0x100) for the next method; when
// that method has run, the notifier memory gets the time (nanoseconds, bytes 0-7) and
// a status (byte 15): 0 done, 1 no such device, 2 bad handle, 3 bad memory region.
// Flips and input requests always notify, through their own notifier methods.
//
// Classes:
//   2, 3    memory: 0x300 linear address, 0x304 selector (must be the flat data
//           selector), 0x308 limit (the highest byte offset). Class 2 is read by the
//           chip (names, transfers), class 3 written (notifiers, results).
//   0xB     console: creating one opens "CON:", the name taken from memory object
//           0x308 at byte 0x30C, 0x310 bytes long.
//   0xF     window: creating one opens "WND<n>:", n the window handle in decimal; each
//           window object is one 640 x 400 output surface shown in that window (at
//           most two).
//   8       game-port device: creating one opens "POT0:".."POT7:", "PAD0:", "PAD1:",
//           "YOKE0:\BUTTONS", "YOKE0:\X_AXIS", "YOKE0:\Y_AXIS" (and YOKE1), present as
//           ports.h says (the potentiometers always open). 0x200 of a device names the
//           input object (class 7) that carries its value.
//   9       input request: 0x200 + 4k the inputs, 0x310 their count; for slot j
//           (0..7) 0x400 + 4j the result memory, 0x420 + 4j the notifier, 0x440 + 4j
//           the byte offset, 0x460 + 4j the byte length; writing 0x480 + 4j samples
//           every input and stores its 16-bit value at offset + 2k (within the length
//           and the region's limit), then notifies.
//   0xC     flip: 0x204 and 0x208 name the buffers (0xA objects) of the two surfaces,
//           each the 0x204 of its window; 0x400 + 4i is the notifier of 0x500 + 4i.
//           Writing 0x500 + 4i makes buffer i the one drawn into and shows the other
//           surface (presented to its window and counted as a flip), then notifies.
//   0x18    pattern: 0x310 colour 0, 0x314 colour 1, 0x318 and 0x31C the 64-bit mask.
//   0x1B    lines: 0x304 colour; 0x400-0x4FC in pairs (even word the start, odd word
//           the end of one line); 0x500-0x5FC each a line from the last point written.
//   0x1D    triangles: 0x304 colour; 0x310, 0x314, 0x318 one triangle, drawn at
//           0x318; 0x400-0x4FC each the next point of a strip (a triangle with the two
//           points before it).
//   0x34    textured quads: 0x310, 0x314, 0x318, 0x31C the corners of texels (0, 0),
//           (0, h), (w, 0), (w, h); 0x380, 0x384 the corner weights (corner 0 in the
//           low half of 0x380, 1 high, 2 and 3 in 0x384); 0x304 the control word (bits
//           4-7 log2 of the width, 0-3 log2 of the height, sizes 4 to 256; the high 16
//           bits are accepted and draw the same); then width x height / 2 words of
//           texels at 0x400-0x4FC (two texels a word, the left one in the low half,
//           rows top first). The quad is drawn when its last word arrives. A new
//           control word, or a corner written while the texels are only partly there,
//           drops the texels received so far; texel words with no quad waiting are
//           dropped.
//   others  (6, 7, 0xA, 0xE, 0x11, 0x12, 0x31, 0x32, ...) keep their methods and links.
// Pixels follow raster.h. The queue never fills: the free-space word reads 124. The
// class and method numbers have names in objects.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/nv1/nvapi.h"
#include "platform/nv1/objects.h"
#include "platform/nv1/raster.h"

namespace plat::nv1::chip {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr uint32_t kFreeBytes = 124;
constexpr uint32_t kFlatSelector = 0x0117;
constexpr uint32_t kTimerMemory = 0xFFD;

// The chip's clock in nanoseconds: the platform clock (virtual in headless) unless a
// test replaced it.
uint64_t clockNs();

enum Status : uint8_t { kDone = 0, kNoDevice = 1, kBadHandle = 2, kBadMemory = 3 };

// What a game-port device object reads.
struct DeviceId {
  enum Kind { kNone, kPot, kPad, kYokeButtons, kYokeX, kYokeY };
  Kind kind = kNone;
  int index = 0;  // the pot 0-7 or the port 0-1
};

// Where a drawing object's pixels go.
struct Route {
  int surface = -1;
  raster::Blend::Kind blend = raster::Blend::kNone;
  const struct Object* pattern = nullptr;
};

struct Object {
  uint32_t handle = 0;
  uint32_t cls = 0;
  bool creator = false;
  bool notifyNext = false;
  std::vector<uint32_t> reg = std::vector<uint32_t>(0x800, 0);  // by method / 4
  uint32_t get(uint32_t method) const { return reg[(method >> 2) & 0x7FF]; }
  // Window: the surface it shows.
  int surface = -1;
  win::HWND window = nullptr;
  // Device.
  DeviceId device;
  // Lines: the start of the pending pair and the last point written.
  raster::Point start, last;
  // Triangles: the last two points of the strip.
  raster::Point strip[3];
  // Textured quad: the texels of the quad waiting for its data.
  int texWidth = 0, texHeight = 0;
  uint32_t wordsWanted = 0, wordsHad = 0;
  std::vector<uint16_t> texels;
  // Texel words before word `shortEnd` only store their texels (not the quad's last,
  // and none while a notification is armed): set after every other method of the
  // object.
  uint32_t shortEnd = 0;
  uint32_t shortFrom = 0;  // wordsHad at the end of the last method: the short way counts on from it
  // The route found at link generation `routeStamp` (0: none yet).
  uint64_t routeStamp = 0;
  Route cachedRoute;
};

struct Counters {
  uint64_t writes = 0;
  uint64_t strayWrites = 0;      // to a subchannel with nothing bound, or outside the methods
  uint64_t unroutedDraws = 0;    // drawing objects with no way to a surface
  uint64_t droppedTexels = 0;    // quads whose texels stopped part way, and texel words with no quad
  uint64_t flips = 0;
  uint64_t notifications = 0;
};

class Chip final : public NvChannel {
 public:
  Chip();
  void write(uint32_t offset, uint32_t value) override;
  uint32_t read(uint32_t offset) override;

  const Object* object(uint32_t handle) const;
  uint32_t bound(int subchannel) const { return bound_[subchannel]; }
  // Draws what is still held (see PendingTriangle) first.
  raster::Surface surface(int index);
  int shownSurface() const { return shown_; }
  const Counters& counters() const;

 private:
  Object* find(uint32_t handle);
  Object& creatorFor(uint32_t cls);
  // The long way of write(), out of line (hidden: reached with a plain jump).
  __attribute__((visibility("hidden"))) void writeMethod(uint32_t offset, uint32_t value);
  void method(Object& o, uint32_t m, uint32_t value);
  uint8_t run(Object& o, uint32_t m, uint32_t value, bool* notified);
  uint8_t create(Object& creator, uint32_t handle);
  bool readName(const Object& creator, std::string* name);
  bool region(uint32_t handle, uint8_t** memory, uint32_t* limit, bool chipWrites);
  void notify(uint32_t notifierHandle, uint8_t status);
  // Drawing.
  Route route(Object& o);
  Route findRoute(const Object& o) const;
  const Object* windowListing(uint32_t image) const;
  void drawLine(Object& o, raster::Point a, raster::Point b);
  void drawTriangle(Object& o, raster::Point a, raster::Point b, raster::Point c);
  void drawHeldTriangle();
  raster::Surface plane(int index);
  void drawQuad(Object& o);
  void flip(Object& o, int buffer);
  uint8_t sample(Object& o, int slot);
  uint16_t inputValue(uint32_t input);

  std::map<uint32_t, std::unique_ptr<Object>> objects_;
  std::map<uint32_t, std::unique_ptr<Object>> creators_;
  uint32_t bound_[8] = {};
  Object nothing_;  // what a subchannel with nothing bound has (its writes are dropped)
  Object* boundObject_[8];
  std::vector<uint16_t> surfaces_[2];
  int surfacesUsed_ = 0;
  int shown_ = -1;
  Counters counters_;  // without the short-way writes since each object's last method
  mutable Counters reported_;
  std::vector<uint32_t> xrgb_;
  uint64_t linkGeneration_ = 1;  // moves on with every link written and object made
  // A flat quad comes as a triangle and the strip's next point: a triangle is held
  // until the next write, and drawn with the strip's next triangle as one quad when
  // that write makes it (raster::fillQuad). Any other write, and a look at the
  // surfaces, draws it first, so nothing sees the difference.
  struct PendingTriangle {
    const Object* object = nullptr;  // nullptr: none held
    int surface = -1;
    uint16_t colour = 0;
    raster::Point p[3];
  };
  PendingTriangle held_;
};

}  // namespace plat::nv1::chip
