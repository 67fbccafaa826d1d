#pragma once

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

// A fixed-width text field as it goes out: the text's GBK bytes (written out
// by the test, never made by the converter under test), one zero byte and
// blanks up to the width.
inline QByteArray FixedText(const QByteArray& gbk, int width) {
    QByteArray bytes = gbk;
    if (bytes.size() < width) bytes += '\0';
    return bytes + QByteArray(width - bytes.size(), ' ');
}

// FixedText, in the short form the tables of fields use.
inline QByteArray Txt(const QByteArray& gbk, int width) { return FixedText(gbk, width); }

// The separator between a message's fields.
inline const QChar kSep(0);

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

// A frame around a body, numbered `seq`, packed here byte by byte: FF FF,
// the frame's size (body + 19) low byte first, the type, the sequence number
// low byte first, twelve zero bytes, the body.
inline QByteArray Frame(int cmdType, int seq, const QByteArray& body) {
    const int size = static_cast<int>(body.size()) + 19;
    QByteArray frame("\xFF\xFF", 2);
    frame += static_cast<char>(size & 0xFF);
    frame += static_cast<char>(size >> 8);
    frame += static_cast<char>(cmdType);
    frame += static_cast<char>(seq & 0xFF);
    frame += static_cast<char>(seq >> 8);
    frame += QByteArray(12, '\0');
    return frame + body;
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
