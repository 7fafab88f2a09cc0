// The pointer through which the move set's tables are reached: the built-in table is
// built on the first read and only once, a table a test assigns (nullptr too) is
// read as it is, and a reset goes back to the built-in one without building it.
#include <gtest/gtest.h>

#include "content/arena/moveset.h"
#include "content/arena/table_pointer.h"
#include "content/arena/tables.h"

namespace ca = content::arena;

namespace {

struct Table {
  int value;
};
int g_builds = 0;
const Table& builtin() {
  static const Table t = [] {
    ++g_builds;
    return Table{7};
  }();
  return t;
}
constinit ca::TablePointer<Table> g_table{&builtin};

TEST(TablePointer, BuildsTheBuiltInTableOnFirstReadOnlyAndKeepsAnAssignedOne) {
  EXPECT_EQ(g_builds, 0);  // nothing read it before main
  Table own{3};
  g_table = &own;
  EXPECT_EQ(g_table->value, 3);
  g_table = nullptr;  // a caller's "no table" is kept, not replaced by the built-in one
  EXPECT_EQ(static_cast<const Table*>(g_table), nullptr);
  g_table.reset();
  EXPECT_EQ(g_builds, 0);  // a reset builds nothing
  EXPECT_EQ(g_table->value, 7);
  EXPECT_EQ((*g_table).value, 7);
  EXPECT_EQ(g_table.get(), &builtin());
  EXPECT_EQ(g_builds, 1);
}

// The move set's pointers go back to the very tables they started with.
TEST(TablePointer, MoveSetPointersRestoreTheBuiltInTables) {
  const ca::MoveTableDesc* table = ca::g_MoveTable;
  const ca::MotionLayoutTable* layouts = ca::g_MotionLayouts;
  ASSERT_EQ(table, &ca::builtinMoveTable());
  ASSERT_EQ(layouts, &ca::builtinMotionLayouts());
  ASSERT_NE(layouts->common, nullptr);
  ca::MoveTableDesc own{};
  ca::g_MoveTable = &own;
  ca::g_MoveLists = nullptr;
  ca::g_MotionLayouts = nullptr;
  EXPECT_EQ(static_cast<const ca::MoveTableDesc*>(ca::g_MoveTable), &own);
  ca::restoreBuiltinMoveTables();
  ca::restoreBuiltinTables();
  EXPECT_EQ(static_cast<const ca::MoveTableDesc*>(ca::g_MoveTable), table);
  EXPECT_EQ(static_cast<const ca::MoveListTable*>(ca::g_MoveLists), &ca::builtinMoveLists());
  EXPECT_EQ(static_cast<const ca::MotionLayoutTable*>(ca::g_MotionLayouts), layouts);
}

}  // namespace
