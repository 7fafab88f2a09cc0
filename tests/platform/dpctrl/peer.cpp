// A small program for the netplay tests, shaped like `patrol`'s netplay: a window, a
// session through the netplay library, the seed sent once by the host, then one
// exchange of 24-byte records per turn of the message loop. Each side writes what it
// saw into its own file, one line per event:
//   seed <hex>                  the seed the host sent / the guest received
//   step <n> <slot0> <slot15>   both records after exchange n (hex)
//   command 50001 step=<n>      a wait command reached the window during step n
//   left <n> / failed <n>       the exchange answered 5 / 0
// Settings (environment): PEER_OUT the file, PEER_STEPS (default 100), PEER_WAIT_AT
// (send wait notice 50001 before that step), PEER_QUIT_AT (end the process abruptly
// before that step, without ending the session), PEER_END_AT (end the session before
// that step), besides the platform's PLAT_NET_* settings.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dpctrl/dpctrl.h"
#include "platform/mm/mm.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;
using namespace plat::dpctrl;

namespace {

FILE* g_out = nullptr;
int g_step = 0;

long setting(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::string hex(const uint8_t* p, int n) {
  std::string s;
  char b[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

LRESULT PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && LOWORD(wParam) == kWaitCommand) {
    std::fprintf(g_out, "command 50001 step=%d\n", g_step);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// This side's record of a step: different on each side and in each step.
void fill(uint8_t* record, int role, int step) {
  for (int i = 0; i < 24; ++i) record[i] = static_cast<uint8_t>(role * 100 + step * 7 + i * 3);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char*, int show) {
  const char* outName = std::getenv("PEER_OUT");
  if (!outName) return 2;
  g_out = std::fopen(outName, "w");
  if (!g_out) return 2;
  setvbuf(g_out, nullptr, _IOLBF, 0);
  const long steps = setting("PEER_STEPS", 100);
  const long waitAt = setting("PEER_WAIT_AT", -1);
  const long quitAt = setting("PEER_QUIT_AT", -1);
  const long endAt = setting("PEER_END_AT", -1);

  WNDCLASSA wc{};
  wc.lpfnWndProc = PeerProc;
  wc.hInstance = instance;
  wc.lpszClassName = "NetplayPeer";
  if (!RegisterClassA(&wc)) return 3;
  HWND hwnd = CreateWindowExA(0, "NetplayPeer", "Netplay peer", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, instance,
                              nullptr);
  if (!hwnd) return 3;
  ShowWindow(hwnd, show);

  int role = 0;
  if (InitialDirectPlay(hwnd, instance, 24, &role) != 1) {
    std::fprintf(g_out, "init 0\n");
    return 4;
  }
  uint8_t packet[8] = {};
  if (role == kRoleHost) {
    const uint32_t seed = 0x1234ABCDu ^ static_cast<uint32_t>(getpid());
    packet[0] = 0x20;
    std::memcpy(packet + 4, &seed, 4);
    SendDirectPlay(packet, 8);
    std::fprintf(g_out, "seed %08x\n", seed);
  } else {
    const DWORD start = plat::mm::timeGetTime();
    bool got = false;
    while (!got && plat::mm::timeGetTime() - start < 5000) {
      got = ReceiveDirectPlay(hwnd, packet) == 8 && packet[0] == 0x20;
    }
    if (!got) {
      std::fprintf(g_out, "no seed\n");
      DestroyDirectPlay(hwnd);
      return 5;
    }
    uint32_t seed;
    std::memcpy(&seed, packet + 4, 4);
    std::fprintf(g_out, "seed %08x\n", seed);
  }

  uint8_t slots[2][24] = {};
  for (g_step = 0; g_step < steps; ++g_step) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (g_step == quitAt) {
      std::fflush(g_out);
      _exit(0);  // as a killed program: no goodbye
    }
    if (g_step == endAt) {
      DestroyDirectPlay(hwnd);
      std::fprintf(g_out, "ended %d\n", g_step);
      return 0;
    }
    if (g_step == waitAt) SendDirectPlayWaitMessage(kWaitBusy);
    fill(slots[role == kRoleHost ? 0 : 1], role, g_step);
    int r = SWDataSendReceive(slots[0], slots[1]);
    if (r == kPartnerLeft) {
      std::fprintf(g_out, "left %d\n", g_step);
      break;
    }
    if (r != kExchanged) {
      std::fprintf(g_out, "failed %d\n", g_step);
      break;
    }
    std::fprintf(g_out, "step %d %s %s\n", g_step, hex(slots[0], 24).c_str(), hex(slots[1], 24).c_str());
  }
  DestroyDirectPlay(hwnd);
  std::fclose(g_out);
  return 0;
}
