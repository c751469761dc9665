/*
 * Checks that RemoveDuplicateNames edits the list in place: "MY.GEN" goes because "My.gen" came
 * first, and the order stays.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Names = std::vector<std::string>;

TEST(Text, RemoveDuplicateNamesIgnoresCaseAndKeepsTheFirst) {
    Names names{"My.gen", "other.gen", "MY.GEN", "Other.Gen", "third.gen"};
    RemoveDuplicateNames(names);
    EXPECT_EQ(names, (Names{"My.gen", "other.gen", "third.gen"}));
}

}  // namespace
}  // namespace qv
