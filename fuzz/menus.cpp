// MENUS.TXT through `patrol`'s reader of its screen texts.
#include "content/lorvantis/shell_files.h"
#include "fuzz/support.h"
#include "lorvantis/ddraw/host.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("default.txt", content::lorvantis::defaultMenus());
  // Line shapes for the reader: a comment alone, a comment after text, a single character and a
  // run of 120 characters.
  seeds.add("comments.txt", content::lorvantis::writeMenus({"128", "//only a comment", "a//b", "x", std::string(120, 'w')}, false));
}

void FuzzOne(const uint8_t* data, size_t size) {
  fuzzsupport::writeFile("MENUS.TXT", data, size);
  lorv::Host_LoadMenuTexts();
}
