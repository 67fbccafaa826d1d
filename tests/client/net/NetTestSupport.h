#pragma once

#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nettest {

// Bytes from hex text with blanks: "FF FF 15 00".
inline QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The event loop's application object, made once for the test program.
inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "client_net_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A program folder of its own, where "qbNet.txt" is written.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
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

}  // namespace nettest

// Readable failure output for byte arrays and text lists.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.toHex(' ').toStdString(); }
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE
