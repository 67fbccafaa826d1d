#pragma once

#include "launch/disk/ReplacingFile.h"
#include "launch/fmz/FmzIo.h"
#include "launch/fmz/FmzStatus.h"

#include <QString>
#include <cstdint>

namespace launcher {

// The revision of this program's file version, written into the FMZ files it
// makes; files of a later revision are not expanded.
inline constexpr int16_t kOwnRevision = 0;

// Turns a file into an FMZ file (`Compress`) and an FMZ file back into the
// plain file (`Decompress`). Both write `OutputFileName` & ".tmp" (or the
// next free name of that series, ReplacingFile) and move it over the output
// only on success, so a failed call leaves the output as it was and removes
// the temporary file. One object may serve any number of files; the
// properties keep their values between calls.
class cls_ZrZip {
public:
    // What the output's name is followed by while it is written.
    static const QString kTemporarySuffix;

    explicit cls_ZrZip(int16_t ownRevision = kOwnRevision) : ownRevision_(ownRevision) {}

    // `Compress` when `IsCompress`, else `Decompress`.
    bool BeginProcss();
    // The user's text of an error code; "" for a code without one.
    static QString ErrorText(int code);

    // Kept for the caller; the coding does not depend on it. A negative level
    // reads back as 0; a level whose sixteenfold does not fit 16 bits is
    // refused (false) and the old one kept.
    int16_t CompressLevel() const { return compressLevel_; }
    bool SetCompressLevel(int16_t level);

    bool IsCompress() const { return isCompress_; }
    void SetIsCompress(bool compress) { isCompress_ = compress; }
    const QString& InputFileName() const { return inputFileName_; }
    void SetInputFileName(const QString& path) { inputFileName_ = path; }
    // Empty means the input itself: the result replaces it.
    const QString& OutputFileName() const { return outputFileName_; }
    void SetOutputFileName(const QString& path) { outputFileName_ = path; }

    // The handler of the progress event: the fraction done, at most once per
    // 4096 bytes, and 1 when a call succeeds.
    void SetFileProgress(FmzProgress handler) { fileProgress_ = std::move(handler); }
    // How the output is written: the journal its temporary is recorded in,
    // the file whose mode it keeps, whether it is a program. The temporary's
    // suffix is always ".tmp".
    void SetOutputOptions(ReplacingFile::Options options) { outputOptions_ = std::move(options); }

    bool Compress();
    bool Decompress();

    // Why the last call failed (none after a success).
    const FmzStatus& LastError() const { return lastError_; }

private:
    bool Run(bool compress);

    int16_t ownRevision_;
    int16_t compressLevel_ = 0;
    bool isCompress_ = false;
    QString inputFileName_;
    QString outputFileName_;
    FmzProgress fileProgress_;
    ReplacingFile::Options outputOptions_;
    FmzStatus lastError_;
};

}  // namespace launcher
