#pragma once

#include <string>

namespace launcher {

// Why an FMZ operation failed. The numbers are the error codes that
// `cls_ZrZip::ErrorText` turns into the user's texts.
enum class FmzError : int {
    None = 0,
    CompressInputMissing = 1,
    CompressInputTooShort = 2,
    AlreadyCompressed = 3,
    ExpandInputMissing = 4,
    NotAcceptable = 5,
    Unknown = 255,
};

struct FmzStatus {
    FmzError error = FmzError::None;
    std::string reason;  // for log lines: what failed and why
    std::string diskReason;  // the system's words, when the disk refused a step
    // The user's words (UTF-8) for a reason of the program's own that the
    // code's text does not tell.
    std::string words;

    bool ok() const { return error == FmzError::None; }
    static FmzStatus Fail(FmzError error, std::string reason, std::string words = {}) {
        return {error, std::move(reason), {}, std::move(words)};
    }
};

}  // namespace launcher
