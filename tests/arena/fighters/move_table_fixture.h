// A move table of a test's own: chosen records for a few move numbers, a plain
// 30-frame record for every other, installed in place of the built-in table
// for the fixture's lifetime.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "content/arena/moveset.h"

namespace arena::testing {

class TestMoveTable {
 public:
  TestMoveTable() {
    plain_ = content::arena::encodeMoveRecord(content::arena::MoveRecordDesc{});
    for (int i = 0; i < content::arena::kMoveCount; ++i) {
      table_.records[i] = plain_.data();
      table_.cells[i] = static_cast<uint32_t>(plain_.size());
    }
    previous_ = content::arena::g_MoveTable;
    content::arena::g_MoveTable = &table_;
  }
  ~TestMoveTable() { content::arena::g_MoveTable = previous_; }
  TestMoveTable(const TestMoveTable&) = delete;
  TestMoveTable& operator=(const TestMoveTable&) = delete;

  // Move n gets the record made from `d` (the cells are checked to encode).
  void set(int n, const content::arena::MoveRecordDesc& d) { setCells(n, content::arena::encodeMoveRecord(d)); }
  void setCells(int n, std::vector<uint32_t> cells) {
    auto& slot = records_[n];
    slot = std::move(cells);
    table_.records[n - 1] = slot.data();
    table_.cells[n - 1] = static_cast<uint32_t>(slot.size());
  }
  const uint32_t* record(int n) const { return table_.records[n - 1]; }

 private:
  std::vector<uint32_t> plain_;
  std::map<int, std::vector<uint32_t>> records_;
  content::arena::MoveTableDesc table_{};
  const content::arena::MoveTableDesc* previous_ = nullptr;
};

inline content::arena::MoveRecordDesc MoveOf(int length, uint32_t flags = 0) {
  content::arena::MoveRecordDesc d;
  d.length = length;
  d.flags = flags;
  return d;
}

}  // namespace arena::testing
