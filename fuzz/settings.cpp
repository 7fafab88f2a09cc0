// The platform's settings that are texts with a grammar, as the start-up and the
// layers that use them read them: PLAT_CAPTURE (a folder and flip ranges, then the
// flips it names), PLAT_NV1_PORTS (the game ports' devices, then every port read),
// PLAT_FAIL (call names and numbers, then every call asked whether it fails) and
// PLAT_DESKTOP (the headless desktop's size, then the screen's metrics). The input is
// the four texts, one per part.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/support.h"
#include "platform/ddraw/testing.h"
#include "platform/nv1/ports.h"
#include "platform/nv1/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("defaults.bin", fuzzsupport::joinParts({"captures:1,5,10-20", "port1=pad:1,port2=pad:2,pots=none",
                                                    "CreateFileA@3,MCI_PLAY", "640x480"}));
  seeds.add("other.bin", fuzzsupport::joinParts({"a:b:7-7,", "port1=yoke:16,port2=none,pots=3",
                                                 "NvOpen,waveOutOpen@1,,ReadFile@99999999999", "320x200"}));
  seeds.add("bad.bin", fuzzsupport::joinParts({":", "port3=pad:0", "Nope@0", "0x0"}));
}

void FuzzOne(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = fuzzsupport::splitParts(data, size, 4);
  for (const std::string& p : parts) {
    if (p.find('\0') != std::string::npos) return;  // no environment text holds one
  }
  std::string error, folder;
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  if (plat::ddraw::testing::parseCaptureSetting(parts[0], &folder, &ranges, &error)) {
    for (const auto& [first, last] : ranges) {
      if (first == 0 || last < first) std::abort();  // a range the flips could not take
    }
  }

  plat::nv1::PortSetup ports;
  if (plat::nv1::parsePortSetup(parts[1], &ports, &error)) {
    plat::nv1::testing::setPorts(&ports);
    for (int port = 0; port < 2; ++port) {
      plat::nv1::ports::padWord(port);
      for (int part = 0; part < 3; ++part) plat::nv1::ports::yokeWord(port, part);
    }
    for (int pot = 0; pot < 8; ++pot) plat::nv1::ports::potValue(pot);
    plat::nv1::testing::setPorts(nullptr);
  }

  if (plat::testing::parseFailSetting(parts[2], &error)) {
    for (int round = 0; round < 3; ++round) {
      for (const std::string& name : plat::failureNames()) plat::shouldFail(name.c_str());
    }
  }
  plat::clearInjectedFailures();

  setenv("PLAT_DESKTOP", parts[3].c_str(), 1);
  const plat::Settings s = plat::readSettings(false);
  unsetenv("PLAT_DESKTOP");
  plat::settings().desktopWidth = s.desktopWidth;
  plat::settings().desktopHeight = s.desktopHeight;
  plat::win::GetSystemMetrics(plat::win::SM_CXSCREEN);
  plat::win::GetSystemMetrics(plat::win::SM_CYSCREEN);
  fuzzsupport::resetPlatform();
}
