// The outer catch shared by the operations that change game files (install, reslot, delete): made
// inside the catch block, it turns the exception being handled into the operation's result. Each
// operation says how far it got and gives its own texts and its own undo; only the shape is here.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"

namespace qv {

// Result is the operation's result record: it has success, message and warnings.
template <class Result>
class StoppedOperation {
public:
    // operation names it in the message: "The <operation> stopped (<reason>)".
    StoppedOperation(Result& result, std::string_view operation)
        : result_(result),
          reason_(currentExceptionText()),
          stopped_("The " + std::string(operation) + " stopped (" + reason_ + ")") {}
    StoppedOperation(const StoppedOperation&) = delete;
    StoppedOperation& operator=(const StoppedOperation&) = delete;

    // The text of the exception ("not enough memory" for std::bad_alloc).
    const std::string& reason() const { return reason_; }

    // The operation's changes stand: it succeeded, and warning says what was left undone.
    Result standing(std::string warning) {
        result_.success = true;
        result_.warnings.push_back(std::move(warning));
        return std::move(result_);
    }

    // Nothing is to be undone: it failed with "The <operation> stopped (<reason>)." + outcome.
    Result untouched(const std::string& outcome) {
        result_.success = false;
        result_.message = stopped_ + "." + outcome;
        return std::move(result_);
    }

    // It failed, and undo() puts back what it changed, returning what the message says after
    // "The <operation> stopped (<reason>).". When the undo throws too, the message is
    // unfinished(stopped), stopped being "The <operation> stopped (<reason>)".
    template <class Undo, class Unfinished>
    Result undone(Undo&& undo, Unfinished&& unfinished) {
        result_.success = false;
        try {
            const std::string outcome = undo();
            result_.message = stopped_ + "." + outcome;
        } catch (...) {
            return interrupted(unfinished);
        }
        return std::move(result_);
    }

    // It threw while its own undo was running: nothing is undone again, and the message is
    // unfinished(stopped).
    template <class Unfinished>
    Result interrupted(Unfinished&& unfinished) {
        std::string message = unfinished(std::as_const(stopped_));
        result_.success = false;
        result_.message = std::move(message);
        return std::move(result_);
    }

private:
    Result& result_;
    std::string reason_;
    std::string stopped_;
};

}  // namespace qv
