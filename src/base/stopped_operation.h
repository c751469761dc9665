// The outer catch shared by the operations that change game files (install, reslot, delete): made
// inside the catch block, it turns the exception being handled into the operation's result. Each
// operation says how far it got and gives its own texts and its own undo; only the shape is here.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"

namespace qv {

// Result is the operation's result record: it has success, message and warnings.
template <class Result>
class StoppedOperation {
public:
    // operation names it in the message: "The <operation> stopped (<reason>)". Nothing is worked out
    // here, where a failed allocation would leave the catch block before any undo ran.
    StoppedOperation(Result& result, std::string_view operation) noexcept
        : result_(result), operation_(operation), thrown_(std::current_exception()) {}
    StoppedOperation(const StoppedOperation&) = delete;
    StoppedOperation& operator=(const StoppedOperation&) = delete;

    // The text of the exception ("not enough memory" for std::bad_alloc).
    std::string reason() const {
        try {
            if (thrown_) std::rethrow_exception(thrown_);
        } catch (...) {
            return currentExceptionText();
        }
        return "unknown error";
    }

    // The operation's changes stand: it succeeded, and warning says what was left undone.
    Result standing(std::string warning) {
        result_.success = true;
        result_.warnings.push_back(std::move(warning));
        return std::move(result_);
    }

    // Nothing is to be undone: it failed with "The <operation> stopped (<reason>)." + outcome.
    Result untouched(const std::string& outcome) {
        result_.success = false;
        result_.message = stopped() + "." + outcome;
        return std::move(result_);
    }

    // It failed, and undo() puts back what it changed, returning what the message says after
    // "The <operation> stopped (<reason>).". When the undo throws too, the message is
    // unfinished(stopped), stopped being "The <operation> stopped (<reason>)".
    template <class Undo, class Unfinished>
    Result undone(Undo&& undo, Unfinished&& unfinished) {
        result_.success = false;
        std::string outcome;
        try {
            outcome = undo();
        } catch (...) {
            return interrupted(unfinished);
        }
        try {
            result_.message = stopped() + "." + outcome;
        } catch (...) {
            result_.message = std::move(outcome);  // what the undo achieved is said still
        }
        return std::move(result_);
    }

    // It threw while its own undo was running: nothing is undone again, and the message is
    // unfinished(stopped).
    template <class Unfinished>
    Result interrupted(Unfinished&& unfinished) {
        std::string message = unfinished(stopped());
        result_.success = false;
        result_.message = std::move(message);
        return std::move(result_);
    }

private:
    std::string stopped() const { return "The " + std::string(operation_) + " stopped (" + reason() + ")"; }

    Result& result_;
    std::string_view operation_;
    std::exception_ptr thrown_;
};

}  // namespace qv
