#include "launch/core/PackageTable.h"

#include "launch/core/UpdateVersion.h"
#include "platform/ini/IniDocument.h"
#include "platform/text/Gbk.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <limits>

namespace launcher {
namespace {

using platform::IniDocument;

const QString kVersionSection = QStringLiteral("version");
const QString kFileSection = QStringLiteral("file");
const QString kLengthSection = QStringLiteral("filelong");
const QString kCountKey = QStringLiteral("num");
const QStringList kListSections{QStringLiteral("folder"), QStringLiteral("reggame"), QStringLiteral("regsys"),
                                QStringLiteral("kill")};
constexpr qsizetype kDigestDigits = 32;
// Characters no file of the program folder may have in its name, besides
// the separators and the wildcards.
const QString kReservedCharacters = QStringLiteral("<>:\"|");

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString ValueOf(const IniDocument& doc, const QString& section, const QString& key) {
    return doc.Value(section, key).value_or(QString());
}

// A text written as plain digits that fits; absent for anything else
// (empty, a sign, a blank, a fraction, an exponent).
std::optional<int> PlainNumber(const QString& text) {
    if (text.isEmpty() || text.size() > 10) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// n for a key that is n in plain decimal without a leading zero, 1 to
// `count`; 0 for any other key.
int Position(const QString& key, int count) {
    if (key.startsWith(QLatin1Char('0'))) return 0;
    const std::optional<int> n = PlainNumber(key);
    return n && *n <= count ? *n : 0;
}

// `text` with each byte the code page could not read written as "\xNN".
QString Shown(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        shown += platform::IsUnreadGbkByte(c) ? QStringLiteral("\\x%1").arg(c.unicode() - 0xDC00, 2, 16, QLatin1Char('0'))
                                              : QString(c);
    }
    return shown;
}

// A relative name of plain components ("\" or "/" between them) of
// printable characters that a file of the program folder may have; the
// wildcards "*" and "?" only in the last component of a pattern.
bool IsPlainEntry(const QString& name, bool pattern) {
    static const QRegularExpression separator(QStringLiteral("[\\\\/]"));
    const QStringList parts = name.split(separator);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
        const bool wildcards = pattern && i == parts.size() - 1;
        for (const QChar c : part) {
            if (!c.isPrint() || kReservedCharacters.contains(c)) return false;
            if (!wildcards && (c == QLatin1Char('*') || c == QLatin1Char('?'))) return false;
        }
    }
    return true;
}

// The values of the section's keys "1" to `count`, when its keys are
// exactly those, each once, besides its count "num" where it counts itself.
std::optional<QStringList> Numbered(const IniDocument& doc, const QString& section, int count, bool counted,
                                    QString& refusal) {
    QStringList keys = doc.KeyNames(section);
    if (counted) keys.removeIf([](const QString& key) { return SameName(key, kCountKey); });
    if (keys.size() != count) {
        refusal = QStringLiteral("section [%1] counts %2 entries and holds %3").arg(section).arg(count).arg(keys.size());
        return std::nullopt;
    }
    QSet<int> seen;
    for (const QString& key : keys) {
        const int position = Position(key, count);
        if (position == 0 || seen.contains(position)) {
            refusal = QStringLiteral("section [%1] holds the key \"%2\", which is not one of its entries 1 to %3")
                          .arg(section, Shown(key))
                          .arg(count);
            return std::nullopt;
        }
        seen.insert(position);
    }
    QStringList values;
    for (int i = 1; i <= count; ++i) values << ValueOf(doc, section, QString::number(i));
    return values;
}

// A list section: its count, then its entries. A list the block lacks is
// empty; the file list may not be lacking.
std::optional<QStringList> ListOf(const IniDocument& doc, const QString& section, bool required, QString& refusal) {
    const QStringList keys = doc.KeyNames(section);
    if (keys.isEmpty() && !required) return QStringList();
    const auto counts = std::count_if(keys.cbegin(), keys.cend(), [](const QString& key) { return SameName(key, kCountKey); });
    if (counts > 1) {
        refusal = QStringLiteral("section [%1] gives its count %2 times").arg(section).arg(counts);
        return std::nullopt;
    }
    const std::optional<int> count = counts == 1 ? PlainNumber(ValueOf(doc, section, kCountKey)) : std::nullopt;
    if (!count) {
        refusal = QStringLiteral("section [%1] has no count of plain digits").arg(section);
        return std::nullopt;
    }
    return Numbered(doc, section, *count, true, refusal);
}

bool CheckDigest(const QByteArray& block, QString& refusal) {
    const QByteArray prefix(PackageTable::kDigestPrefix);
    if (!block.startsWith(prefix)) return true;
    const QByteArray digest = block.mid(prefix.size(), kDigestDigits);
    const qsizetype rest = prefix.size() + kDigestDigits + 2;
    const bool hex = digest.size() == kDigestDigits && std::all_of(digest.cbegin(), digest.cend(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                     });
    if (!hex || block.mid(rest - 2, 2) != "\r\n") {
        refusal = QStringLiteral("its digest line is damaged");
        return false;
    }
    const QByteArray actual = QCryptographicHash::hash(QByteArrayView(block).sliced(rest), QCryptographicHash::Md5).toHex();
    if (actual != digest) {
        refusal = QStringLiteral("its INI block does not match its digest");
        return false;
    }
    return true;
}

// A section the release reads is there once, or its entries would be read
// from one and not the other. One it does not read is passed over, as the
// release always did: a builder may note more in the block than it needs.
bool CheckSections(const IniDocument& doc, QString& refusal) {
    const QStringList read = QStringList{kVersionSection, kFileSection, kLengthSection} + kListSections;
    QStringList seen;
    for (const QString& section : doc.SectionNames()) {
        if (!read.contains(section, Qt::CaseInsensitive)) continue;
        if (seen.contains(section, Qt::CaseInsensitive)) {
            refusal = QStringLiteral("it holds the section [%1] twice").arg(Shown(section));
            return false;
        }
        seen << section;
    }
    return true;
}

bool CheckVersion(const QString& version, const QString& installed, QString& refusal) {
    const std::optional<UpdateVersion> stated = UpdateVersion::FromDotted(version);
    if (!stated) {
        refusal = QStringLiteral("its version \"%1\" is not four numbers").arg(Shown(version));
        return false;
    }
    const std::optional<UpdateVersion> current = UpdateVersion::FromDotted(installed);
    if (current && *stated <= *current) {
        refusal = QStringLiteral("its version %1 is not newer than the installed %2").arg(version, installed);
        return false;
    }
    return true;
}

bool CheckNames(const QString& section, const QStringList& names, bool patterns, QString& refusal) {
    for (const QString& name : names) {
        if (IsPlainEntry(name, patterns)) continue;
        refusal = QStringLiteral("section [%1] names \"%2\", which is no plain name inside the program folder")
                      .arg(section, Shown(name));
        return false;
    }
    return true;
}

}  // namespace

std::optional<PackageTable> PackageTable::Read(const QByteArray& block, qint64 packageLength, const QString& installed,
                                               QString& refusal) {
    if (!CheckDigest(block, refusal)) return std::nullopt;
    // The text ends where the filler begins.
    const qsizetype end = block.indexOf('\0');
    const IniDocument doc = IniDocument::FromText(platform::FromGbkMarked(end < 0 ? block : block.left(end)));
    if (!CheckSections(doc, refusal)) return std::nullopt;

    PackageTable table;
    table.version = ValueOf(doc, kVersionSection, QStringLiteral("ver"));
    if (!CheckVersion(table.version, installed, refusal)) return std::nullopt;

    const std::optional<QStringList> names = ListOf(doc, kFileSection, true, refusal);
    if (!names) return std::nullopt;
    const std::optional<QStringList> lengths =
        Numbered(doc, kLengthSection, static_cast<int>(names->size()), false, refusal);
    if (!lengths || !CheckNames(kFileSection, *names, false, refusal)) return std::nullopt;
    QStringList* lists[] = {&table.folders, &table.reggame, &table.regsys, &table.kills};
    for (qsizetype i = 0; i < kListSections.size(); ++i) {
        const QString& section = kListSections.at(i);
        const std::optional<QStringList> entries = ListOf(doc, section, false, refusal);
        if (!entries || !CheckNames(section, *entries, section == QLatin1String("kill"), refusal)) return std::nullopt;
        *lists[i] = *entries;
    }

    // Each file starts on a block of its own and fills whole blocks, the
    // last one at least partly filler.
    qint64 next = kDataBlock;
    for (qsizetype i = 0; i < names->size(); ++i) {
        const std::optional<int> length = PlainNumber(lengths->at(i));
        if (!length) {
            refusal = QStringLiteral("file %1 (%2) has no length of plain digits").arg(i + 1).arg(Shown(names->at(i)));
            return std::nullopt;
        }
        table.files << File{names->at(i), *length, next};
        next += *length / kPackageBlock + 1;
    }
    if (next * kPackageBlock != packageLength) {
        refusal = QStringLiteral("its files take blocks up to byte %1; the package has %2 bytes")
                      .arg(next * kPackageBlock)
                      .arg(packageLength);
        return std::nullopt;
    }
    return table;
}

}  // namespace launcher
