// The built-in move table, move lists, motion layout lists and motions.
#include "content/arena/moveset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "content/arena/move_library.h"
#include "content/arena/move_numbers.h"
#include "content/arena/tables.h"

namespace content::arena {

// Indexed by field bit. Entries 8 and 31 go unused by encodeMoveRecord, which refuses bit 8 and
// sets bit 31 itself for the extension part.
const int kMoveFieldCells[32] = {3, 10, 6, 2, 6, 2, 5, 2, 2, 2, 1, 3, 3, 3, 3, 3,
                                 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1};

// Cell order: mask, length, flags, packed, the fields' cells, the optional extension part, the
// events, a closing 0. An empty result means a malformed description; it can't be mistaken for a
// record, since even a move without fields or events gives five cells.
std::vector<uint32_t> encodeMoveRecord(const MoveRecordDesc& m) {
  std::vector<uint32_t> cells;
  uint32_t mask = 0;
  for (const auto& [bit, values] : m.fields) {
    if (bit < 0 || bit > 30 || bit == 8) return {};
    // The mask says only which fields are present, not how long they are, so a wrong size would
    // shift everything after it. The ten cells of attackData, for instance, fit only bit 1.
    if (static_cast<int>(values.size()) != kMoveFieldCells[bit]) return {};
    mask |= 1u << bit;
  }
  if (m.extMask) mask |= 0x80000000u;
  cells.push_back(mask);
  // A length of 0 is stored as 1, and 300 as 255.
  cells.push_back(static_cast<uint32_t>(std::clamp(m.length, 1, 255)));
  cells.push_back(m.flags);
  cells.push_back(m.packed);
  for (const auto& [bit, values] : m.fields) cells.insert(cells.end(), values.begin(), values.end());
  if (m.extMask) {
    cells.push_back(m.extMask);
    // Extension bits 0-11 bring three cells each and bit 16 brings five, so an extMask of 0x10001
    // adds 1 + 3 + 5 = 9 cells. A set bit without its entry in extFields fails the whole record.
    for (int e = 0; e < 12; ++e) {
      if (!(m.extMask & (1u << e))) continue;
      auto it = m.extFields.find(e);
      if (it == m.extFields.end() || it->second.size() != 3) return {};
      cells.insert(cells.end(), it->second.begin(), it->second.end());
    }
    if (m.extMask & 0x10000) {
      auto it = m.extFields.find(16);
      if (it == m.extFields.end() || it->second.size() != 5) return {};
      cells.insert(cells.end(), it->second.begin(), it->second.end());
    }
  }
  cells.insert(cells.end(), m.events.begin(), m.events.end());
  cells.push_back(0);  // the end of the event list
  return cells;
}

std::vector<uint32_t> attackTiming(int windUpEnd, int windowEnd, int recoveryEnd) {
  return {static_cast<uint32_t>(windUpEnd), static_cast<uint32_t>(windowEnd), static_cast<uint32_t>(recoveryEnd)};
}

// The cell order is the record's layout. Signed members keep their bit pattern, so -1 becomes
// 0xFFFFFFFF.
std::vector<uint32_t> attackData(const AttackData& a) {
  return {a.set,
          a.level,
          a.power,
          static_cast<uint32_t>(a.reach),
          static_cast<uint32_t>(a.direction),
          a.attackClass,
          a.reaction,
          a.value,
          a.soundSet,
          a.hitClass};
}

std::vector<uint32_t> motionControl(const MotionControl& m) {
  return {m.takeOff, m.clampFloor, m.landing, m.cell3, static_cast<uint32_t>(m.landingHeight), m.anchorMode};
}

std::vector<uint32_t> throwData(const ThrowData& t) {
  return {t.thrownMove, t.damage, static_cast<uint32_t>(t.reach), static_cast<uint32_t>(t.turn), t.attackClass, t.value};
}

namespace {

// Owns the storage that the table and the layout lists point into, so nothing here may be resized
// once those pointers are taken.
struct Built {
  std::vector<AuthoredMove> authored;
  std::vector<int> index;  // move number -> index into authored, or -1
  MoveRecordDesc neutral;
  std::vector<std::vector<uint32_t>> records;  // by move number - 1
  MoveTableDesc table;
  MoveListTable lists;
  std::vector<LayoutPair> layouts[10];  // 0 common, 1 + character
  std::vector<Bytes> motionImages;      // by authored index
};

// Built once, on the first call. authorMoves and authorMoveList run inside the initialiser, so
// they must not call back into anything that uses built().
const Built& built() {
  static const Built b = [] {
    Built r;
    r.authored = authorMoves();
    r.index.assign(kMoveCount + 1, -1);
    for (size_t i = 0; i < r.authored.size(); ++i) {
      int n = r.authored[i].number;
      // The range test comes first because it protects the index lookup after it.
      if (n < 1 || n > kMoveCount || r.index[static_cast<size_t>(n)] != -1) {
        std::fprintf(stderr, "content: move %d authored twice or outside the table\n", n);
        std::abort();
      }
      r.index[static_cast<size_t>(n)] = static_cast<int>(i);
    }
    // The neutral record of the numbers without a move of their own.
    r.neutral.length = 30;
    r.records.resize(kMoveCount);
    for (int n = 1; n <= kMoveCount; ++n) {
      int i = r.index[static_cast<size_t>(n)];
      r.records[static_cast<size_t>(n - 1)] = encodeMoveRecord(i >= 0 ? r.authored[static_cast<size_t>(i)].record : r.neutral);
      if (r.records[static_cast<size_t>(n - 1)].empty()) {
        std::fprintf(stderr, "content: move %d has a field of the wrong size\n", n);
        std::abort();
      }
    }
    // Pointers are taken only after every record is encoded, when the buffers no longer move.
    for (int n = 0; n < kMoveCount; ++n) {
      r.table.records[n] = r.records[static_cast<size_t>(n)].data();
      r.table.cells[n] = static_cast<uint32_t>(r.records[static_cast<size_t>(n)].size());
    }
    for (int c = 0; c < 9; ++c) {
      std::vector<uint32_t> words = authorMoveList(c);
      // Relies on authorMoveList giving at least kMoveListWords words; the index is unchecked.
      for (int k = 0; k < kMoveListWords; ++k) r.lists.words[c][k] = words[static_cast<size_t>(k)];
    }
    // Motion images and the layout lists (move number, size) of each file.
    for (const AuthoredMove& m : r.authored) {
      Bytes image = encodeMotionRecord(m.motion);
      // File -1 goes to list 0, file 0 to list 1, file 8 to list 9.
      int list = m.file < 0 ? 0 : 1 + m.file;
      r.layouts[list].push_back({m.number, static_cast<int32_t>(image.size())});
      r.motionImages.push_back(std::move(image));
    }
    // The -1 entry ends each list, including one without moves. It must be added before
    // makeLayouts takes the data pointers.
    for (auto& l : r.layouts) l.push_back({-1, 0});
    return r;
  }();
  return b;
}

const MoveListTable& listsRef() { return built().lists; }

// Character slots from 9 up get a list holding only the end entry, so no slot is left null.
MotionLayoutTable makeLayouts() {
  const Built& b = built();
  MotionLayoutTable t{};
  t.common = b.layouts[0].data();
  static const LayoutPair kEmptyList[] = {{-1, 0}};
  for (int c = 0; c < kLayoutCharacterRoom; ++c) t.perCharacter[c] = c < 9 ? b.layouts[1 + c].data() : kEmptyList;
  return t;
}

}  // namespace

const MoveTableDesc& builtinMoveTable() { return built().table; }
// Constant initialisation stores just the function's address, so the pointer is ready before any
// dynamic initialiser runs and builds no table itself.
constinit TablePointer<MoveTableDesc> g_MoveTable{&builtinMoveTable};

// Out-of-range and unauthored numbers both give the neutral record; moveAuthored tells them from
// authored moves.
const MoveRecordDesc& builtinMove(int number) {
  const Built& b = built();
  if (number < 1 || number > kMoveCount) return b.neutral;
  int i = b.index[static_cast<size_t>(number)];
  return i >= 0 ? b.authored[static_cast<size_t>(i)].record : b.neutral;
}

bool moveAuthored(int number) {
  const Built& b = built();
  return number >= 1 && number <= kMoveCount && b.index[static_cast<size_t>(number)] >= 0;
}

const MoveListTable& builtinMoveLists() { return listsRef(); }
constinit TablePointer<MoveListTable> g_MoveLists{&builtinMoveLists};

const MotionLayoutTable& builtinMotionLayouts() {
  static const MotionLayoutTable t = makeLayouts();
  return t;
}

const MotionRecordDesc* builtinMotion(int number) {
  const Built& b = built();
  if (number < 1 || number > kMoveCount) return nullptr;
  int i = b.index[static_cast<size_t>(number)];
  return i >= 0 ? &b.authored[static_cast<size_t>(i)].motion : nullptr;
}

// -2 means no authored move, kept apart from -1, the common file.
int motionFileOf(int number) {
  const Built& b = built();
  if (number < 1 || number > kMoveCount) return -2;
  int i = b.index[static_cast<size_t>(number)];
  return i >= 0 ? b.authored[static_cast<size_t>(i)].file : -2;
}

// Returns a copy the caller owns, empty for a number without an authored move.
Bytes builtinMotionImage(int number) {
  const Built& b = built();
  if (number < 1 || number > kMoveCount) return {};
  int i = b.index[static_cast<size_t>(number)];
  return i >= 0 ? b.motionImages[static_cast<size_t>(i)] : Bytes{};
}

void restoreBuiltinMoveTables() {
  g_MoveTable.reset();
  g_MoveLists.reset();
}

// Forces both function-local statics now, so the building cost, or an abort over a bad move, comes
// here and not at the first lookup.
void prepareBuiltinMoveSet() {
  built();
  builtinMotionLayouts();
}

}  // namespace content::arena
