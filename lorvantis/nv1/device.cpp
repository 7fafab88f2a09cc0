#include "lorvantis/nv1/device.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace lorv {

using plat::nv1::kSubchannelBytes;

NvChannel* g_NvChannel = nullptr;
int32_t g_NvFreeBytes = 0;
int32_t g_NvBackBuffer = 0;
DeviceAvailability g_DeviceAvailability = 0;
NvNotifier g_NvTimerNote;
NvNotifier g_NvOpenNote;
NvNotifier g_NvSpareNote;
NvNotifier g_NvFlipNote;
NvNotifier g_NvPotNote;
NvNotifier g_NvPortNote;
uint16_t g_NvPotBuffer[8];
uint16_t g_NvPortBuffer[8];
uint8_t g_NvTransferBuffer[0x4000];
uint16_t g_NvPots[8];
uint16_t g_NvPort1[3];
uint16_t g_NvPort2[3];
uint16_t* g_NvPort1Result = g_NvPortBuffer;
uint16_t* g_NvPort2Result = g_NvPortBuffer;

namespace {

// The device names the chip reads at each open. The chip keeps the region described
// after the set-up, so the buffer lives for the whole run.
char g_NvNameBuffer[80];

constexpr uint32_t kTimerMemory = 0xFFD;
constexpr uint32_t kOpenNote = 0x2000, kSpareNote = 0x2001, kFlipNote = 0x2002, kPotNote = 0x2003,
                   kPortNote = 0x2004;
constexpr uint32_t kPotResults = 0x10000000, kPortResults = 0x10000001;
constexpr uint32_t kNameMemory = 0x1000, kTransferMemory = 0x1001;
constexpr uint32_t kConsole = 0x10000, kFlipObject = 0x10001, kBackSelector = 0x10002;
constexpr uint32_t kPotRequest = 0x40000000, kPortRequest = 0x40000001;
constexpr int kBurstWords = 8;
constexpr uint32_t kYokeDelay = 5000000;

uint32_t address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A group of channel writes on one subchannel: collected, then sent in bursts of at
// most 8 words, each reserved before it is written.
class Group {
 public:
  explicit Group(int32_t subchannel) : sub_(subchannel) {}
  ~Group() { send(); }
  Group& bind(uint32_t handle) { return add(plat::nv1::kBindOffset, handle); }
  Group& put(uint32_t method, uint32_t value) { return add(method, value); }
  void send() {
    for (int i = 0; i < count_; i += kBurstWords) {
      int n = count_ - i < kBurstWords ? count_ - i : kBurstWords;
      Nv_Reserve(sub_, 4 * n);
      for (int k = i; k < i + n; ++k) {
        if (method_[k] == plat::nv1::kBindOffset) {
          Nv_Bind(sub_, value_[k]);
        } else {
          Nv_Write(sub_, method_[k], value_[k]);
        }
      }
    }
    count_ = 0;
  }

 private:
  Group& add(uint32_t method, uint32_t value) {
    if (count_ == kMax) send();
    method_[count_] = method;
    value_[count_] = value;
    ++count_;
    return *this;
  }
  static constexpr int kMax = 64;
  int32_t sub_;
  int count_ = 0;
  uint32_t method_[kMax];
  uint32_t value_[kMax];
};

void describe(Group& g, uint32_t handle, const void* memory, uint32_t limit, uint32_t selector) {
  g.bind(handle).put(0x300, address(memory)).put(0x304, selector).put(0x308, limit);
}

uint32_t setName(const char* format, uint32_t value) {
  int n = std::snprintf(g_NvNameBuffer, sizeof g_NvNameBuffer, format, value);
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

void busyDelay(uint32_t counts) {
  volatile uint32_t count = 0;
  while (count < counts) count = count + 1;
}

// Opens a window object "WND<n>:" as `handle` and waits; true when it opened.
bool openWindow(plat::win::HWND window, uint32_t handle) {
  uint32_t length = setName("WND%u:", address(window));
  g_NvOpenNote.status = kNvPending;
  Group(0).bind(0xF).put(0x100, kOpenNote).put(0x308, kNameMemory).put(0x310, length).put(0x104, 0)
      .put(0x300, handle).put(0x308, 0);
  return Nv_Wait(g_NvOpenNote, kNvOpenPolls);
}

// One game-port device open on subchannel 1: `name` as object `device`, its value
// carried by input device + 0x10000000; with `prefix` the creator gets its notifier
// and name memory first.
bool openPortDevice(bool prefix, const char* name, uint32_t device) {
  if (prefix) Group(1).bind(8).put(0x100, kPortNote).put(0x308, kNameMemory);
  std::snprintf(g_NvNameBuffer, sizeof g_NvNameBuffer, "%s", name);
  uint32_t length = static_cast<uint32_t>(std::strlen(g_NvNameBuffer));
  g_NvPortNote.status = kNvPending;
  Group(1).bind(8).put(0x310, length).put(0x104, 0).put(0x300, device).bind(7).put(0x300, device + 0x10000000)
      .bind(device).put(0x200, device + 0x10000000);
  return Nv_Wait(g_NvPortNote, kNvOpenPolls);
}

bool probePad(int player) {
  char name[16];
  std::snprintf(name, sizeof name, "PAD%d:", player);
  bool ok = openPortDevice(true, name, player == 0 ? 0x20000008 : 0x2000000B);
  Group(1).bind(8).put(0x308, 0);
  return ok;
}

bool probeYoke(int player) {
  static const char* const kParts[3] = {"BUTTONS", "X_AXIS", "Y_AXIS"};
  const uint32_t first = player == 0 ? 0x20000008 : 0x2000000B;
  bool ok = true;
  for (uint32_t part = 0; part < 3 && ok; ++part) {
    if (part > 0) busyDelay(kYokeDelay);
    char name[24];
    std::snprintf(name, sizeof name, "YOKE%d:\\%s", player, kParts[part]);
    ok = openPortDevice(part != 1, name, first + part);
  }
  Group(1).bind(8).put(0x308, 0);
  return ok;
}

}  // namespace

void Nv_Reserve(int32_t subchannel, int32_t bytes) {
  g_NvFreeBytes -= bytes;
  while (g_NvFreeBytes < 0) {
    uint32_t free = g_NvChannel->read(uint32_t(subchannel) * kSubchannelBytes + plat::nv1::kFreeOffset);
    g_NvFreeBytes = static_cast<int32_t>(free & 0x7F) - bytes;
  }
}

void Nv_Bind(int32_t subchannel, uint32_t handle) {
  g_NvChannel->write(uint32_t(subchannel) * kSubchannelBytes + plat::nv1::kBindOffset, handle);
}

void Nv_Write(int32_t subchannel, uint32_t method, uint32_t value) {
  g_NvChannel->write(uint32_t(subchannel) * kSubchannelBytes + method, value);
}

bool Nv_Wait(const NvNotifier& notifier, uint32_t polls) {
  const volatile uint8_t* status = &notifier.status;
  for (uint32_t i = 0; i < polls; ++i) {
    uint8_t s = *status;
    if (s != kNvPending) return s == 0;
  }
  return false;
}

void Nv_BindDrawingSet() {
  // Index 0 draws through the ...1 objects, index 1 through the ...0 objects.
  const uint32_t k = g_NvBackBuffer == 0 ? 1 : 0;
  Nv_Reserve(3, 4);
  Nv_Bind(3, kNvLines + k);
  Nv_Reserve(4, 4);
  Nv_Bind(4, kNvTriangles + k);
  Nv_Reserve(6, 4);
  Nv_Bind(6, kNvQuadsA + k);
  Nv_Reserve(7, 4);
  Nv_Bind(7, kNvQuadsB + k);
}

int32_t Nv_Init(plat::win::HWND window) {
  // 1. The selector, the queue count and the channel.
  const uint32_t selector = ::NvGetFlatDataSelector();
  g_NvFreeBytes = 0;
  g_NvChannel = ::NvOpen(0);
  if (!g_NvChannel) return -1;
  {
    // 2. The timer's notifier on the memory object the chip has from the start.
    Group g(0);
    describe(g, kTimerMemory, &g_NvTimerNote, 16, selector);
    // 3. The memory objects of the notifiers and result buffers.
    g.bind(3);
    for (uint32_t h : {kOpenNote, kSpareNote, kFlipNote, kPotResults, kPotNote, kPortNote, kPortResults}) {
      g.put(0x300, h);
    }
    // 4. Their regions.
    describe(g, kOpenNote, &g_NvOpenNote, 16, selector);
    describe(g, kSpareNote, &g_NvSpareNote, 16, selector);
    describe(g, kFlipNote, &g_NvFlipNote, 16, selector);
    describe(g, kPotResults, g_NvPotBuffer, 15, selector);
    describe(g, kPortResults, g_NvPortBuffer, 12, selector);
    describe(g, kPotNote, &g_NvPotNote, 16, selector);
    describe(g, kPortNote, &g_NvPortNote, 16, selector);
    // 5. The names the chip reads, and the transfer buffer.
    g.bind(2).put(0x300, kNameMemory).put(0x300, kTransferMemory);
    describe(g, kNameMemory, g_NvNameBuffer, 79, selector);
    describe(g, kTransferMemory, g_NvTransferBuffer, 0x3FFF, selector);
  }
  // 6. The console.
  std::snprintf(g_NvNameBuffer, sizeof g_NvNameBuffer, "CON:");
  uint32_t length = static_cast<uint32_t>(std::strlen(g_NvNameBuffer));
  g_NvOpenNote.status = kNvPending;
  Group(0).bind(0xB).put(0x100, kOpenNote).put(0x308, kNameMemory).put(0x30C, 0).put(0x310, length).put(0x104, 0)
      .put(0x300, kConsole).put(0x308, 0);
  if (!Nv_Wait(g_NvOpenNote, kNvOpenPolls)) return -1;
  // 7. The console's buffer, the flip object and the back-buffer selector.
  Group(0).bind(0xA).put(0x300, 0x20000).bind(0xC).put(0x300, kFlipObject).bind(kFlipObject).put(0x200, 0x20000)
      .put(0x400, kFlipNote).put(0x404, kFlipNote).bind(6).put(0x300, kBackSelector);
  // 8-11. The two window surfaces, each with its buffer and image.
  for (uint32_t k = 0; k < 2; ++k) {
    if (!openWindow(window, 0x30000 + k)) return -1;
    Group(0).bind(0xA).put(0x300, 0x20001 + k).bind(0xE).put(0x300, 0x30002 + k).bind(0x30000 + k)
        .put(0x204, 0x20001 + k).put(0x200, 0x30002 + k);
  }
  // 12. Lines.
  for (uint32_t k = 0; k < 2; ++k) {
    Group(3).bind(0xE).put(0x300, 0x40000 + k).bind(0x1B).put(0x300, kNvLines + k).bind(kNvLines + k)
        .put(0x100, kTimerMemory).put(0x200, 0x40000 + k).put(0x300, 0x1000000);
  }
  // 13. Triangles.
  for (uint32_t k = 0; k < 2; ++k) {
    Group(4).bind(0xE).put(0x300, 0x40002 + k).bind(0x1D).put(0x300, kNvTriangles + k).bind(kNvTriangles + k)
        .put(0x200, 0x40002 + k).put(0x300, 0x1000000);
  }
  // 14. The raster-operation pattern.
  Group(5).bind(0xE).put(0x300, 0x90001).bind(0x18).put(0x300, kNvPattern).bind(kNvPattern).put(0x200, 0x90001)
      .put(0x300, 0x1100000).put(0x308, 0).put(0x310, 0x8000).put(0x314, 0xFFFF).put(0x318, 0xFFFFFFFF)
      .put(0x31C, 0xFFFFFFFF);
  // 15.
  Group(0).bind(0x31).put(0x300, 0x90003).bind(0x12).put(0x300, 0x90002).bind(0x90002).put(0x300, 0)
      .put(0x200, 0x90003);
  // 16, 17. The two textured-quad sets: A blends with the pattern, B with the surface.
  for (int set = 0; set < 2; ++set) {
    const int sub = set == 0 ? 6 : 7;
    const uint32_t image = set == 0 ? 0x41000 : 0x43000;
    const uint32_t blend = set == 0 ? 0x70004 : 0x71002;
    const uint32_t stage = set == 0 ? 0x70008 : 0x71004;
    const uint32_t quad = set == 0 ? kNvQuadsA : kNvQuadsB;
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t second = set == 0 ? 0x90001 : 0x30002 + k;
      Group(sub).bind(0xE).put(0x300, image + k).put(0x300, image + 4 + k).bind(0x31).put(0x300, image + 6 + k)
          .put(0x300, image + 0xA + k).bind(0x11).put(0x300, blend + k).bind(blend + k).put(0x20C, image + k)
          .put(0x208, second).put(0x204, image + 0xA + k).put(0x200, image + 4 + k).bind(0x32).put(0x300, stage + k)
          .bind(stage + k).put(0x204, image + 6 + k).put(0x208, 0x90003).put(0x200, image + 0xA + k).bind(0x34)
          .put(0x300, quad + k).bind(quad + k).put(0x200, image + k).put(0x300, 0x1100000).put(0x204, image + 6 + k);
    }
  }
  // 18. What each surface shows.
  Group(0).bind(0x30000).put(0x208, 0x40000).put(0x20C, 0x40002).put(0x210, 0x41004).put(0x214, 0x43004)
      .bind(0x30001).put(0x208, 0x40001).put(0x20C, 0x40003).put(0x210, 0x41005).put(0x214, 0x43005);
  // 19. The flip object's buffers, and the first flip.
  Group(0).bind(kConsole).put(0x200, 0x20000).bind(kFlipObject).put(0x204, 0x20001).put(0x208, 0x20002)
      .put(0x300, kBackSelector).bind(kBackSelector);
  g_NvBackBuffer = 1;
  {
    Group g(0);
    g.bind(kFlipObject);
    g_NvFlipNote.status = kNvPending;
    g.put(0x500 + 4 * uint32_t(g_NvBackBuffer), 0);
  }
  g_NvBackBuffer = 1 - g_NvBackBuffer;
  Group(0).bind(kBackSelector).put(0x300, uint32_t(g_NvBackBuffer));
  // 20. The eight potentiometers.
  Group(2).bind(8).put(0x100, kPotNote).put(0x308, kNameMemory);
  uint32_t potsOpen = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    length = setName("POT%d:", i);
    g_NvPotNote.status = kNvPending;
    Group(2).bind(8).put(0x310, length).put(0x104, 0).put(0x300, 0x20000000 + i).bind(7).put(0x300, 0x30000000 + i)
        .bind(0x20000000 + i).put(0x200, 0x30000000 + i);
    if (!Nv_Wait(g_NvPotNote, kNvOpenPolls)) break;
    ++potsOpen;
  }
  if (potsOpen == 8) g_DeviceAvailability |= padsetup::kHaveGamepad;
  Group(2).bind(8).put(0x308, 0);
  // 21. The first potentiometer read: eight readings of 0xFFFF mean nothing is there.
  if (g_DeviceAvailability & padsetup::kHaveGamepad) {
    {
      Group g(2);
      g.bind(9).put(0x300, kPotRequest).bind(kPotRequest);
      for (uint32_t i = 0; i < 8; ++i) g.put(0x200 + 4 * i, 0x30000000 + i);
      g.put(0x308, 0x500000).put(0x30C, 4).put(0x310, 8).put(0x400, kPotResults).put(0x420, kPotNote).put(0x440, 0)
          .put(0x460, 0x10);
      g.send();
      g_NvPotNote.status = kNvPending;
      g.put(0x480, 0);
    }
    bool ok = Nv_Wait(g_NvPotNote, kNvOpenPolls);
    bool allUnset = true;
    for (uint16_t v : g_NvPotBuffer) allUnset = allUnset && v == 0xFFFF;
    if (!ok || allUnset) g_DeviceAvailability &= static_cast<DeviceAvailability>(~padsetup::kHaveGamepad);
    g_NvPotNote.status = kNvPending;
    Group(2).put(0x480, 0);
  }
  // 22-24. A pad or a yoke for each player.
  for (int player = 0; player < 2; ++player) {
    const DeviceAvailability padBit = player == 0 ? padsetup::kHavePad1 : padsetup::kHavePad2;
    const DeviceAvailability yokeBit = player == 0 ? padsetup::kHaveYoke1 : padsetup::kHaveYoke2;
    const DeviceAvailability mouseBit = player == 0 ? padsetup::kHaveMouse1 : padsetup::kHaveMouse2;
    if (!(g_DeviceAvailability & (yokeBit | mouseBit)) && probePad(player)) g_DeviceAvailability |= padBit;
    if (!(g_DeviceAvailability & (padBit | mouseBit)) && probeYoke(player)) g_DeviceAvailability |= yokeBit;
  }
  // 25. The game-port request.
  const DeviceAvailability ports =
      padsetup::kHavePad1 | padsetup::kHaveYoke1 | padsetup::kHavePad2 | padsetup::kHaveYoke2;
  if (g_DeviceAvailability & ports) {
    Group g(1);
    g.bind(9).put(0x300, kPortRequest).bind(kPortRequest);
    uint32_t inputs = 0;
    g_NvPort1Result = g_NvPortBuffer;
    auto addInputs = [&](DeviceAvailability padBit, DeviceAvailability yokeBit, uint32_t first) {
      uint32_t n = (g_DeviceAvailability & padBit) ? 1 : (g_DeviceAvailability & yokeBit) ? 3 : 0;
      for (uint32_t i = 0; i < n; ++i) g.put(0x200 + 4 * inputs++, 0x30000000 + first + i);
      return n > 0;
    };
    bool player1 = addInputs(padsetup::kHavePad1, padsetup::kHaveYoke1, 8);
    g_NvPort2Result = g_NvPortBuffer + inputs;
    bool player2 = addInputs(padsetup::kHavePad2, padsetup::kHaveYoke2, 0xB);
    g.put(0x308, 0xFFFFFFFF).put(0x30C, 4).put(0x310, inputs);
    uint32_t slot = 0;
    for (bool has : {player1, player2}) {
      if (!has) continue;
      g.put(0x400 + 4 * slot, kPortResults).put(0x420 + 4 * slot, kPortNote);
      ++slot;
    }
    g.put(0x444, 2 * inputs).put(0x460, 2 * inputs).put(0x464, 2 * inputs);
    g.send();
    g_NvPortNote.status = kNvPending;
    g.put(0x480, 0).put(0x484, 0);
  }
  // 26. Drawing starts on the back buffer's set.
  Nv_BindDrawingSet();
  return 0;
}

void Nv_Close() { ::NvClose(g_NvChannel); }

int32_t Nv_Flip() {
  {
    Group g(0);
    g.bind(kFlipObject);
    g_NvFlipNote.status = kNvPending;
    g.put(0x500 + 4 * uint32_t(g_NvBackBuffer), 0);
  }
  g_NvBackBuffer = 1 - g_NvBackBuffer;
  Group(0).bind(kBackSelector).put(0x300, uint32_t(g_NvBackBuffer));
  Nv_PollInputs();
  Nv_BindDrawingSet();
  return 0;
}

double Nv_ReadTimer() {
  g_NvTimerNote.status = kNvPending;
  Group(3).put(0x304, 0).put(0x400, 0x80008000).put(0x104, 0).put(0x404, 0x80008000);
  const volatile uint8_t* status = &g_NvTimerNote.status;
  uint32_t polls = 0;
  while (*status == kNvPending) {
    if (++polls >= kNvTimerPolls) return 0.0;
  }
  const volatile NvNotifier& note = g_NvTimerNote;
  return double(note.timeHigh) * 4294967296.0 + double(note.timeLow);
}

void Nv_PollInputs() {
  const volatile uint8_t* portStatus = &g_NvPortNote.status;
  // Pads, yokes and mice: with the mouse bits alone the request is still renewed.
  if (*portStatus != kNvPending && (g_DeviceAvailability & 0xC0FC)) {
    if (g_DeviceAvailability & padsetup::kHavePad1) {
      g_NvPort1[0] = g_NvPort1Result[0];
    } else if (g_DeviceAvailability & padsetup::kHaveYoke1) {
      for (int i = 0; i < 3; ++i) g_NvPort1[i] = g_NvPort1Result[i];
    }
    if (g_DeviceAvailability & padsetup::kHavePad2) {
      g_NvPort2[0] = g_NvPort2Result[0];
    } else if (g_DeviceAvailability & padsetup::kHaveYoke2) {
      for (int i = 0; i < 3; ++i) g_NvPort2[i] = g_NvPort2Result[i];
    }
    g_NvPortNote.status = kNvPending;
    Group(1).put(0x480, 0);
  }
  const volatile uint8_t* potStatus = &g_NvPotNote.status;
  if (*potStatus != kNvPending && (g_DeviceAvailability & padsetup::kHaveGamepad)) {
    for (int i = 0; i < 8; ++i) g_NvPots[i] = g_NvPotBuffer[i];
    g_NvPotNote.status = kNvPending;
    Group(2).put(0x480, 0);
  }
}

void Nv_DialogPadPoll(int32_t* x, int32_t* y, int32_t* buttons) {
  Nv_PollInputs();
  if (x) *x = static_cast<int16_t>(g_NvPots[0]);
  if (y) *y = static_cast<int16_t>(g_NvPots[1]);
  if (buttons) *buttons = (g_NvPots[4] == 0 ? 1 : 0) | (g_NvPots[5] == 0 ? 2 : 0);
}

}  // namespace lorv
