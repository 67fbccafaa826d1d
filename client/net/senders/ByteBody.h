#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvath {

// The low 16 bits of a number, low byte first, as the byte bodies carry them.
QByteArray Word(int number);

// A byte body: `head`, then the first `length` bytes of `data`. A length
// outside the data is logged for `sender` and gives nullopt, so that nothing
// is sent.
std::optional<QByteArray> ByteBody(const QString& sender, const QByteArray& head, const QByteArray& data, int length);

}  // namespace korvath
