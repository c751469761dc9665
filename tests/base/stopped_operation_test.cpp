/*
 * Checks how StoppedOperation turns an exception caught around an operation into that operation's
 * result. Each test throws through caught(), whose catch block runs a lambda that builds the
 * StoppedOperation and picks one of three endings: standing, untouched or undone. The lambda
 * receives the result but not the exception, so the reason in the text has to come from the
 * exception still being handled.
 */
#include "base/stopped_operation.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {
namespace {

// Holds what the tests read back; success starts false, so a test that expects false proves a
// change only after setting it to true.
struct Result {
    bool success = false;
    std::string message;
    std::vector<std::string> warnings;
};

// Runs stopped inside the catch block of what thrown throws, as an operation's outer catch does.
template <class Thrown, class Stopped>
Result caught(Thrown thrown, Stopped stopped, Result& result) {
    try {
        thrown();
    } catch (...) {
        return stopped(result);
    }
    // Reached only if thrown returns normally; this blank result then fails each of the tests
    // below.
    return {};
}

TEST(StoppedOperation, ChangesThatStandMakeASuccessWithTheReasonAsAWarning) {
    Result result;
    // A warning from before the stop has to survive, with the reason added after it.
    result.warnings.push_back("earlier");
    Result r = caught([] { throw std::runtime_error("disk gone"); },
                      [](Result& res) {
                          StoppedOperation<Result> stop(res, "delete");
                          return stop.standing("Stopped early (" + stop.reason() + ").");
                      },
                      result);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"earlier", "Stopped early (disk gone)."}));
}

TEST(StoppedOperation, NothingToUndoSaysTheOperationStopped) {
    Result result;
    // Set to true so that the check below proves untouched() clears it.
    result.success = true;
    Result r = caught(
        [] { throw std::bad_alloc(); },
        [](Result& res) { return StoppedOperation<Result>(res, "install").untouched(" Nothing was installed."); },
        result);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "The install stopped (not enough memory). Nothing was installed.");
}

TEST(StoppedOperation, TheUndoSaysWhatItAchievedAfterTheReason) {
    Result result;
    bool undone = false;
    Result r = caught([] { throw std::runtime_error("boom"); },
                      [&](Result& res) {
                          StoppedOperation<Result> stop(res, "reslot");
                          return stop.undone(
                              [&] {
                                  undone = true;
                                  return std::string(" The breed is still in its original slot.");
                              },
                              [](const std::string& stopped) { return stopped + " unfinished"; });
                      },
                      result);
    EXPECT_TRUE(undone);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "The reslot stopped (boom). The breed is still in its original slot.");
}

TEST(StoppedOperation, AnUndoThatThrowsTooGivesTheUnfinishedMessage) {
    Result result;
    // An int is no std::exception and has no what(), so the reason becomes "unknown error".
    Result r = caught([] { throw 42; },
                      [](Result& res) {
                          StoppedOperation<Result> stop(res, "delete");
                          // This second exception must not escape undone(), and its text "again"
                          // stays out of the message, which keeps the first reason.
                          return stop.undone([]() -> std::string { throw std::runtime_error("again"); },
                                             [](const std::string& stopped) {
                                                 return stopped + " and could not be fully rolled back.";
                                             });
                      },
                      result);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "The delete stopped (unknown error) and could not be fully rolled back.");
}

}  // namespace
}  // namespace qv
