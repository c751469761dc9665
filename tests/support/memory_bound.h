// Runs test code in a forked child whose resident memory is watched: the child is ended as soon as
// it holds more than a bound above what it held when it started, so a reader that trusts a size
// from a file fails the test instead of filling the machine. Works under the address sanitizer,
// which an address-space limit would not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv::test {

struct BoundedRun {
    bool passed = false;         // the body returned within the bound and found nothing wrong
    std::uint64_t peakBytes = 0; // the most the child held above its start, as far as it was seen
    std::string failure;         // what the body reported, or why the child did not finish
};

// body returns an empty text when what it checked was right, else what was wrong.
BoundedRun runWithMemoryBound(std::uint64_t boundBytes, const std::function<std::string()>& body);

}  // namespace qv::test
