// The NV1 device of patrolnv: Nv_Init's writes, the queue reservation, flips, the
// timer and the game-port input, on the chip model and on channels that record or
// never answer.
#include "lorvantis/nv1/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lorvantis/nv1/shell.h"
#include "platform/mm/testing.h"
#include "platform/nv1/chip.h"
#include "platform/nv1/testing.h"
#include "platform/win/runtime.h"
#include "tests/lorvantis/nv1/nv1_fixture.h"

namespace {

using namespace lorv;
using plat::nv1::testing::Access;
namespace nvt = plat::nv1::testing;

uint32_t addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The writes Nv_Init makes, transcribed step by step from the device's description.
class Expected {
 public:
  Expected& on(int sub) {
    sub_ = sub;
    return *this;
  }
  Expected& bind(uint32_t h) { return put(0, h); }
  Expected& put(uint32_t m, uint32_t v) {
    rows.push_back(Access{true, sub_, m, v});
    return *this;
  }
  Expected& region(uint32_t h, const void* p, uint32_t limit) {
    return bind(h).put(0x300, addr(p)).put(0x304, plat::nv1::NvGetFlatDataSelector()).put(0x308, limit);
  }
  std::vector<Access> rows;

 private:
  int sub_ = 0;
};

// Which probes succeed (the pads are always tried first).
struct Devices {
  bool pad1 = false, yoke1 = false, pad2 = false, yoke2 = false;
};

void deviceOpen(Expected& e, bool prefix, uint32_t nameLength, uint32_t device) {
  if (prefix) e.bind(8).put(0x100, 0x2004).put(0x308, 0x1000);
  e.bind(8).put(0x310, nameLength).put(0x104, 0).put(0x300, device).bind(7).put(0x300, device + 0x10000000)
      .bind(device).put(0x200, device + 0x10000000);
}

std::vector<Access> nvInitWrites(plat::win::HWND window, const Devices& d) {
  Expected e;
  const uint32_t windowNameLength = static_cast<uint32_t>(("WND" + std::to_string(addr(window)) + ":").size());
  // The timer's notifier on the memory object the chip has from the start.
  e.on(0).region(0xFFD, &g_NvTimerNote, 16);
  // The memory objects of the notifiers and result buffers.
  e.bind(3);
  for (uint32_t h : {0x2000u, 0x2001u, 0x2002u, 0x10000000u, 0x2003u, 0x2004u, 0x10000001u}) e.put(0x300, h);
  // Their regions.
  e.region(0x2000, &g_NvOpenNote, 16).region(0x2001, &g_NvSpareNote, 16).region(0x2002, &g_NvFlipNote, 16);
  e.region(0x10000000, g_NvPotBuffer, 15).region(0x10000001, g_NvPortBuffer, 12);
  e.region(0x2003, &g_NvPotNote, 16).region(0x2004, &g_NvPortNote, 16);
  // The names the chip reads (the name buffer's address is whatever the first region
  // write said), and the transfer buffer.
  e.bind(2).put(0x300, 0x1000).put(0x300, 0x1001).bind(0x1000).put(0x300, 0)
      .put(0x304, plat::nv1::NvGetFlatDataSelector()).put(0x308, 79);
  e.region(0x1001, g_NvTransferBuffer, 0x3FFF);
  // The console.
  e.bind(0xB).put(0x100, 0x2000).put(0x308, 0x1000).put(0x30C, 0).put(0x310, 4).put(0x104, 0).put(0x300, 0x10000)
      .put(0x308, 0);
  // The console's buffer, the flip object and the back-buffer selector.
  e.bind(0xA).put(0x300, 0x20000).bind(0xC).put(0x300, 0x10001).bind(0x10001).put(0x200, 0x20000).put(0x400, 0x2002)
      .put(0x404, 0x2002).bind(6).put(0x300, 0x10002);
  // The two window surfaces, each with its buffer and image.
  for (uint32_t k = 0; k < 2; ++k) {
    e.bind(0xF).put(0x100, 0x2000).put(0x308, 0x1000).put(0x310, windowNameLength).put(0x104, 0)
        .put(0x300, 0x30000 + k).put(0x308, 0);
    e.bind(0xA).put(0x300, 0x20001 + k).bind(0xE).put(0x300, 0x30002 + k).bind(0x30000 + k).put(0x204, 0x20001 + k)
        .put(0x200, 0x30002 + k);
  }
  // Lines, notified on the timer's memory.
  for (uint32_t k = 0; k < 2; ++k) {
    e.on(3).bind(0xE).put(0x300, 0x40000 + k).bind(0x1B).put(0x300, 0x50000 + k).bind(0x50000 + k)
        .put(0x100, 0xFFD).put(0x200, 0x40000 + k).put(0x300, 0x1000000);
  }
  // Triangles.
  for (uint32_t k = 0; k < 2; ++k) {
    e.on(4).bind(0xE).put(0x300, 0x40002 + k).bind(0x1D).put(0x300, 0x60000 + k).bind(0x60000 + k)
        .put(0x200, 0x40002 + k).put(0x300, 0x1000000);
  }
  // The raster-operation pattern.
  e.on(5).bind(0xE).put(0x300, 0x90001).bind(0x18).put(0x300, 0x90000).bind(0x90000).put(0x200, 0x90001)
      .put(0x300, 0x1100000).put(0x308, 0).put(0x310, 0x8000).put(0x314, 0xFFFF).put(0x318, 0xFFFFFFFF)
      .put(0x31C, 0xFFFFFFFF);
  // The weight source that both quad sets' weight stages scale by.
  e.on(0).bind(0x31).put(0x300, 0x90003).bind(0x12).put(0x300, 0x90002).bind(0x90002).put(0x300, 0)
      .put(0x200, 0x90003);
  // The two textured-quad sets: A blends with the pattern, B with the surface.
  struct Set {
    int sub;
    uint32_t image, blend, stage, quad;
  } sets[2] = {{6, 0x41000, 0x70004, 0x70008, 0x70000}, {7, 0x43000, 0x71002, 0x71004, 0x71000}};
  for (const Set& s : sets) {
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t second = s.sub == 6 ? 0x90001 : 0x30002 + k;
      e.on(s.sub).bind(0xE).put(0x300, s.image + k).put(0x300, s.image + 4 + k).bind(0x31).put(0x300, s.image + 6 + k)
          .put(0x300, s.image + 0xA + k).bind(0x11).put(0x300, s.blend + k).bind(s.blend + k).put(0x20C, s.image + k)
          .put(0x208, second).put(0x204, s.image + 0xA + k).put(0x200, s.image + 4 + k).bind(0x32)
          .put(0x300, s.stage + k).bind(s.stage + k).put(0x204, s.image + 6 + k).put(0x208, 0x90003)
          .put(0x200, s.image + 0xA + k).bind(0x34).put(0x300, s.quad + k).bind(s.quad + k).put(0x200, s.image + k)
          .put(0x300, 0x1100000).put(0x204, s.image + 6 + k);
    }
  }
  // What each window surface shows.
  e.on(0).bind(0x30000).put(0x208, 0x40000).put(0x20C, 0x40002).put(0x210, 0x41004).put(0x214, 0x43004)
      .bind(0x30001).put(0x208, 0x40001).put(0x20C, 0x40003).put(0x210, 0x41005).put(0x214, 0x43005);
  // The flip object's buffers, and the first flip.
  e.bind(0x10000).put(0x200, 0x20000).bind(0x10001).put(0x204, 0x20001).put(0x208, 0x20002).put(0x300, 0x10002)
      .bind(0x10002).bind(0x10001).put(0x504, 0).bind(0x10002).put(0x300, 0);
  // The eight potentiometers.
  e.on(2).bind(8).put(0x100, 0x2003).put(0x308, 0x1000);
  for (uint32_t i = 0; i < 8; ++i) {
    e.bind(8).put(0x310, 5).put(0x104, 0).put(0x300, 0x20000000 + i).bind(7).put(0x300, 0x30000000 + i)
        .bind(0x20000000 + i).put(0x200, 0x30000000 + i);
  }
  e.bind(8).put(0x308, 0);
  // The first potentiometer read (the eight potentiometers always open; the request
  // tells whether a gamepad is there).
  e.bind(9).put(0x300, 0x40000000).bind(0x40000000);
  for (uint32_t i = 0; i < 8; ++i) e.put(0x200 + 4 * i, 0x30000000 + i);
  e.put(0x308, 0x500000).put(0x30C, 4).put(0x310, 8).put(0x400, 0x10000000).put(0x420, 0x2003).put(0x440, 0)
      .put(0x460, 0x10).put(0x480, 0).put(0x480, 0);
  // A pad or a yoke for each player.
  e.on(1);
  auto probe = [&](int player, bool pad, bool yoke) {
    const uint32_t first = player == 0 ? 0x20000008 : 0x2000000B;
    deviceOpen(e, true, 5, first);
    e.bind(8).put(0x308, 0);
    if (pad) return;
    deviceOpen(e, true, 14, first);
    if (yoke) {
      deviceOpen(e, false, 13, first + 1);
      deviceOpen(e, true, 13, first + 2);
    }
    e.bind(8).put(0x308, 0);
  };
  probe(0, d.pad1, d.yoke1);
  probe(1, d.pad2, d.yoke2);
  // The game-port request: player 1's inputs first, then player 2's.
  const bool p1 = d.pad1 || d.yoke1, p2 = d.pad2 || d.yoke2;
  if (p1 || p2) {
    e.bind(9).put(0x300, 0x40000001).bind(0x40000001);
    uint32_t n = 0;
    auto inputs = [&](bool pad, bool yoke, uint32_t first) {
      uint32_t count = pad ? 1 : yoke ? 3 : 0;
      for (uint32_t i = 0; i < count; ++i) e.put(0x200 + 4 * n++, 0x30000000 + first + i);
    };
    inputs(d.pad1, d.yoke1, 8);
    inputs(d.pad2, d.yoke2, 0xB);
    e.put(0x308, 0xFFFFFFFF).put(0x30C, 4).put(0x310, n);
    uint32_t slot = 0;
    for (bool has : {p1, p2}) {
      if (!has) continue;
      e.put(0x400 + 4 * slot, 0x10000001).put(0x420 + 4 * slot, 0x2004);
      ++slot;
    }
    e.put(0x444, 2 * n).put(0x460, 2 * n).put(0x464, 2 * n).put(0x480, 0).put(0x484, 0);
  }
  // Drawing starts on the back buffer's set.
  e.on(3).bind(0x50001).on(4).bind(0x60001).on(6).bind(0x70001).on(7).bind(0x71001);
  return e.rows;
}

class Nv1DeviceTest : public nv1test::Nv1Test {
 protected:
  void SetUp() override {
    Nv1Test::SetUp();
    makeWindow();
  }
};

TEST_F(Nv1DeviceTest, InitWritesTheSequenceAndFindsTheGamePorts) {
  struct Case {
    const char* name;
    const char* ports;
    bool gamepadJoystick;
    Devices devices;
    padsetup::DeviceAvailability availability;
  } cases[] = {
      {"two pads", "", false, {true, false, true, false}, 0x24},
      {"a gamepad on the pots", "port2=none,pots=3", true, {true, false, false, false}, 0x06},
      {"player 1 yoke, nothing for player 2", "port1=yoke:1,port2=none", false, {false, true, false, false}, 0x08},
      {"player 2 yoke", "port1=none,port2=yoke:2", false, {false, false, false, true}, 0x40},
      {"no game-port device", "port1=none,port2=none", false, {false, false, false, false}, 0x00},
  };
  const plat::win::HWND window = g_MainWindow;
  for (const Case& c : cases) {
    nv1test::resetNv1();
    g_MainWindow = window;
    plat::nv1::PortSetup ports;
    std::string error;
    ASSERT_TRUE(plat::nv1::parsePortSetup(c.ports, &ports, &error)) << error;
    nvt::setPorts(&ports);
    if (c.gamepadJoystick) plat::mm::testing::connectJoystick(2, 4);
    nvt::RecordingChannel trace;
    nvt::replaceChannel(&trace);
    ASSERT_EQ(Nv_Init(window), 0) << c.name;
    EXPECT_EQ(g_DeviceAvailability, c.availability) << c.name;
    std::vector<Access> writes = trace.writes();
    std::vector<Access> expected = nvInitWrites(window, c.devices);
    // The name buffer's address is the program's own: take it from the trace.
    for (size_t i = 0; i + 1 < expected.size() && i + 1 < writes.size(); ++i) {
      if (expected[i].method == 0 && expected[i].value == 0x1000 && expected[i + 1].method == 0x300) {
        EXPECT_NE(writes[i + 1].value, 0u);
        expected[i + 1].value = writes[i + 1].value;
      }
    }
    ASSERT_EQ(writes.size(), expected.size()) << c.name;
    for (size_t i = 0; i < writes.size(); ++i) {
      ASSERT_EQ(nvt::describe(writes[i]), nvt::describe(expected[i])) << c.name << ", write " << i;
    }
    nvt::replaceChannel(nullptr);
    Nv_Close();
  }
}

TEST_F(Nv1DeviceTest, AfterInitTheBackBufferIsZeroAndTwoFlipsReturnToTheSameSet) {
  ASSERT_TRUE(initDevice());
  EXPECT_EQ(g_NvBackBuffer, 0);
  auto bound = [] {
    const plat::nv1::chip::Chip* chip = nvt::model();
    return std::vector<uint32_t>{chip->bound(3), chip->bound(4), chip->bound(6), chip->bound(7)};
  };
  const std::vector<uint32_t> set1 = {0x50001, 0x60001, 0x70001, 0x71001};
  const std::vector<uint32_t> set0 = {0x50000, 0x60000, 0x70000, 0x71000};
  EXPECT_EQ(bound(), set1);
  EXPECT_EQ(nvt::shownSurface(), 0);
  Nv_Flip();
  EXPECT_EQ(bound(), set0);
  EXPECT_EQ(g_NvFlipNote.status, 0);
  EXPECT_EQ(nvt::shownSurface(), 1);  // the surface drawn through set 1
  Nv_Flip();
  EXPECT_EQ(bound(), set1);
  EXPECT_EQ(nvt::shownSurface(), 0);
}

TEST_F(Nv1DeviceTest, ReservationsReloadTheFreeCountOnlyWhenItRunsOut) {
  struct Case {
    const char* name;
    int32_t cached;
    std::vector<int32_t> reserves;
    std::vector<uint32_t> answers;  // the free-space word, read by read
    int reads;
    int32_t left;
  } cases[] = {
      {"enough cached", 20, {12}, {}, 0, 8},
      {"the second line re-reads", 20, {12, 12}, {124}, 1, 112},
      {"only the low 7 bits count", 0, {32}, {0xFFFFFF80 | 64}, 1, 32},
      {"a full queue is read again until it has room", 0, {32}, {8, 16, 40}, 3, 8},
  };
  for (const Case& c : cases) {
    nvt::RecordingChannel trace;
    trace.freeAnswers = c.answers;
    g_NvChannel = &trace;
    g_NvFreeBytes = c.cached;
    for (int32_t bytes : c.reserves) Nv_Reserve(3, bytes);
    int reads = 0;
    for (const Access& a : trace.accesses) reads += !a.write && a.subchannel == 3 && a.method == 0x10;
    EXPECT_EQ(reads, c.reads) << c.name;
    EXPECT_EQ(g_NvFreeBytes, c.left) << c.name;
  }
  g_NvChannel = nullptr;
}

TEST_F(Nv1DeviceTest, EveryGroupReservesItsWordsBeforeWritingThem) {
  nvt::RecordingChannel trace;
  trace.freeAnswers.assign(1000, 124);
  nvt::replaceChannel(&trace);
  ASSERT_TRUE(initDevice());
  // Walk the accesses with the program's rule: each read refills the count; a write
  // must never find it used up.
  int32_t free = 0;
  int written = 0;
  for (const Access& a : trace.accesses) {
    if (!a.write) {
      free = 124;
      continue;
    }
    free -= 4;
    ++written;
    ASSERT_GE(free, 0) << "write " << written << " " << nvt::describe(a);
  }
  nvt::replaceChannel(nullptr);
}

TEST_F(Nv1DeviceTest, AChipThatNeverAnswersEndsTheWaitsAfterTheirPolls) {
  nvt::DeafChannel deaf;
  nvt::replaceChannel(&deaf);
  // The console's open never completes: Nv_Init gives up after its polls.
  EXPECT_EQ(Nv_Init(g_MainWindow), -1);
  EXPECT_EQ(g_NvOpenNote.status, kNvPending);
  // The timer answers 0.0 when its notifier stays.
  EXPECT_EQ(Nv_ReadTimer(), 0.0);
  Nv_Close();
  nvt::replaceChannel(nullptr);
  // No chip at all.
  plat::injectFailure("NvOpen", 1);
  EXPECT_EQ(Nv_Init(g_MainWindow), -1);
}

TEST_F(Nv1DeviceTest, TheTimerReadsTheChipsNanoseconds) {
  ASSERT_TRUE(initDevice());
  uint64_t now = 0x2'0000'1234ull;
  nvt::setClock([&now] { return now; });
  EXPECT_EQ(Nv_ReadTimer(), double(now));
  now = 33'333'332;
  EXPECT_EQ(Nv_ReadTimer(), 33333332.0);
}

TEST_F(Nv1DeviceTest, GamePortResultsAreTakenOnlyWhenTheirRequestIsDone) {
  plat::nv1::PortSetup ports;
  std::string error;
  ASSERT_TRUE(plat::nv1::parsePortSetup("port1=pad:1,port2=yoke:2,pots=3", &ports, &error));
  nvt::setPorts(&ports);
  for (unsigned id = 0; id < 3; ++id) plat::mm::testing::connectJoystick(id, 10);
  plat::mm::testing::setJoystick(0, 0xFFFF, 0x8000, 0x80);  // right and Start
  plat::mm::testing::setJoystick(1, 0x1000, 0xF000, 0x04);  // X on the yoke's buttons
  plat::mm::testing::setJoystick(2, 0x0123, 0x0456, 0x01);  // gamepad fire A
  ASSERT_TRUE(initDevice());
  ASSERT_EQ(g_DeviceAvailability, 0x02 | 0x04 | 0x40);
  EXPECT_EQ(g_NvPort2Result, g_NvPortBuffer + 1);
  // The requests made at the set-up were answered then; the flip collects them.
  Nv_Flip();
  EXPECT_EQ(g_NvPort1[0], 0x0003);
  EXPECT_EQ(g_NvPort2[0], 0x0100);
  EXPECT_EQ(g_NvPort2[1], 0x1000);
  EXPECT_EQ(g_NvPort2[2], 0xF000);
  EXPECT_EQ(g_NvPots[0], 0x0123);
  EXPECT_EQ(g_NvPots[4], 0);
  // A request still out leaves the live copies alone, and asks for nothing new.
  plat::mm::testing::setJoystick(0, 0x8000, 0x8000, 0);
  g_NvPortNote.status = kNvPending;
  g_NvPotNote.status = kNvPending;
  std::memset(g_NvPortBuffer, 0, sizeof g_NvPortBuffer);
  nvt::RecordingChannel trace;
  g_NvChannel = &trace;
  Nv_PollInputs();
  EXPECT_TRUE(trace.writes().empty());
  EXPECT_EQ(g_NvPort1[0], 0x0003);
  // Done: copied, re-armed and asked again on subchannels 1 and 2.
  g_NvPortNote.status = 0;
  g_NvPotNote.status = 0;
  Nv_PollInputs();
  EXPECT_EQ(g_NvPort1[0], 0);
  ASSERT_EQ(trace.writes().size(), 2u);
  EXPECT_EQ(nvt::describe(trace.writes()[0]), "S1 0x480 = 0x0");
  EXPECT_EQ(nvt::describe(trace.writes()[1]), "S2 0x480 = 0x0");
  g_NvChannel = trace.target();
}

TEST_F(Nv1DeviceTest, TheDialogsPollReadsTheGamepadsPots) {
  plat::nv1::PortSetup ports;
  std::string error;
  ASSERT_TRUE(plat::nv1::parsePortSetup("pots=1", &ports, &error));
  nvt::setPorts(&ports);
  plat::mm::testing::connectJoystick(0, 4);
  plat::mm::testing::setJoystick(0, 0xFFFF, 0x0010, 0x02);  // button B
  ASSERT_TRUE(initDevice());
  int32_t x = 0, y = 0, buttons = 0;
  Nv_DialogPadPoll(&x, &y, &buttons);
  EXPECT_EQ(x, -1);  // signed 16-bit
  EXPECT_EQ(y, 0x10);
  EXPECT_EQ(buttons, 2);
}

}  // namespace
