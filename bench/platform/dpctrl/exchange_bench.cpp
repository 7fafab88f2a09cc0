// One lockstep exchange of the netplay library (both 24-byte records, over TCP on
// loopback, with a partner thread that answers each step at once), beside the same
// round trip of 32-byte messages over a bare loopback socket pair. A game step has
// 33 ms; the exchange must stay far below that.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "bench/support/baseline.h"
#include "platform/dpctrl/dpctrl.h"
#include "platform/dpctrl/testing.h"
#include "tests/platform/dpctrl/raw_peer.h"

namespace {

using namespace dpctrltest;

constexpr size_t kStepMessage = 4 + 4 + 24;  // header, step number, record

void BM_LibraryExchange(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_BareSocketRoundTrip/real_time");
  RawPeer host;
  if (!host.listen()) {
    state.SkipWithError("cannot listen on loopback");
    return;
  }
  setenv("PLAT_NET_JOIN", loopback(host.port()).c_str(), 1);
  unsetenv("PLAT_NET_HOST");
  std::thread partner([&] {
    uint8_t type = 0;
    std::string payload;
    if (!host.accept(5) || !host.read(&type, &payload, 5)) return;
    host.sendMessage(kHello, helloPayload(1, 24));
    // Each step: the guest's record in, the host's record out.
    while (host.read(&type, &payload, 10) && type == kStep) {
      host.sendMessage(kStep, stepPayload(readU32(payload, 0), std::string(24, 'h')));
    }
  });
  int role = 0;
  if (plat::dpctrl::InitialDirectPlay(nullptr, nullptr, 24, &role) != 1) {
    state.SkipWithError("no session");
  } else {
    char slot0[24] = {}, slot15[24] = {};
    for (auto _ : state) {
      int r = plat::dpctrl::SWDataSendReceive(slot0, slot15);
      benchmark::DoNotOptimize(r);
      if (r != 1) {
        state.SkipWithError("the exchange failed");
        break;
      }
    }
  }
  plat::dpctrl::DestroyDirectPlay(nullptr);
  partner.join();
  unsetenv("PLAT_NET_JOIN");
}
BENCHMARK(BM_LibraryExchange)->UseRealTime();

// Baseline: the same bytes there and back over a bare socket pair.
void BM_BareSocketRoundTrip(benchmark::State& state) {
  benchsupport::isBaseline(state);
  RawPeer server, client;
  if (!server.listen()) {
    state.SkipWithError("cannot listen on loopback");
    return;
  }
  std::thread echo([&] {
    if (!server.accept(5)) return;
    uint8_t type = 0;
    std::string payload;
    while (server.read(&type, &payload, 10) && type == kStep) server.sendMessage(kStep, payload);
  });
  if (!client.connect(server.port(), 5)) {
    state.SkipWithError("cannot connect on loopback");
  } else {
    const std::string request = message(kStep, stepPayload(0, std::string(24, 'g')));
    static_assert(kStepMessage == 32);
    for (auto _ : state) {
      uint8_t type = 0;
      std::string payload;
      bool ok = client.send(request) && client.read(&type, &payload, 5) && type == kStep;
      benchmark::DoNotOptimize(ok);
      if (!ok) {
        state.SkipWithError("the echo did not come back");
        break;
      }
    }
    client.sendMessage(kBye, "");
  }
  client.close();
  echo.join();
}
BENCHMARK(BM_BareSocketRoundTrip)->UseRealTime();

}  // namespace
