/*
 * Emulates a graphics chip that is programmed by register writes, carrying out each write as it
 * arrives. An offset selects one of eight subchannels and a method; a write to the bind offset
 * attaches an object, and later writes go to that object's registers and may make it act. Writing
 * a new handle to a class's creator object makes an object of that class. Objects refer to each
 * other by names in their registers, and findRoute follows these to learn which of the two
 * surfaces a drawing reaches. Two shortcuts, the direct texel path in write and the held triangle,
 * delay work, so code that reads counters or surfaces must go through counters() and surface().
 */
#include "platform/nv1/chip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ddraw/flips.h"
#include "platform/nv1/ports.h"
#include "platform/nv1/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::nv1::chip {

namespace {

// Numbers below 0x100 name classes, so create refuses them as object handles, and binding one
// selects the creator object of that class.
bool isClassNumber(uint32_t handle) { return handle < 0x100; }

uint32_t word(const Object& o, uint32_t method) { return o.get(method); }

bool inRange(uint32_t m, uint32_t first, uint32_t last) { return m >= first && m <= last; }

// "WND<decimal>:" -> the window handle.
bool parseWindowName(const std::string& name, uint32_t* value) {
  if (name.size() < 5 || name.compare(0, 3, "WND") != 0 || name.back() != ':') return false;
  // Drops the three letters and the colon: "WND1234:" has 8 characters and leaves 4 digits.
  std::string digits = name.substr(3, name.size() - 4);
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; larger ten-digit
  // values are refused below.
  if (digits.empty() || digits.size() > 10) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

// "POT3:" gives pot 3 and "YOKE1:\X_AXIS" the x axis of yoke 1. A name that fits no form keeps the
// kind a DeviceId starts with.
DeviceId parseDeviceName(const std::string& name) {
  DeviceId id;
  if (name.size() == 5 && name.compare(0, 3, "POT") == 0 && name[3] >= '0' && name[3] <= '7' && name[4] == ':') {
    id.kind = DeviceId::kPot;
    id.index = name[3] - '0';
    return id;
  }
  if (name.size() == 5 && name.compare(0, 3, "PAD") == 0 && (name[3] == '0' || name[3] == '1') && name[4] == ':') {
    id.kind = DeviceId::kPad;
    id.index = name[3] - '0';
    return id;
  }
  if (name.size() > 7 && name.compare(0, 4, "YOKE") == 0 && (name[4] == '0' || name[4] == '1') &&
      name.compare(5, 2, ":\\") == 0) {
    std::string part = name.substr(7);
    id.index = name[4] - '0';
    if (part == "BUTTONS") id.kind = DeviceId::kYokeButtons;
    if (part == "X_AXIS") id.kind = DeviceId::kYokeX;
    if (part == "Y_AXIS") id.kind = DeviceId::kYokeY;
  }
  return id;
}

// Pots can be opened under any setup; a pad or yoke needs its port set to that kind of device.
bool devicePresent(const DeviceId& id) {
  const PortSetup& s = portSetup();
  switch (id.kind) {
    case DeviceId::kPot: return true;
    case DeviceId::kPad: return s.device[id.index] == PortSetup::kPad;
    case DeviceId::kYokeButtons:
    case DeviceId::kYokeX:
    case DeviceId::kYokeY: return s.device[id.index] == PortSetup::kYoke;
    default: return false;
  }
}

// Reads a signed 16-bit half, the low one for 0: 0xFFFE0003 gives 3 and then -2.
int32_t weightHalf(uint32_t word, int half) { return static_cast<int16_t>(half ? (word >> 16) : (word & 0xFFFF)); }

}  // namespace

Chip::Chip() {
  auto timer = std::make_unique<Object>();
  timer->handle = kTimerMemory;
  timer->cls = kWriteMemory;
  objects_[kTimerMemory] = std::move(timer);
  for (auto& s : surfaces_) s.assign(size_t(kWidth) * kHeight, 0);
  // An unbound subchannel points at nothing_ instead of null, so the write path can read its
  // fields without a test.
  std::fill(std::begin(boundObject_), std::end(boundObject_), &nothing_);
}

const Object* Chip::object(uint32_t handle) const {
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second.get();
}

Object* Chip::find(uint32_t handle) {
  auto it = objects_.find(handle);
  return it == objects_.end() ? nullptr : it->second.get();
}

// Made on the first bind and kept, because its registers hold the arguments, such as the place of
// a name, for the next object created.
Object& Chip::creatorFor(uint32_t cls) {
  auto& slot = creators_[cls];
  if (!slot) {
    slot = std::make_unique<Object>();
    slot->handle = cls;
    slot->cls = cls;
    slot->creator = true;
  }
  return *slot;
}

raster::Surface Chip::surface(int index) {
  // The held triangle is drawn first so that the caller sees every triangle sent so far. The
  // drawing code uses plane, which leaves a held triangle alone.
  drawHeldTriangle();
  return plane(index);
}

raster::Surface Chip::plane(int index) {
  raster::Surface s;
  // A bad index gives a default Surface without pixels set.
  if (index < 0 || index > 1) return s;
  s.pixels = surfaces_[index].data();
  s.width = kWidth;
  s.height = kHeight;
  return s;
}

uint32_t Chip::read(uint32_t offset) {
  if ((offset & 3) || offset >= 8 * kSubchannelBytes) return 0;
  // Writes are carried out at once, so the free space never shrinks and a program that polls for
  // room finds it on the first read.
  if ((offset & (kSubchannelBytes - 1)) == kFreeOffset) return kFreeBytes;
  return 0;
}

// Adds the texel words that write stored but method has not yet counted. The result is one shared
// copy that the next call overwrites.
const Counters& Chip::counters() const {
  reported_ = counters_;
  for (const auto& [handle, o] : objects_) reported_.writes += o->wordsHad - o->shortFrom;
  return reported_;
}

void Chip::write(uint32_t offset, uint32_t value) {
  // A textured quad's texel words are most of a frame's writes: one that does not
  // complete the texture (nor asks for a notification) only stores its two texels
  // (and is counted from wordsHad: counters()). The test takes the texel methods
  // 0x400-0x4FC of any subchannel (bits 13-15).
  if ((((offset & ~0xE000u) - 0x400u) & ~0xFCu) == 0) {
    Object* o = boundObject_[offset / kSubchannelBytes];
    const uint32_t had = o->wordsHad;
    // A stored texel draws nothing, so a held triangle may stay held here. shortEnd is one less
    // than the words wanted: the last word goes through writeMethod, which draws the held triangle
    // before the quad. For other objects shortEnd is 0, and their writes take the long way.
    if (had < o->shortEnd) {
      o->wordsHad = had + 1;
      o->reg[(offset & (kSubchannelBytes - 1)) >> 2] = value;
      std::memcpy(&o->texels[2 * had], &value, sizeof value);  // the low half first
      return;
    }
  }
  return writeMethod(offset, value);
}

void Chip::writeMethod(uint32_t offset, uint32_t value) {
  ++counters_.writes;
  if (held_.object) {
    // Only the next point of the held triangle's strip may leave it held.
    const Object* o = offset < 8 * kSubchannelBytes ? boundObject_[offset / kSubchannelBytes] : &nothing_;
    const uint32_t m = offset & (kSubchannelBytes - 1);
    if (o != held_.object || (offset & 3) || !inRange(m, 0x400, 0x4FC)) drawHeldTriangle();
  }
  // Counted as a write and as a stray one, but it reaches no object.
  if ((offset & 3) || offset >= 8 * kSubchannelBytes) {
    ++counters_.strayWrites;
    return;
  }
  int sub = static_cast<int>(offset / kSubchannelBytes);
  uint32_t m = offset & (kSubchannelBytes - 1);
  if (m == kBindOffset) {
    // The number is kept even if no such object exists yet; create looks through bound_ and
    // attaches the new object then.
    bound_[sub] = value;
    Object* o = isClassNumber(value) ? &creatorFor(value) : find(value);
    boundObject_[sub] = o ? o : &nothing_;
    return;
  }
  Object* o = boundObject_[sub];
  if (m < kFirstMethod || o == &nothing_) {
    ++counters_.strayWrites;
    return;
  }
  method(*o, m, value);
}

__attribute__((always_inline)) inline void Chip::method(Object& o, uint32_t m, uint32_t value) {
  // Settles the words stored directly since this object's last pass through here, while wordsHad
  // still has its old value; run may set it back to 0.
  counters_.writes += o.wordsHad - o.shortFrom;
  // The value is stored before run, since the handlers read their arguments from the registers.
  o.reg[m >> 2] = value;
  // Asks for a notification on the object's next method; this write itself sends none.
  if (m == 0x104) {
    o.notifyNext = true;
  } else {
    // The names findRoute reads lie in 0x200-0x21C, so a write there makes the cached routes
    // stale.
    if (m >= 0x200 && m <= 0x21C) ++linkGeneration_;
    bool notified = false;
    uint8_t status = run(o, m, value, &notified);
    // A flip or a request notifies through its own notifier and sets notified; otherwise the
    // notifier named at 0x100 is used, and one request for it serves one method.
    if (o.notifyNext && !notified) {
      o.notifyNext = false;
      notify(o.get(0x100), status);
    }
  }
  // Only a textured quad (not its class) waits for texels.
  o.shortEnd = !o.notifyNext && o.wordsHad < o.wordsWanted ? o.wordsWanted - 1 : 0;
  // For a 4 by 4 texture of 8 words, seven are stored by write alone; the eighth comes here, adds
  // those 7 to its own count, and the total is 8.
  o.shortFrom = o.wordsHad;
}

__attribute__((always_inline)) inline uint8_t Chip::run(Object& o, uint32_t m, uint32_t value, bool* notified) {
  // The other registers of a creator are just stored, to be read when a handle is written to
  // 0x300.
  if (o.creator) return m == 0x300 ? create(o, value) : uint8_t(kDone);
  switch (o.cls) {
    case kLines:
      if (inRange(m, 0x400, 0x4FC)) {
        raster::Point p = raster::pointFromWord(value);
        // Words come in pairs: the even one sets the start, the odd one draws to its end. Both
        // also set the last point, from which the 0x500 range goes on.
        if (((m - 0x400) >> 2) % 2 == 0) {
          o.start = p;
        } else {
          drawLine(o, o.start, p);
        }
        o.last = p;
      } else if (inRange(m, 0x500, 0x5FC)) {
        // Each word draws from the point before it, so n words make n joined lines.
        raster::Point p = raster::pointFromWord(value);
        drawLine(o, o.last, p);
        o.last = p;
      }
      return kDone;
    case kTriangles:
      if (inRange(m, 0x310, 0x318)) {
        o.strip[(m - 0x310) >> 2] = raster::pointFromWord(value);
        // The third corner completes the first triangle. The last two corners then move down, so
        // that each word at 0x400-0x4FC adds one triangle to the strip.
        if (m == 0x318) {
          drawTriangle(o, o.strip[0], o.strip[1], o.strip[2]);
          o.strip[0] = o.strip[1];
          o.strip[1] = o.strip[2];
        }
      } else if (inRange(m, 0x400, 0x4FC)) {
        raster::Point p = raster::pointFromWord(value);
        drawTriangle(o, o.strip[0], o.strip[1], p);
        o.strip[0] = o.strip[1];
        o.strip[1] = p;
      }
      return kDone;
    case kTexturedQuad:
      if (m == 0x304) {
        if (o.wordsHad > 0 && o.wordsHad < o.wordsWanted) ++counters_.droppedTexels;
        // The size comes as two powers of two: 0x54 means 32 by 16 texels, 512 in all, or 256
        // words.
        uint32_t log2w = (value >> 4) & 0xF, log2h = value & 0xF;
        o.wordsHad = 0;
        o.wordsWanted = 0;
        // Sides from 4 to 256 are taken. For any other size wordsWanted stays 0, and the texels
        // that follow are counted as dropped.
        if (log2w >= 2 && log2w <= 8 && log2h >= 2 && log2h <= 8) {
          o.texWidth = 1 << log2w;
          o.texHeight = 1 << log2h;
          o.wordsWanted = uint32_t(o.texWidth) * uint32_t(o.texHeight) / 2;
          o.texels.resize(size_t(o.texWidth) * size_t(o.texHeight));
        }
      } else if (inRange(m, 0x310, 0x31C)) {
        // A new corner in the middle of a texture abandons it, and 0x304 must be written again
        // before more texels are taken. Corners written before the first texel do no harm.
        if (o.wordsHad > 0 && o.wordsHad < o.wordsWanted) {
          ++counters_.droppedTexels;
          o.wordsHad = 0;
          o.wordsWanted = 0;
        }
      } else if (inRange(m, 0x400, 0x4FC)) {
        if (o.wordsHad >= o.wordsWanted) {
          ++counters_.droppedTexels;
          return kDone;
        }
        o.texels[2 * o.wordsHad] = static_cast<uint16_t>(value & 0xFFFF);
        o.texels[2 * o.wordsHad + 1] = static_cast<uint16_t>(value >> 16);
        // The last word draws the quad. With both counts back at 0, the next quad needs its own
        // write to 0x304.
        if (++o.wordsHad == o.wordsWanted) {
          drawQuad(o);
          o.wordsWanted = 0;
          o.wordsHad = 0;
        }
      }
      return kDone;
    case kFlip:
      if (inRange(m, 0x500, 0x504)) {
        int buffer = static_cast<int>((m - 0x500) >> 2);
        flip(o, buffer);
        *notified = true;
        // The flip's own notification also uses up one asked for by 0x104, so method does not send
        // a second.
        if (o.notifyNext) o.notifyNext = false;
        notify(o.get(0x400 + 4 * buffer), kDone);
      }
      return kDone;
    case kRequest:
      // Eight slots, each with its own notifier at 0x420 and up; the status tells whether the
      // slot's memory was usable.
      if (inRange(m, 0x480, 0x49C)) {
        int slot = static_cast<int>((m - 0x480) >> 2);
        uint8_t status = sample(o, slot);
        *notified = true;
        if (o.notifyNext) o.notifyNext = false;
        notify(o.get(0x420 + 4 * slot), status);
        return status;
      }
      return kDone;
    default: return kDone;
  }
}

// The creator's registers give the name's memory object, offset and length.
bool Chip::readName(const Object& creator, std::string* name) {
  uint8_t* memory = nullptr;
  uint32_t limit = 0;
  if (!region(word(creator, 0x308), &memory, &limit, false)) return false;
  uint32_t offset = word(creator, 0x30C), length = word(creator, 0x310);
  // The limit is the last valid offset, not a size: offset 12 with length 4 just fits a limit of
  // 15. The sum is made in 64 bits so that a large offset cannot wrap around.
  if (length == 0 || length > 256 || uint64_t(offset) + length - 1 > limit) return false;
  name->assign(reinterpret_cast<const char*>(memory + offset), length);
  // A name may carry its terminating zero.
  size_t zero = name->find('\0');
  if (zero != std::string::npos) name->resize(zero);
  return true;
}

uint8_t Chip::create(Object& creator, uint32_t handle) {
  // An existing handle is refused rather than replaced, so pointers held by subchannels and cached
  // routes stay good.
  if (isClassNumber(handle) || find(handle)) return kBadHandle;
  auto o = std::make_unique<Object>();
  o->handle = handle;
  o->cls = creator.cls;
  if (creator.cls == kConsole || creator.cls == kWindow || creator.cls == kDevice) {
    std::string name;
    bool ok = readName(creator, &name);
    if (!ok) {
      plat::logf("nv1", "open name=? ok=0 handle=0x%x", handle);
      return kBadMemory;
    }
    if (creator.cls == kConsole) {
      ok = name == "CON:";
    } else if (creator.cls == kWindow) {
      uint32_t value = 0;
      // There are two surfaces, so a third window fails like a missing device.
      ok = parseWindowName(name, &value) && surfacesUsed_ < 2;
      win::HWND hwnd = reinterpret_cast<win::HWND>(static_cast<uintptr_t>(value));
      ok = ok && win::IsWindow(hwnd);
      if (ok) {
        o->window = hwnd;
        // A surface is taken only after the window handle has been checked, so a failed open does
        // not use one up.
        o->surface = surfacesUsed_++;
      }
    } else {
      o->device = parseDeviceName(name);
      ok = devicePresent(o->device);
    }
    plat::logf("nv1", "open name=%s ok=%d handle=0x%x", plat::quoted(name).c_str(), ok ? 1 : 0, handle);
    if (!ok) return kNoDevice;
  }
  objects_[handle] = std::move(o);
  // A new object may complete a link that a cached route was missing.
  ++linkGeneration_;
  // A subchannel that named this handle before it existed gets it now.
  for (int s = 0; s < 8; ++s) {
    if (bound_[s] == handle) boundObject_[s] = objects_[handle].get();
  }
  return kDone;
}

// Turns a memory object's registers into an address and its last valid offset. The results are set
// on success only. The address must be nonzero and its selector the flat one, since it is used
// directly as a pointer.
bool Chip::region(uint32_t handle, uint8_t** memory, uint32_t* limit, bool) {
  const Object* o = find(handle);
  if (!o || (o->cls != kReadMemory && o->cls != kWriteMemory)) return false;
  uint32_t address = word(*o, 0x300);
  if (address == 0 || word(*o, 0x304) != kFlatSelector) return false;
  *memory = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
  *limit = word(*o, 0x308);
  return true;
}

void Chip::notify(uint32_t notifierHandle, uint8_t status) {
  uint8_t* memory = nullptr;
  uint32_t limit = 0;
  // A record takes 16 bytes, so the last valid offset must be at least 15. Without usable memory
  // nothing is written and the notification is not counted.
  if (!region(notifierHandle, &memory, &limit, true) || limit < 15) return;
  uint64_t ns = clockNs();
  // The time goes in lowest byte first; bytes 8 to 14 are left as they were.
  for (int i = 0; i < 8; ++i) memory[i] = static_cast<uint8_t>(ns >> (8 * i));
  memory[15] = status;
  ++counters_.notifications;
}

const Object* Chip::windowListing(uint32_t image) const {
  // An unset register reads as 0, which must not match the empty entries of a window.
  if (image == 0) return nullptr;
  for (const auto& [handle, o] : objects_) {
    if (o->cls != kWindow || o->surface < 0) continue;
    // Six entries are searched. 0x200 and 0x204 stay out because findRoute and flip give them
    // other roles.
    for (uint32_t m = 0x208; m <= 0x21C; m += 4) {
      if (o->get(m) == image) return o.get();
    }
  }
  return nullptr;
}

// The search runs again only after a link changed or an object was made. If findRoute comes to
// read a register outside 0x200-0x21C, writes to it must raise linkGeneration_ too.
Route Chip::route(Object& o) {
  if (o.routeStamp != linkGeneration_) {
    o.cachedRoute = findRoute(o);
    o.routeStamp = linkGeneration_;
  }
  return o.cachedRoute;
}

Route Chip::findRoute(const Object& o) const {
  Route r;
  uint32_t image = o.get(0x200);
  // The simple case: a window lists the object's image, so the drawing goes straight to that
  // window's surface.
  if (const Object* w = windowListing(image)) {
    r.surface = w->surface;
    return r;
  }
  if (o.cls != kTexturedQuad) return r;
  for (const auto& [handle, stage] : objects_) {
    // A textured quad may instead feed a blend stage: the stage's 0x20C names the quad's image,
    // and its 0x200 an image listed by a window.
    if (stage->cls != kBlendStage || stage->get(0x20C) != image) continue;
    const Object* w = windowListing(stage->get(0x200));
    if (!w) continue;
    r.surface = w->surface;
    uint32_t second = stage->get(0x208);
    // The stage's second input decides the blend: the window's own 0x200 means blending with the
    // destination, a pattern's 0x200 means that pattern. With neither, the route keeps its default
    // blend.
    if (second != 0 && second == w->get(0x200)) {
      r.blend = raster::Blend::kDestination;
      return r;
    }
    for (const auto& [ph, p] : objects_) {
      if (p->cls == kPattern && p->get(0x200) == second) {
        r.blend = raster::Blend::kPattern;
        r.pattern = p.get();
        return r;
      }
    }
    return r;
  }
  return r;
}

void Chip::drawLine(Object& o, raster::Point a, raster::Point b) {
  Route r = route(o);
  // A drawing that reaches no window is counted and skipped.
  if (r.surface < 0) {
    ++counters_.unroutedDraws;
    return;
  }
  raster::Surface s = plane(r.surface);
  raster::drawLine(s, a, b, static_cast<uint16_t>(o.get(0x304)));
}

void Chip::drawTriangle(Object& o, raster::Point a, raster::Point b, raster::Point c) {
  Route r = route(o);
  if (r.surface < 0) {
    ++counters_.unroutedDraws;
    return;
  }
  const uint16_t colour = static_cast<uint16_t>(o.get(0x304));
  if (held_.object == &o) {
    // Nothing was written in between but this strip point (writeMethod): the colour
    // and route are the held triangle's, and a and b are its last two points.
    const raster::Point corners[4] = {held_.p[0], a, b, c};
    held_.object = nullptr;
    raster::Surface s = plane(r.surface);
    raster::fillQuad(s, corners, colour);
    return;
  }
  drawHeldTriangle();
  // Held back in case the next strip point turns it into a quad. Points 0 to 4 draw quad 0-1-2-3
  // and then hold triangle 2-3-4. Colour and surface are copied, so drawing it later needs no
  // registers.
  held_.object = &o;
  held_.surface = r.surface;
  held_.colour = colour;
  held_.p[0] = a, held_.p[1] = b, held_.p[2] = c;
}

void Chip::drawHeldTriangle() {
  if (!held_.object) return;
  held_.object = nullptr;
  raster::Surface s = plane(held_.surface);
  raster::fillTriangle(s, held_.p[0], held_.p[1], held_.p[2], held_.colour);
}

// Runs when the last texel word arrives, so corners and weights are taken as the registers stand
// then.
void Chip::drawQuad(Object& o) {
  Route r = route(o);
  if (r.surface < 0) {
    ++counters_.unroutedDraws;
    return;
  }
  raster::Point corners[4];
  for (int k = 0; k < 4; ++k) corners[k] = raster::pointFromWord(o.get(0x310 + 4 * uint32_t(k)));
  int16_t weights[4] = {
      static_cast<int16_t>(weightHalf(o.get(0x380), 0)), static_cast<int16_t>(weightHalf(o.get(0x380), 1)),
      static_cast<int16_t>(weightHalf(o.get(0x384), 0)), static_cast<int16_t>(weightHalf(o.get(0x384), 1))};
  raster::Blend blend;
  blend.kind = r.blend;
  // The route caches which pattern applies, not its contents: colours and masks are read for each
  // quad, so a change to them works without a new route.
  if (r.pattern) {
    blend.colour[0] = static_cast<uint16_t>(r.pattern->get(0x310));
    blend.colour[1] = static_cast<uint16_t>(r.pattern->get(0x314));
    blend.mask[0] = r.pattern->get(0x318);
    blend.mask[1] = r.pattern->get(0x31C);
  }
  raster::Texture t{o.texels.data(), o.texWidth, o.texHeight};
  raster::Surface s = plane(r.surface);
  raster::drawTexturedQuad(s, corners, t, weights, blend);
}

void Chip::flip(Object& o, int buffer) {
  // Buffer i is named at 0x204 + 4i and is the 0x204 of one window.
  const Object* windows[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    uint32_t name = o.get(0x204 + 4 * uint32_t(i));
    for (const auto& [handle, w] : objects_) {
      if (w->cls == kWindow && w->surface >= 0 && name != 0 && w->get(0x204) == name) windows[i] = w.get();
    }
  }
  // A write for buffer 0 shows the window of buffer 1, and the reverse. If no window carries that
  // name, nothing is shown or counted, yet run still notifies.
  const Object* show = windows[1 - buffer];
  if (!show) return;
  shown_ = show->surface;
  ++counters_.flips;
  const std::vector<uint16_t>& px = surfaces_[shown_];
  // Sized even when the conversion is skipped, so the picture passed on always has memory of the
  // right size; its contents may then be old.
  xrgb_.resize(px.size());
  // The 32-bit picture is made only for a flip that is looked at: shown in a
  // window, hashed into the event log or captured.
  if (backend::current().showsPictures() || ddraw::nextFlipRecorded()) {
    raster::toXrgb(px.data(), xrgb_.data(), px.size());
  }
  backend::Picture picture;
  picture.pixels = reinterpret_cast<const uint8_t*>(xrgb_.data());
  picture.width = kWidth;
  picture.height = kHeight;
  picture.pitch = kWidth * 4;
  picture.bpp = 32;
  backend::current().present(show->window, picture);
  ddraw::recordFlip(picture);
}

uint16_t Chip::inputValue(uint32_t input) {
  for (const auto& [handle, d] : objects_) {
    // A device is found by the name in its 0x200. An input that no device carries reads as 0.
    if (d->cls != kDevice || d->get(0x200) != input) continue;
    const DeviceId& id = d->device;
    switch (id.kind) {
      case DeviceId::kPot: return ports::potValue(id.index);
      case DeviceId::kPad: return ports::padWord(id.index);
      case DeviceId::kYokeButtons: return ports::yokeWord(id.index, 0);
      case DeviceId::kYokeX: return ports::yokeWord(id.index, 1);
      case DeviceId::kYokeY: return ports::yokeWord(id.index, 2);
      default: return 0;
    }
  }
  return 0;
}

uint8_t Chip::sample(Object& o, int slot) {
  uint8_t* memory = nullptr;
  uint32_t limit = 0;
  // Each slot has its memory object, byte offset and byte length in three register rows, at 0x400,
  // 0x440 and 0x460.
  if (!region(o.get(0x400 + 4 * uint32_t(slot)), &memory, &limit, true)) return kBadMemory;
  uint32_t count = std::min<uint32_t>(o.get(0x310), 32);
  uint64_t offset = o.get(0x440 + 4 * uint32_t(slot)), length = o.get(0x460 + 4 * uint32_t(slot));
  for (uint32_t k = 0; k < count; ++k) {
    uint64_t at = offset + 2 * uint64_t(k);
    // A value is written only if both its bytes fit the slot's length and the memory: a length of
    // 5 takes two values. Stopping early still reports kDone.
    if (2 * uint64_t(k) + 2 > length || at + 1 > limit) break;
    uint16_t v = inputValue(o.get(0x200 + 4 * k));
    memory[at] = static_cast<uint8_t>(v);
    memory[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  return kDone;
}

}  // namespace plat::nv1::chip
