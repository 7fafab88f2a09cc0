// `arena`'s save file KV_PRAVO_01 through the start-up read (Bup_Load), which takes
// the record, the options and the pad modes, or goes through the save-error path.
#include <csetjmp>

#include "arena/data/save.h"
#include "arena/machine/mainloop.h"
#include "content/arena/writers.h"
#include "fuzz/support.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  content::arena::SaveRecordDesc record;
  seeds.add("record.bin", content::arena::writeSaveRecord(record));
  record.flag228 = 1;
  record.flag22A = 1;
  for (size_t i = 0; i < record.options.size(); ++i) record.options[i] = static_cast<uint8_t>(i * 7);
  seeds.add("unlocked.bin", content::arena::writeSaveRecord(record));
  record.header = false;
  seeds.add("broken.bin", content::arena::writeSaveRecord(record));
}

void FuzzOne(const uint8_t* data, size_t size) {
  arena::Bup_ResetForTests();
  fuzzsupport::writeFile(arena::kSaveFileName, data, size);
  // A broken file leaves through the recovery point (code 999), as in the game.
  if (setjmp(arena::g_RecoveryPoint) == 0) arena::Bup_Load();
  // Kept copies of rejected files would pile up: one run, one folder.
  fuzzsupport::removeFile("KV_PRAVO_01.BAK");
}
