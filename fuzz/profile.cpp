// The profile-string reader (kvpc.ini, LORV.INI): any file through the lookups the
// programs make - a section's key, a whole section, the section names, integers -
// with buffers of every size the programs pass, including the smallest.
#include <cstring>

#include "content/lorvantis/shell_files.h"
#include "fuzz/support.h"
#include "platform/win/kernel.h"

using namespace plat::win;

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("lorv.ini", content::lorvantis::defaultIni());
  seeds.add("entries.ini", content::lorvantis::writeIni({{"Control", "Player1", "KeyBoard1"},
                                                         {"Control", "PadMode1", "2"},
                                                         {"CD Audio", "Music2", "3"},
                                                         {"Screen", "Mode", "Window"}}));
  seeds.add("odd.ini", std::string("; note\r\n[A]\r\n k = v ;x\r\n=\r\n[]\r\nkey\r\n[B\r\nx=\"q\"\r\n"));
}

void FuzzOne(const uint8_t* data, size_t size) {
  fuzzsupport::writeFile("FUZZ.INI", data, size);
  const char* file = ".\\FUZZ.INI";
  static char small[2], word[32], big[256];
  static char list[512];
  const char* sections[] = {"Control", "CD Audio", "A", ""};
  const char* keys[] = {"Player1", "Music2", "k", ""};
  for (const char* s : sections) {
    for (const char* k : keys) {
      GetPrivateProfileStringA(s, k, "default", small, sizeof small, file);
      GetPrivateProfileStringA(s, k, "", word, sizeof word, file);
      GetPrivateProfileStringA(s, k, "", big, sizeof big, file);
      GetPrivateProfileIntA(s, k, -1, file);
    }
    // A null key lists the section's keys.
    GetPrivateProfileStringA(s, nullptr, "", list, sizeof list, file);
  }
  // A null section lists the sections.
  GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, file);
  GetPrivateProfileStringA(nullptr, nullptr, "", small, sizeof small, file);
}
