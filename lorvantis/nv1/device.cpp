#include "lorvantis/nv1/device.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace lorv {

namespace nv = plat::nv1;
namespace nvm = plat::nv1::method;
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

// Handles of the objects Nv_Init makes. The memory objects: the notifiers, the result
// buffers, the device names and the transfer buffer (0xFFD, the timer's, exists from the
// open on).
constexpr uint32_t kTimerMemory = 0xFFD;
constexpr uint32_t kOpenNote = 0x2000, kSpareNote = 0x2001, kFlipNote = 0x2002, kPotNote = 0x2003,
                   kPortNote = 0x2004;
constexpr uint32_t kPotResults = 0x10000000, kPortResults = 0x10000001;
constexpr uint32_t kNameRegion = 0x1000, kTransferRegion = 0x1001;
// The console, the flip object and the selector of the back buffer; the buffers of the
// console and of the two window surfaces (+ k), the window objects and their images.
constexpr uint32_t kConsoleObject = 0x10000, kFlipObject = 0x10001, kBackSelector = 0x10002;
constexpr uint32_t kConsoleBuffer = 0x20000, kSurfaceBuffers = 0x20001;
constexpr uint32_t kWindowObjects = 0x30000, kWindowImages = 0x30002;
// The images the lines and the triangles of buffer k draw into.
constexpr uint32_t kLineImages = 0x40000, kTriangleImages = 0x40002;
// The pattern's image, and the weight source the quads' weight stages share with its image.
constexpr uint32_t kPatternImage = 0x90001, kWeightSourceObject = 0x90002, kWeightSourceImage = 0x90003;
// Game-port devices (player 1's pad or yoke parts from kPlayer1Port, player 2's from
// kPlayer2Port, the potentiometers from kPotDevices), each with its input object at
// device + kInputOfDevice, and the two input requests.
constexpr uint32_t kPotDevices = 0x20000000, kPlayer1Port = 0x20000008, kPlayer2Port = 0x2000000B;
constexpr uint32_t kInputOfDevice = 0x10000000;
constexpr uint32_t kPotRequest = 0x40000000, kPortRequest = 0x40000001;
// The two textured-quad sets (A blends with the pattern, B with the surface): from each
// set's first image, per buffer k, the quad's image (+ k), the blended image the window
// lists, the weight image and the scaled weights; the blend and weight stages (+ k).
struct QuadSet {
  int32_t subchannel;
  uint32_t images, blendStages, weightStages, quads;
};
constexpr QuadSet kQuadSets[2] = {{kNvSubQuadsA, 0x41000, 0x70004, 0x70008, kNvQuadsA},
                                  {kNvSubQuadsB, 0x43000, 0x71002, 0x71004, kNvQuadsB}};
constexpr uint32_t kBlendedImage = 4, kWeightsImage = 6, kScaledWeights = 0xA;
// A drawing object's operation word: plain, and through the pattern or the blend.
constexpr uint32_t kPlainOperation = 0x1000000, kBlendedOperation = 0x1100000;
constexpr int kBurstWords = 8;
constexpr uint32_t kYokeDelay = 5000000;

uint32_t address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A group of channel writes on one subchannel: collected, then sent in bursts of at
// most 8 words, each reserved before it is written.
class Group {
 public:
  explicit Group(int32_t subchannel) : sub_(subchannel) {}
  ~Group() { send(); }
  Group& bind(uint32_t handle) { return add(nv::kBindOffset, handle); }
  Group& put(uint32_t method, uint32_t value) { return add(method, value); }
  void send() {
    for (int i = 0; i < count_; i += kBurstWords) {
      int n = count_ - i < kBurstWords ? count_ - i : kBurstWords;
      Nv_Reserve(sub_, 4 * n);
      for (int k = i; k < i + n; ++k) {
        if (method_[k] == nv::kBindOffset) {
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
  g.bind(handle).put(nvm::kRegionAddress, address(memory)).put(nvm::kRegionSelector, selector)
      .put(nvm::kRegionLimit, limit);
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
  Group(0).bind(nv::kWindow).put(nvm::kNotifier, kOpenNote).put(nvm::kNameMemory, kNameRegion)
      .put(nvm::kNameLength, length).put(nvm::kNotifyNext, 0).put(nvm::kCreate, handle).put(nvm::kNameMemory, 0);
  return Nv_Wait(g_NvOpenNote, kNvOpenPolls);
}

// One game-port device open on subchannel 1: `name` as object `device`, its value
// carried by input device + 0x10000000; with `prefix` the creator gets its notifier
// and name memory first.
bool openPortDevice(bool prefix, const char* name, uint32_t device) {
  if (prefix) {
    Group(1).bind(nv::kDevice).put(nvm::kNotifier, kPortNote).put(nvm::kNameMemory, kNameRegion);
  }
  std::snprintf(g_NvNameBuffer, sizeof g_NvNameBuffer, "%s", name);
  uint32_t length = static_cast<uint32_t>(std::strlen(g_NvNameBuffer));
  g_NvPortNote.status = kNvPending;
  Group(1).bind(nv::kDevice).put(nvm::kNameLength, length).put(nvm::kNotifyNext, 0).put(nvm::kCreate, device)
      .bind(nv::kInput).put(nvm::kCreate, device + kInputOfDevice).bind(device)
      .put(nvm::kDeviceInput, device + kInputOfDevice);
  return Nv_Wait(g_NvPortNote, kNvOpenPolls);
}

// Shows the buffer drawn into and draws into the other: the flip, then the selector.
void flip() {
  {
    Group g(0);
    g.bind(kFlipObject);
    g_NvFlipNote.status = kNvPending;
    g.put(nvm::kFlipTo + 4 * uint32_t(g_NvBackBuffer), 0);
  }
  g_NvBackBuffer = 1 - g_NvBackBuffer;
  Group(0).bind(kBackSelector).put(nvm::kSetting, uint32_t(g_NvBackBuffer));
}

// The device creator forgets the name memory once the opens are done.
void endOpens(int32_t subchannel) { Group(subchannel).bind(nv::kDevice).put(nvm::kNameMemory, 0); }

bool probePad(int player) {
  char name[16];
  std::snprintf(name, sizeof name, "PAD%d:", player);
  bool ok = openPortDevice(true, name, player == 0 ? kPlayer1Port : kPlayer2Port);
  endOpens(1);
  return ok;
}

bool probeYoke(int player) {
  static const char* const kParts[3] = {"BUTTONS", "X_AXIS", "Y_AXIS"};
  const uint32_t first = player == 0 ? kPlayer1Port : kPlayer2Port;
  bool ok = true;
  for (uint32_t part = 0; part < 3 && ok; ++part) {
    if (part > 0) busyDelay(kYokeDelay);
    char name[24];
    std::snprintf(name, sizeof name, "YOKE%d:\\%s", player, kParts[part]);
    ok = openPortDevice(part != 1, name, first + part);
  }
  endOpens(1);
  return ok;
}

}  // namespace

void Nv_Reserve(int32_t subchannel, int32_t bytes) {
  g_NvFreeBytes -= bytes;
  while (g_NvFreeBytes < 0) {
    uint32_t free = g_NvChannel->read(uint32_t(subchannel) * kSubchannelBytes + nv::kFreeOffset);
    g_NvFreeBytes = static_cast<int32_t>(free & 0x7F) - bytes;
  }
}

void Nv_Bind(int32_t subchannel, uint32_t handle) {
  g_NvChannel->write(uint32_t(subchannel) * kSubchannelBytes + nv::kBindOffset, handle);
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
  Nv_Reserve(kNvSubLines, 4);
  Nv_Bind(kNvSubLines, kNvLines + k);
  Nv_Reserve(kNvSubTriangles, 4);
  Nv_Bind(kNvSubTriangles, kNvTriangles + k);
  Nv_Reserve(kNvSubQuadsA, 4);
  Nv_Bind(kNvSubQuadsA, kNvQuadsA + k);
  Nv_Reserve(kNvSubQuadsB, 4);
  Nv_Bind(kNvSubQuadsB, kNvQuadsB + k);
}

int32_t Nv_Init(plat::win::HWND window) {
  // The selector, the queue count and the channel.
  const uint32_t selector = ::NvGetFlatDataSelector();
  g_NvFreeBytes = 0;
  g_NvChannel = ::NvOpen(0);
  if (!g_NvChannel) return -1;
  {
    // The timer's notifier on the memory object the chip has from the start.
    Group g(0);
    describe(g, kTimerMemory, &g_NvTimerNote, 16, selector);
    // The memory objects of the notifiers and result buffers, then their regions.
    g.bind(nv::kWriteMemory);
    for (uint32_t h : {kOpenNote, kSpareNote, kFlipNote, kPotResults, kPotNote, kPortNote, kPortResults}) {
      g.put(nvm::kCreate, h);
    }
    describe(g, kOpenNote, &g_NvOpenNote, 16, selector);
    describe(g, kSpareNote, &g_NvSpareNote, 16, selector);
    describe(g, kFlipNote, &g_NvFlipNote, 16, selector);
    describe(g, kPotResults, g_NvPotBuffer, 15, selector);
    describe(g, kPortResults, g_NvPortBuffer, 12, selector);
    describe(g, kPotNote, &g_NvPotNote, 16, selector);
    describe(g, kPortNote, &g_NvPortNote, 16, selector);
    // The names the chip reads, and the transfer buffer.
    g.bind(nv::kReadMemory).put(nvm::kCreate, kNameRegion).put(nvm::kCreate, kTransferRegion);
    describe(g, kNameRegion, g_NvNameBuffer, 79, selector);
    describe(g, kTransferRegion, g_NvTransferBuffer, 0x3FFF, selector);
  }
  // The console.
  std::snprintf(g_NvNameBuffer, sizeof g_NvNameBuffer, "CON:");
  uint32_t length = static_cast<uint32_t>(std::strlen(g_NvNameBuffer));
  g_NvOpenNote.status = kNvPending;
  Group(0).bind(nv::kConsole).put(nvm::kNotifier, kOpenNote).put(nvm::kNameMemory, kNameRegion)
      .put(nvm::kNameOffset, 0).put(nvm::kNameLength, length).put(nvm::kNotifyNext, 0)
      .put(nvm::kCreate, kConsoleObject).put(nvm::kNameMemory, 0);
  if (!Nv_Wait(g_NvOpenNote, kNvOpenPolls)) return -1;
  // The console's buffer, the flip object and the back-buffer selector.
  Group(0).bind(nv::kBuffer).put(nvm::kCreate, kConsoleBuffer).bind(nv::kFlip).put(nvm::kCreate, kFlipObject)
      .bind(kFlipObject).put(nvm::kLink0, kConsoleBuffer).put(nvm::kFlipNotifier, kFlipNote)
      .put(nvm::kFlipNotifier + 4, kFlipNote).bind(nv::kSelector).put(nvm::kCreate, kBackSelector);
  // The two window surfaces, each with its buffer and image.
  for (uint32_t k = 0; k < 2; ++k) {
    if (!openWindow(window, kWindowObjects + k)) return -1;
    Group(0).bind(nv::kBuffer).put(nvm::kCreate, kSurfaceBuffers + k).bind(nv::kImage)
        .put(nvm::kCreate, kWindowImages + k).bind(kWindowObjects + k).put(nvm::kWindowBuffer, kSurfaceBuffers + k)
        .put(nvm::kImage, kWindowImages + k);
  }
  // Lines (their notifier is the timer's, for Nv_ReadTimer).
  for (uint32_t k = 0; k < 2; ++k) {
    Group(kNvSubLines).bind(nv::kImage).put(nvm::kCreate, kLineImages + k).bind(nv::kLines)
        .put(nvm::kCreate, kNvLines + k).bind(kNvLines + k).put(nvm::kNotifier, kTimerMemory)
        .put(nvm::kImage, kLineImages + k).put(nvm::kSetting, kPlainOperation);
  }
  // Triangles.
  for (uint32_t k = 0; k < 2; ++k) {
    Group(kNvSubTriangles).bind(nv::kImage).put(nvm::kCreate, kTriangleImages + k).bind(nv::kTriangles)
        .put(nvm::kCreate, kNvTriangles + k).bind(kNvTriangles + k).put(nvm::kImage, kTriangleImages + k)
        .put(nvm::kSetting, kPlainOperation);
  }
  // The raster-operation pattern: colours 0x8000 and 0xFFFF, every mask bit set.
  Group(kNvSubPattern).bind(nv::kImage).put(nvm::kCreate, kPatternImage).bind(nv::kPattern)
      .put(nvm::kCreate, kNvPattern).bind(kNvPattern).put(nvm::kImage, kPatternImage)
      .put(nvm::kSetting, kBlendedOperation).put(nvm::kPatternShape, 0).put(nvm::kPatternColour0, 0x8000)
      .put(nvm::kPatternColour1, 0xFFFF).put(nvm::kPatternMaskLow, 0xFFFFFFFF).put(nvm::kPatternMaskHigh, 0xFFFFFFFF);
  // The weight source that both quad sets' weight stages scale by.
  Group(0).bind(nv::kWeightImage).put(nvm::kCreate, kWeightSourceImage).bind(nv::kWeightSource)
      .put(nvm::kCreate, kWeightSourceObject).bind(kWeightSourceObject).put(nvm::kSetting, 0)
      .put(nvm::kLink0, kWeightSourceImage);
  // The two textured-quad sets: A blends with the pattern, B with the surface. Per set
  // and buffer: the quad's image, the blended image the window lists, the weight image,
  // the scaled weights, the blend stage, the weight stage and the quad object.
  for (int set = 0; set < 2; ++set) {
    const QuadSet& q = kQuadSets[set];
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t image = q.images + k, blended = image + kBlendedImage, weights = image + kWeightsImage,
                     scaled = image + kScaledWeights;
      const uint32_t with = set == 0 ? kPatternImage : kWindowImages + k;
      Group(q.subchannel).bind(nv::kImage).put(nvm::kCreate, image).put(nvm::kCreate, blended)
          .bind(nv::kWeightImage).put(nvm::kCreate, weights).put(nvm::kCreate, scaled).bind(nv::kBlendStage)
          .put(nvm::kCreate, q.blendStages + k).bind(q.blendStages + k).put(nvm::kBlendSource, image)
          .put(nvm::kBlendWith, with).put(nvm::kLink1, scaled).put(nvm::kBlendResult, blended)
          .bind(nv::kWeightStage).put(nvm::kCreate, q.weightStages + k).bind(q.weightStages + k)
          .put(nvm::kLink1, weights).put(nvm::kLink2, kWeightSourceImage).put(nvm::kLink0, scaled)
          .bind(nv::kTexturedQuad).put(nvm::kCreate, q.quads + k).bind(q.quads + k).put(nvm::kImage, image)
          .put(nvm::kSetting, kBlendedOperation).put(nvm::kLink1, weights);
    }
  }
  // What each window surface shows: its lines, its triangles and both quad sets.
  {
    Group g(0);
    for (uint32_t k = 0; k < 2; ++k) {
      g.bind(kWindowObjects + k).put(nvm::kDrawnImages, kLineImages + k).put(nvm::kDrawnImages + 4, kTriangleImages + k)
          .put(nvm::kDrawnImages + 8, kQuadSets[0].images + kBlendedImage + k)
          .put(nvm::kDrawnImages + 12, kQuadSets[1].images + kBlendedImage + k);
    }
  }
  // The flip object's buffers, and the first flip.
  Group(0).bind(kConsoleObject).put(nvm::kLink0, kConsoleBuffer).bind(kFlipObject)
      .put(nvm::kFlipBuffers, kSurfaceBuffers).put(nvm::kFlipBuffers + 4, kSurfaceBuffers + 1)
      .put(nvm::kSetting, kBackSelector).bind(kBackSelector);
  g_NvBackBuffer = 1;
  flip();
  // The eight potentiometers.
  Group(2).bind(nv::kDevice).put(nvm::kNotifier, kPotNote).put(nvm::kNameMemory, kNameRegion);
  uint32_t potsOpen = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    length = setName("POT%d:", i);
    g_NvPotNote.status = kNvPending;
    Group(2).bind(nv::kDevice).put(nvm::kNameLength, length).put(nvm::kNotifyNext, 0)
        .put(nvm::kCreate, kPotDevices + i).bind(nv::kInput).put(nvm::kCreate, kPotDevices + kInputOfDevice + i)
        .bind(kPotDevices + i).put(nvm::kDeviceInput, kPotDevices + kInputOfDevice + i);
    if (!Nv_Wait(g_NvPotNote, kNvOpenPolls)) break;
    ++potsOpen;
  }
  if (potsOpen == 8) g_DeviceAvailability |= padsetup::kHaveGamepad;
  endOpens(2);
  // The first potentiometer read: eight readings of 0xFFFF mean nothing is there.
  if (g_DeviceAvailability & padsetup::kHaveGamepad) {
    {
      Group g(2);
      g.bind(nv::kRequest).put(nvm::kCreate, kPotRequest).bind(kPotRequest);
      for (uint32_t i = 0; i < 8; ++i) g.put(nvm::kRequestInputs + 4 * i, kPotDevices + kInputOfDevice + i);
      g.put(nvm::kRequestTimeout, 0x500000).put(nvm::kRequestFormat, 4).put(nvm::kRequestCount, 8)
          .put(nvm::kRequestResult, kPotResults).put(nvm::kRequestNotifier, kPotNote).put(nvm::kRequestOffset, 0)
          .put(nvm::kRequestLength, 0x10);
      g.send();
      g_NvPotNote.status = kNvPending;
      g.put(nvm::kRequestSample, 0);
    }
    bool ok = Nv_Wait(g_NvPotNote, kNvOpenPolls);
    bool allUnset = true;
    for (uint16_t v : g_NvPotBuffer) allUnset = allUnset && v == 0xFFFF;
    if (!ok || allUnset) g_DeviceAvailability &= static_cast<DeviceAvailability>(~padsetup::kHaveGamepad);
    g_NvPotNote.status = kNvPending;
    Group(2).put(nvm::kRequestSample, 0);
  }
  // A pad or a yoke for each player.
  for (int player = 0; player < 2; ++player) {
    const DeviceAvailability padBit = player == 0 ? padsetup::kHavePad1 : padsetup::kHavePad2;
    const DeviceAvailability yokeBit = player == 0 ? padsetup::kHaveYoke1 : padsetup::kHaveYoke2;
    const DeviceAvailability mouseBit = player == 0 ? padsetup::kHaveMouse1 : padsetup::kHaveMouse2;
    if (!(g_DeviceAvailability & (yokeBit | mouseBit)) && probePad(player)) g_DeviceAvailability |= padBit;
    if (!(g_DeviceAvailability & (padBit | mouseBit)) && probeYoke(player)) g_DeviceAvailability |= yokeBit;
  }
  // The game-port request: player 1's inputs first, then player 2's.
  const DeviceAvailability ports =
      padsetup::kHavePad1 | padsetup::kHaveYoke1 | padsetup::kHavePad2 | padsetup::kHaveYoke2;
  if (g_DeviceAvailability & ports) {
    Group g(1);
    g.bind(nv::kRequest).put(nvm::kCreate, kPortRequest).bind(kPortRequest);
    uint32_t inputs = 0;
    g_NvPort1Result = g_NvPortBuffer;
    auto addInputs = [&](DeviceAvailability padBit, DeviceAvailability yokeBit, uint32_t first) {
      uint32_t n = (g_DeviceAvailability & padBit) ? 1 : (g_DeviceAvailability & yokeBit) ? 3 : 0;
      for (uint32_t i = 0; i < n; ++i) g.put(nvm::kRequestInputs + 4 * inputs++, first + kInputOfDevice + i);
      return n > 0;
    };
    bool player1 = addInputs(padsetup::kHavePad1, padsetup::kHaveYoke1, kPlayer1Port);
    g_NvPort2Result = g_NvPortBuffer + inputs;
    bool player2 = addInputs(padsetup::kHavePad2, padsetup::kHaveYoke2, kPlayer2Port);
    g.put(nvm::kRequestTimeout, 0xFFFFFFFF).put(nvm::kRequestFormat, 4).put(nvm::kRequestCount, inputs);
    uint32_t slot = 0;
    for (bool has : {player1, player2}) {
      if (!has) continue;
      g.put(nvm::kRequestResult + 4 * slot, kPortResults).put(nvm::kRequestNotifier + 4 * slot, kPortNote);
      ++slot;
    }
    g.put(nvm::kRequestOffset + 4, 2 * inputs).put(nvm::kRequestLength, 2 * inputs)
        .put(nvm::kRequestLength + 4, 2 * inputs);
    g.send();
    g_NvPortNote.status = kNvPending;
    g.put(nvm::kRequestSample, 0).put(nvm::kRequestSample + 4, 0);
  }
  // Drawing starts on the back buffer's set.
  Nv_BindDrawingSet();
  return 0;
}

void Nv_Close() { ::NvClose(g_NvChannel); }

int32_t Nv_Flip() {
  flip();
  Nv_PollInputs();
  Nv_BindDrawingSet();
  return 0;
}

double Nv_ReadTimer() {
  g_NvTimerNote.status = kNvPending;
  // A notified line of one point off the screen, on the bound lines object.
  Group(kNvSubLines).put(nvm::kColour, 0).put(nvm::kLinePairs, 0x80008000).put(nvm::kNotifyNext, 0)
      .put(nvm::kLinePairs + 4, 0x80008000);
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
    Group(1).put(nvm::kRequestSample, 0);
  }
  const volatile uint8_t* potStatus = &g_NvPotNote.status;
  if (*potStatus != kNvPending && (g_DeviceAvailability & padsetup::kHaveGamepad)) {
    for (int i = 0; i < 8; ++i) g_NvPots[i] = g_NvPotBuffer[i];
    g_NvPotNote.status = kNvPending;
    Group(2).put(nvm::kRequestSample, 0);
  }
}

void Nv_DialogPadPoll(int32_t* x, int32_t* y, int32_t* buttons) {
  Nv_PollInputs();
  if (x) *x = static_cast<int16_t>(g_NvPots[0]);
  if (y) *y = static_cast<int16_t>(g_NvPots[1]);
  if (buttons) *buttons = (g_NvPots[4] == 0 ? 1 : 0) | (g_NvPots[5] == 0 ? 2 : 0);
}

}  // namespace lorv
