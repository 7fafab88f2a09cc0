// The headless backend's input script (PLAT_INPUT): the reader, then every event it
// took run at its turn or time.
#include "fuzz/support.h"
#include "platform/win/backend.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("keys.txt", "f5 key VK_F9\nf30 mousemove 500 100\nf40 mousedown left\nf45 mouseup left\n");
  seeds.add("times.txt", "# comment\n100ms keydown VK_SHIFT\n200ms keyup VK_SHIFT\nf2 focus 0\nf3 focus 1\nf9 close\n");
  seeds.add("box.txt", "f1 box 6\nf2 text hello\nf4 mousemove -5 99999\n");
}

void FuzzOne(const uint8_t* data, size_t size) {
  plat::script::clear();
  std::string error;
  if (plat::script::load(std::string(reinterpret_cast<const char*>(data), size), &error)) {
    for (long turn = 0; turn < 64; ++turn) plat::script::runDue(turn, static_cast<uint32_t>(turn) * 100);
  }
  plat::script::clear();
  plat::input::releaseAll();
  fuzzsupport::resetPlatform();
}
