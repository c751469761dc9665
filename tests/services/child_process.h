// Runs a piece of test code in a forked child with its standard error captured, for code that ends
// the process (_exit, a fatal signal).
#pragma once

#include <functional>
#include <string>

namespace qv::test {

struct ChildResult {
    int status = 0;           // as waitpid gives it
    std::string errorOutput;  // everything the child wrote to standard error
};

// The child runs body and ends with status 0 if body returns.
ChildResult runInChild(const std::function<void()>& body);

}  // namespace qv::test
