#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvath {

// The one root key the client uses (HKEY_CURRENT_USER); any other root is
// a key that cannot be opened.
constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;

// War3's key and the two values the game start writes.
inline const QString kWar3StringKey = QStringLiteral("Software\\Blizzard Entertainment\\Warcraft III\\String");
inline const QString kWar3MiscKey = QStringLiteral("Software\\Blizzard Entertainment\\Warcraft III\\Misc");

// Values are ANSI bytes here, never converted: a user name stored as UTF-8
// bytes would not survive a trip through the code page.

// A string value's bytes up to its zero, a 32-bit value as signed decimal
// text; empty for a missing key or value or any other type.
QByteArray GetRegValue(uint32_t root, const QString& subKey, const QString& name);
// Rewrites an existing value, under its own type, with `value` and a zero
// byte; never creates one.
void SetRegValue(uint32_t root, const QString& subKey, const QString& name, const QByteArray& value);
// Creates the key when missing and writes `value` (no zero) as a string value.
void SaveRegString(uint32_t root, const QString& subKey, const QString& name, const QByteArray& value);

// UTF-8 bytes of the text; empty for "".
QByteArray UnicodeToUTF8(const QString& text);
// Every byte decoded, zero bytes as zero characters.
QString UTF8ToUnicode(const QByteArray& bytes);
// The nickname's UTF-8 bytes, plus 0x96 when its last character is a
// double-byte ANSI character and the count is odd.
QByteArray GetUseName(const QString& nickName);

}  // namespace korvath
