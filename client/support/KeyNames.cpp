#include "client/support/KeyNames.h"

#include "platform/text/Gbk.h"

#include <QHash>

namespace korvath {

bool KeyCodeFilter(int code) { return code == 91 || code == 93 || code == 229; }

bool KeyAsciiFilter(int ascii) { return ascii == 27; }

QString KeyCode2String(int code) {
    static const QHash<int, QString> names = {
        {9, QStringLiteral("TAB")},          {16, QStringLiteral("Shift")},      {17, QStringLiteral("Ctrl")},
        {18, QStringLiteral("Alt")},         {19, QStringLiteral("PauseBreak")}, {20, QStringLiteral("CapsLock")},
        {27, QStringLiteral("esc")},         {33, QStringLiteral("PageUp")},     {34, QStringLiteral("PageDown")},
        {35, QStringLiteral("End")},         {36, QStringLiteral("Home")},       {37, QString::fromUtf8("←")},
        {38, QString::fromUtf8("↑")},        {39, QString::fromUtf8("→")},       {40, QString::fromUtf8("↓")},
        {45, QStringLiteral("Insert")},      {46, QStringLiteral("Delete")},     {106, QStringLiteral("*")},
        {107, QStringLiteral("+")},          {109, QString::fromUtf8("小键盘-")}, {111, QString::fromUtf8("小键盘/")},
        {144, QStringLiteral("NumLock")},    {145, QStringLiteral("ScrollLock")}, {186, QStringLiteral(";")},
        {187, QStringLiteral("=")},          {188, QStringLiteral(",")},         {189, QStringLiteral("-")},
        {190, QStringLiteral(".")},          {191, QStringLiteral("/")},         {192, QStringLiteral("`")},
        {219, QStringLiteral("[")},          {220, QStringLiteral("\\")},        {221, QStringLiteral("]")},
        {222, QStringLiteral("'")},          {255, QStringLiteral("WakeUp")},
    };
    if (const auto it = names.constFind(code); it != names.constEnd()) return *it;
    if (code >= 96 && code <= 105) return QString::fromUtf8("小键盘") + QString::number(code - 96);
    if (code >= 112 && code <= 123) return QStringLiteral("F") + QString::number(code - 111);
    // Code 0 (no key) shows as an empty box.
    if (code <= 0 || code > 255) return {};
    const char byte = static_cast<char>(code);
    const QString character = platform::FromGbk(&byte, 1);
    // Lead bytes of double-byte characters name nothing on their own.
    return code != '?' && character == QStringLiteral("?") ? QString() : character;
}

}  // namespace korvath
