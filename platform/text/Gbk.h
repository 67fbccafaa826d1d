#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The platform's texts are GBK (Windows code page 936) on the wire, in files
// and at library borders. These are the only conversions between that code
// page and the client's QString text.

// Characters the code page lacks become one "?" byte each.
QByteArray ToGbk(const QString& text);

// Bytes that form no GBK character become "?" each.
QString FromGbk(const QByteArray& bytes);
QString FromGbk(const char* bytes, qsizetype size);
// The same text written over `out`, which keeps its storage when nobody else
// holds it (a decoder filling the same texts frame after frame).
void FromGbk(const char* bytes, qsizetype size, QString& out);

// Number of bytes ToGbk(text) gives.
int GbkLength(const QString& text);

// GBK bytes straight to UTF-8, the same text as FromGbk(bytes).toUtf8() in one
// pass: runs of ASCII are copied as they are and only the other bytes go
// through the converter. `out` must have room for GbkToUtf8Bound(bytes,
// size) bytes; answers the number written.
qsizetype GbkToUtf8Bound(const char* bytes, qsizetype size);
qsizetype GbkToUtf8(const char* bytes, qsizetype size, char* out);

}  // namespace platform
