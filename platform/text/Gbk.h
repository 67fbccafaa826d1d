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

// Number of bytes ToGbk(text) gives.
int GbkLength(const QString& text);

}  // namespace platform
