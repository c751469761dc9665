/*
 * Checks that applyRenameTable looks names up in lower case, so the keys must be lower case too. A
 * name without an entry comes back with its own spelling.
 */
#include "formats/file_rename_table.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(FileRenameTable, LooksUpTheLowerCasedName) {
    FileRenameTable table;
    table.renames["mybreed.gen"] = "MyBreed.ettin120.gen";
    EXPECT_EQ(applyRenameTable(table, "MyBreed.GEN"), "MyBreed.ettin120.gen");
    EXPECT_EQ(applyRenameTable(table, "mybreed.gen"), "MyBreed.ettin120.gen");
    EXPECT_EQ(applyRenameTable(table, "Other.gen"), "Other.gen");
    EXPECT_EQ(applyRenameTable(FileRenameTable{}, "X.GEN"), "X.GEN");
}

}  // namespace
}  // namespace qv
