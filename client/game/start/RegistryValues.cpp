/*
 * Reads and writes registry values under the user's root as raw bytes, and turns text into such
 * bytes and back in separate helpers. GetRegValue and SetRegValue first ask Opens, so a foreign
 * root or a missing key ends them quietly; SaveRegString checks only the root, since it creates
 * the key itself.
 */
#include "client/game/start/RegistryValues.h"

#include "platform/registry/Registry.h"
#include "platform/text/Gbk.h"

#include <QtEndian>

namespace korvath {
namespace {

using platform::RegistryValue;

bool Opens(uint32_t root, const QString& subKey) {
    return root == HKEY_CURRENT_USER && platform::UserRegistry().KeyExists(subKey);
}

}  // namespace

QByteArray GetRegValue(uint32_t root, const QString& subKey, const QString& name) {
    if (!Opens(root, subKey)) return QByteArray();
    const std::optional<RegistryValue> value = platform::UserRegistry().QueryValue(subKey, name);
    if (!value) return QByteArray();
    if (value->type == RegistryValue::kString) {
        // SetRegValue stores a closing zero and SaveRegString does not; cutting at the first zero
        // makes both read back alike.
        const qsizetype zero = value->data.indexOf('\0');
        return zero < 0 ? value->data : value->data.left(zero);
    }
    if (value->type == RegistryValue::kDword && value->data.size() == 4) {
        // The four bytes are read as a signed number, lowest byte first: FF FF FF FF gives "-1".
        return QByteArray::number(qFromLittleEndian<int32_t>(value->data.constData()));
    }
    return QByteArray();
}

void SetRegValue(uint32_t root, const QString& subKey, const QString& name, const QByteArray& value) {
    if (!Opens(root, subKey)) return;
    platform::Registry& registry = platform::UserRegistry();
    const std::optional<RegistryValue> existing = registry.QueryValue(subKey, name);
    if (!existing) return;
    registry.SetValue(subKey, name, RegistryValue{existing->type, value + QByteArray(1, '\0')});
}

void SaveRegString(uint32_t root, const QString& subKey, const QString& name, const QByteArray& value) {
    if (root != HKEY_CURRENT_USER) return;
    platform::Registry& registry = platform::UserRegistry();
    if (registry.CreateKey(subKey)) registry.SetValue(subKey, name, RegistryValue{RegistryValue::kString, value});
}

QByteArray UnicodeToUTF8(const QString& text) { return text.toUtf8(); }

QString UTF8ToUnicode(const QByteArray& bytes) { return QString::fromUtf8(QByteArrayView(bytes)); }

QByteArray GetUseName(const QString& nickName) {
    if (nickName.isEmpty()) return QByteArray();
    // The last character, a surrogate pair taken whole.
    const qsizetype lastSize = nickName.size() >= 2 && nickName.back().isLowSurrogate() ? 2 : 1;
    const QString last = nickName.right(lastSize);
    const QByteArray ansi = platform::ToGbk(last);
    // A character the code page lacks converts to one "?" and counts as single-byte.
    const bool doubleByte = ansi.size() == 2;
    QByteArray bytes = UnicodeToUTF8(nickName);
    // One Chinese character takes 3 UTF-8 bytes and is padded to 4; two take 6 and stay as they
    // are. The added byte is a lone continuation byte, so a padded result is no longer valid UTF-8
    // and has to be handled as bytes.
    if (doubleByte && bytes.size() % 2 == 1) bytes.append('\x96');
    return bytes;
}

}  // namespace korvath
