/*
 * Runs the FMZ coder from file to file. Both directions share Run, which wraps the input file as a
 * source and a temporary file as a sink, calls EncodeFmz or DecodeFmz, and commits the temporary
 * only when the coder succeeds. Each failure ends up in lastError_, with the system's words added
 * when the disk was the cause.
 */
#include "launch/fmz/ZrZip.h"

#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace launcher {
namespace {

std::string Quoted(const QString& path) { return (QLatin1Char('"') + path + QLatin1Char('"')).toStdString(); }

}  // namespace

const QString cls_ZrZip::kTemporarySuffix = QStringLiteral(".tmp");

bool cls_ZrZip::BeginProcss() { return isCompress_ ? Compress() : Decompress(); }

QString cls_ZrZip::ErrorText(int code) {
    // Codes 1 to 5 and 255 are the values of FmzError; 254 has no enumerator there.
    switch (code) {
        case 1: return QStringLiteral("待压缩文件未设置或不存在");
        case 2: return QStringLiteral("待压缩文件长度太小");
        case 3: return QStringLiteral("待压缩文件已经压过了");
        case 4: return QStringLiteral("待解压文件未设置或不存在");
        case 5: return QStringLiteral("待解压文件格式不对");
        case 254: return QStringLiteral("用户取消了操作");
        case 255: return QStringLiteral("未知错误");
        default: return {};
    }
}

bool cls_ZrZip::SetCompressLevel(int16_t level) {
    // Computed as int, so the product cannot overflow: 2047 gives 32752 and is kept, 2048 gives
    // 32768 and is refused. A level of -5 passes and is stored as 0, while -3000 is refused.
    const int sixteenfold = level * 16;
    if (sixteenfold < std::numeric_limits<int16_t>::min() || sixteenfold > std::numeric_limits<int16_t>::max()) {
        return false;
    }
    compressLevel_ = level < 0 ? int16_t{0} : level;
    return true;
}

bool cls_ZrZip::Compress() { return Run(true); }

bool cls_ZrZip::Decompress() { return Run(false); }

bool cls_ZrZip::Run(bool compress) {
    // Cleared first, so that a success leaves no error of an earlier call behind.
    lastError_ = {};
    const auto fail = [this](FmzError error, std::string reason) {
        lastError_ = FmzStatus::Fail(error, std::move(reason));
        return false;
    };
    if (inputFileName_.isEmpty() || !QFileInfo(inputFileName_).isFile()) {
        return fail(compress ? FmzError::CompressInputMissing : FmzError::ExpandInputMissing,
                    "no input file " + Quoted(inputFileName_));
    }
    if (outputFileName_.isEmpty()) outputFileName_ = inputFileName_;
    QFile input(inputFileName_);
    if (!input.open(QIODevice::ReadOnly)) {
        fail(FmzError::Unknown, "cannot read " + Quoted(inputFileName_) + ": " + input.errorString().toStdString());
        // Set after `fail`, which replaces the whole status and leaves this field empty.
        lastError_.diskReason = input.errorString().toStdString();
        return false;
    }
    // The output is either the old file or the whole new one.
    ReplacingFile::Options options = outputOptions_;
    options.suffix = kTemporarySuffix;
    ReplacingFile temp(outputFileName_, options);
    if (!temp.Open()) {
        fail(FmzError::Unknown,
             "cannot create " + Quoted(outputFileName_ + kTemporarySuffix) + ": " + temp.ErrorString().toStdString());
        lastError_.diskReason = temp.Words().toStdString();
        return false;
    }
    const FmzSource source = [&input](uint8_t* buffer, std::size_t capacity) {
        const qint64 got = input.read(reinterpret_cast<char*>(buffer), static_cast<qint64>(capacity));
        // QFile gives -1 on a read error; as 0 it looks like the end of the input, which the
        // encoder reports as ended early.
        return got > 0 ? static_cast<std::size_t>(got) : std::size_t{0};
    };
    const FmzSink sink = [&temp](const uint8_t* data, std::size_t size) {
        return temp.Write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    };
    const uint64_t inputLength = static_cast<uint64_t>(input.size());
    FmzStatus status = compress ? EncodeFmz(source, inputLength, ownRevision_, sink, fileProgress_)
                                : DecodeFmz(source, inputLength, ownRevision_, sink, fileProgress_);
    // The input may be the very file that Commit replaces, and Windows normally refuses to replace
    // an open file.
    input.close();
    if (status.ok() && !temp.Commit()) {
        status = FmzStatus::Fail(FmzError::Unknown, "cannot write " + Quoted(outputFileName_));
    }
    if (!status.ok()) {
        // The system's reason, when the disk refused.
        if (!temp.ErrorString().isEmpty()) {
            status.diskReason = temp.Words().toStdString();
            status.reason += ": " + temp.ErrorString().toStdString();
        }
        // The direction and the input's name close the log line, as in: the input ended early
        // (compressing "a.txt").
        status.reason += compress ? " (compressing " : " (expanding ";
        status.reason += Quoted(inputFileName_) + ")";
        lastError_ = std::move(status);
        return false;
    }
    // The encoder reports only multiples of 4096, for 10000 bytes last at 8192, so the final 1
    // comes from here, after the commit.
    if (fileProgress_) fileProgress_(1.0f);
    return true;
}

}  // namespace launcher
