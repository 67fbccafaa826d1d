#pragma once

#include "client/net/MsgFrame.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"
#include "testkit/common/TestApplication.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nettest {

// Bytes from hex text with blanks: "FF FF 15 00".
inline QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A fixed-width text field as it goes out: the GBK bytes, one zero byte and
// blanks up to the width.
inline QByteArray FixedText(const QString& text, int width) {
    QByteArray bytes = platform::ToGbk(text);
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// A program folder of its own, where "qbNet.txt" is written.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    QStringList NetLogLines() const {
        QFile file(dir_.path() + QStringLiteral("/qbNet.txt"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QString text = platform::FromGbk(file.readAll());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }

    QTemporaryDir dir_;
};

// A frame around a body, numbered `seq`.
inline QByteArray Frame(int cmdType, int seq, const QByteArray& body) {
    return korvath::PackFrame(cmdType, seq, body, static_cast<int>(body.size()) + korvath::kFrameHeaderSize);
}

// One event a link or a frame receiver raised: decoded fields, or a raw body.
struct Event {
    int cmdType;
    int msgindex;
    QStringList fields;
    QByteArray raw;
    bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& e, std::ostream* os) {
    *os << e.cmdType << "#" << e.msgindex << " [" << e.fields.join('|').toStdString() << "] " << e.raw.toHex(' ').toStdString();
}

}  // namespace nettest

// Readable failure output for byte arrays and text lists.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.toHex(' ').toStdString(); }
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE
