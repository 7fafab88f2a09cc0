// Option defaults and the rule tables.
#include "arena/flow/options.h"

#include "arena/flow/flow_words.h"
#include "arena/machine/memory.h"

namespace arena {

namespace {

// Turns the small indices in the option block into the rule values of a match. Each list row joins
// an option byte, a value table and a rule address; Opt_ApplyTables walks both lists, checks each
// index and copies the chosen entry. Opt_SetDefaults only fills the option bytes, so
// Opt_ApplyTables must follow before the rules show them.
constexpr int32_t kLifeTable[5] = {81, 160, 200, 240, 400};
// Frames at 30 a second: 10, 20, 30 and 60 seconds, then no limit.
constexpr int32_t kTimeTable[5] = {300, 600, 900, 1800, 0x7FFFFFFF};
constexpr int32_t kRingTable[5] = {0x20000, 0x40000, 0x60000, 0x70000, 0x80000};
constexpr int8_t kRoundsTable[5] = {1, 2, 3, 4, 5};
// Reversed: option 0, the default, gives rule value 1.
constexpr int8_t kContinueTable[2] = {1, 0};
constexpr int8_t kCpuLevelTable[5] = {0, 1, 2, 3, 1};
constexpr int8_t kOffOnTable[2] = {0, 1};
constexpr int8_t kStageTable[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

constexpr uint32_t kEnd = 0xFFFFFFFF;

// Entries and default index of each table, for the range check.
struct TableInfo {
  const void* table;
  int32_t entries;
  uint8_t defaultIndex;
};
// A new table needs a row here, or its index goes unchecked. The default indices must match
// Opt_SetDefaults.
constexpr TableInfo kTables[] = {
    {kLifeTable, 5, 2},     {kTimeTable, 5, 2},   {kRingTable, 5, 3},     {kRoundsTable, 5, 1},
    {kContinueTable, 2, 0}, {kCpuLevelTable, 5, 1}, {kOffOnTable, 2, 0}, {kStageTable, 9, 0},
};

uint32_t optionAddress(uint32_t offset) { return Addr(WorkRam + kOptionBlock + offset); }

const TableInfo* infoOf(uint32_t tableAddress) {
  for (const TableInfo& t : kTables) {
    if (Addr(t.table) == tableAddress) return &t;
  }
  return nullptr;
}

// The index a row reads: the option byte, or the default when it lies outside
// the table.
int32_t checkedIndex(const OptionTriple& row) {
  // Read as signed, so bytes from 0x80 up turn negative and fail the check: 200 becomes -56 and
  // the default is used.
  int32_t i = static_cast<int8_t>(*Ptr(row.option));
  const TableInfo* info = infoOf(row.table);
  if (info && (i < 0 || i >= info->entries)) {
    i = info->defaultIndex;
    *Ptr(row.option) = static_cast<uint8_t>(i);
  }
  return i;
}

}  // namespace

const OptionTriple* Opt_WordList() {
  static const OptionTriple list[] = {
      {optionAddress(kOptLifeP1), Addr(kLifeTable), Addr(g_RuleLife[0].ptr())},
      {optionAddress(kOptLifeP2), Addr(kLifeTable), Addr(g_RuleLife[1].ptr())},
      {optionAddress(kOptRoundTime), Addr(kTimeTable), Addr(g_RuleTime.ptr())},
      {optionAddress(kOptStageSize), Addr(kRingTable), Addr(g_RuleRingHalfSize.ptr())},
      {kEnd, kEnd, kEnd},
  };
  return list;
}

const OptionTriple* Opt_ByteList() {
  static const OptionTriple list[] = {
      {optionAddress(kOptRoundsToWin), Addr(kRoundsTable), Addr(g_RuleRoundsToWin.ptr())},
      {optionAddress(kOptContinue), Addr(kContinueTable), Addr(g_RuleContinue.ptr())},
      {optionAddress(kOptCpuLevel), Addr(kCpuLevelTable), Addr(g_RuleCpuLevel.ptr())},
      {optionAddress(kOptAutoContinue), Addr(kOffOnTable), Addr(g_RuleAutoContinue.ptr())},
      {optionAddress(kOptStartStage), Addr(kStageTable), Addr(g_RuleStartStage.ptr())},
      {optionAddress(kOptDebug), Addr(kOffOnTable), Addr(g_RuleDebug.ptr())},
      {kEnd, kEnd, kEnd},
  };
  return list;
}

void Opt_SetDefaults() {
  uint8_t* block = WorkRam + kOptionBlock;
  block[kOptLifeP1] = 2;
  block[kOptRoundsToWin] = 1;
  block[kOptRoundTime] = 2;
  block[kOptLifeP2] = 2;
  block[kOptContinue] = 0;
  block[kOptCpuLevel] = 1;
  block[kOptDebug] = 0;
  block[kOptAutoContinue] = 0;
  block[kOptStartStage] = 0;
  block[kOptStageSize] = 3;
}

void Opt_ApplyTables() {
  for (const OptionTriple* row = Opt_WordList(); row->option != kEnd; ++row) {
    const int32_t i = checkedIndex(*row);
    // Entries here are 4 bytes wide: round time option 3 reads at + 12, which is 1800 frames. The
    // byte list below adds the index unscaled, so a row must stand in the list that fits its
    // table's width.
    Wr32(Ptr(row->rule), Rd32(Ptr(row->table + 4 * static_cast<uint32_t>(i))));
  }
  for (const OptionTriple* row = Opt_ByteList(); row->option != kEnd; ++row) {
    const int32_t i = checkedIndex(*row);
    *Ptr(row->rule) = *Ptr(row->table + static_cast<uint32_t>(i));
  }
}

}  // namespace arena
