// kvpc.ini through `arena`'s readers of it: every main setting, both players'
// devices and keys, the pad modes.
#include <fstream>

#include "arena/shell/settings.h"
#include "content/lorvantis/shell_files.h"
#include "fuzz/support.h"
#include "platform/win/kernel.h"

namespace {
// Host path of the ini file, resolved by the first input and reused by later ones; empty means not
// resolved yet.
std::string g_path;
}

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("settings.ini", content::lorvantis::writeIni({{"Control", "Player1", "KeyBoard1"},
                                                          {"Control", "Player2", "SolvarPad1"},
                                                          {"Control", "PadMode1", "2"},
                                                          {"Control", "PadMode2", "7"},
                                                          {"KeyConfig1", "Up", "UP"},
                                                          {"KeyConfig1", "A", "Z"},
                                                          {"CD Audio", "Music2", "3"},
                                                          {"SPECIAL", "CAPTURE", "ON"}}));
}

void FuzzOne(const uint8_t* data, size_t size) {
  // kvpc.ini lives beside the executable.
  if (g_path.empty()) {
    // Cfg_IniPath runs for its side effect, before Cfg_Path is read; HostPath then gives a path
    // that std::ofstream can open.
    arena::Cfg_IniPath();
    g_path = plat::win::HostPath(arena::Cfg_Path());
  }
  {
    // The inner scope closes the stream, so the bytes are flushed before the readers below run.
    // Truncation keeps the tail of a longer earlier input out of a shorter one.
    std::ofstream f(g_path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  arena::Cfg_ReadMain();
  arena::Cfg_ReadControl(0);
  arena::Cfg_ReadControl(1);
  arena::Cfg_ReadPadModes();
}
