// The NV1 screen files of `patrolnv` through the picture loader of its screen
// set-ups: the file in the screen-data buffer, then every row of the picture table
// (cells into the picture areas, the map block onto its map page). The table's rows
// are laid out with the data set's screens, so the input carries them too: the first
// 24 x 16 bytes are the table, the rest the screen file.
#include <cstring>
#include <vector>

#include "content/lorvantis/nv1_screens.h"
#include "fuzz/support.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/nv1/setups.h"

namespace {
std::string table(const std::vector<lorv::PictureRow>& rows) {
  std::string t(sizeof(lorv::PictureRow) * lorv::kPictureRows, '\0');
  std::memcpy(t.data(), rows.data(), std::min(t.size(), rows.size() * sizeof(lorv::PictureRow)));
  return t;
}
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  const std::vector<lorv::PictureRow> rows = {
      {0x100, 0x40, 0, 16, 4, 4, 0, 0x00}, {0x2000, 0x800, 0, 40, 44, 30, 0, 0x11}, {0x0, 0, 0, 1, 8, 8, 0, 0x70}};
  seeds.add("zelk.bin", table(rows) + cl::defaultScreenZelk());
  seeds.add("select.bin", table(rows) + cl::defaultScreenSelect());
  seeds.add("title.bin", table(rows) + cl::defaultScreenTitle());
}

void FuzzOne(const uint8_t* data, size_t size) {
  static lorv::PictureRow rows[lorv::kPictureRows];
  const size_t tableBytes = sizeof rows;
  if (size < tableBytes) return;
  std::memcpy(rows, data, tableBytes);
  const lorv::PictureRow* builtIn = lorv::g_PictureTable;
  lorv::g_PictureTable = rows;
  std::memset(lorv::g_ScreenDataBuffer, 0, lorv::kScreenDataBytes);
  std::memcpy(lorv::g_ScreenDataBuffer, data + tableBytes, std::min<size_t>(size - tableBytes, lorv::kScreenDataBytes));
  lorv::g_NvPictureBytes = 0;
  for (int32_t n = 0; n < 32; ++n) lorv::Nvbg_LoadPicture(n);
  lorv::g_PictureTable = builtIn;
}
