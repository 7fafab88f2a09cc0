// LORV.INI through `patrol`'s own reader of it (language, install mode, debug word).
#include "content/lorvantis/shell_files.h"
#include "fuzz/support.h"
#include "lorvantis/ddraw/host.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("default.ini", content::lorvantis::defaultIni());
  seeds.add("japanese.ini", content::lorvantis::writeIni({{"Country", "Language", "JAPANESE"},
                                                          {"Install", "Mode", "FULL"},
                                                          {"Debug", "User", "RODIRUVIVAV"}}));
}

void FuzzOne(const uint8_t* data, size_t size) {
  // The whole input is the file, with no selector byte in front, so a seed is plain ini text. It
  // is written first because Host_ReadIni takes no argument.
  fuzzsupport::writeFile("LORV.INI", data, size);
  lorv::Host_ReadIni();
}
