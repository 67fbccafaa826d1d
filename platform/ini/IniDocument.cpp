#include "platform/ini/IniDocument.h"

#include "platform/text/Gbk.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

std::optional<QString> SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& line) { return line.trimmed().startsWith(QLatin1Char(';')); }

std::optional<QString> KeyName(const QString& line) {
    if (IsComment(line)) return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) return std::nullopt;
    return line.left(equals).trimmed();
}

QString ValueOf(const QString& line) {
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// n for a key that is n in plain decimal (no sign, no leading zero), n from
// 1 to `count`; 0 for any other name.
int Position(const QString& key, int count) {
    if (key.isEmpty() || key.size() > 10 || key.front() == QLatin1Char('0')) return 0;
    qint64 n = 0;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n <= count ? static_cast<int>(n) : 0;
}

}  // namespace

IniDocument IniDocument::FromBytes(const QByteArray& gbkBytes) { return FromText(FromGbk(gbkBytes)); }

IniDocument IniDocument::FromText(QString text) {
    IniDocument doc;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    doc.lines_ = text.split(QLatin1Char('\n'));
    if (!doc.lines_.isEmpty() && doc.lines_.back().isEmpty()) doc.lines_.removeLast();
    return doc;
}

QByteArray IniDocument::ToBytes() const {
    QString text;
    for (const QString& line : lines_) text += line + QStringLiteral("\r\n");
    return ToGbk(text);
}

qsizetype IniDocument::FindSection(const QString& section) const {
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QString> name = SectionName(lines_.at(i));
        if (name && SameName(*name, section.trimmed())) return i;
    }
    return -1;
}

qsizetype IniDocument::SectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < lines_.size() && !SectionName(lines_.at(i))) ++i;
    return i;
}

qsizetype IniDocument::FindKey(qsizetype header, const QString& key) const {
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<QString> name = KeyName(lines_.at(i));
        if (name && SameName(*name, key.trimmed())) return i;
    }
    return -1;
}

const IniDocument::Index& IniDocument::Indexed() const {
    if (index_) return *index_;
    Index& index = index_.emplace();
    // The keys of the section being read; none under a section whose name
    // came before, whose keys a read never reaches.
    QHash<QString, qsizetype>* keys = nullptr;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (const std::optional<QString> section = SectionName(lines_.at(i))) {
            const QString folded = section->toCaseFolded();
            keys = index.keys.contains(folded) ? nullptr : &index.keys[folded];
        } else if (const std::optional<QString> key = keys ? KeyName(lines_.at(i)) : std::nullopt) {
            const QString folded = key->toCaseFolded();
            if (!keys->contains(folded)) keys->insert(folded, i);
        }
    }
    return index;
}

std::optional<qsizetype> IniDocument::KeyLine(const QString& section, const QString& key) const {
    const Index& index = Indexed();
    const auto keys = index.keys.constFind(section.trimmed().toCaseFolded());
    if (keys == index.keys.cend()) return std::nullopt;
    const auto line = keys->constFind(key.trimmed().toCaseFolded());
    if (line == keys->cend()) return std::nullopt;
    return *line;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const std::optional<qsizetype> line = KeyLine(section, key);
    if (!line) return std::nullopt;
    return ValueOf(lines_.at(*line));
}

QStringList IniDocument::NumberedValues(const QString& section, int count) const {
    const Index& index = Indexed();
    const auto keys = index.keys.constFind(section.trimmed().toCaseFolded());
    if (keys == index.keys.cend()) return {};
    QList<std::pair<int, qsizetype>> numbered;
    for (auto key = keys->cbegin(); key != keys->cend(); ++key) {
        if (const int position = Position(key.key(), count)) numbered.append({position, key.value()});
    }
    std::sort(numbered.begin(), numbered.end());
    QStringList values;
    values.reserve(numbered.size());
    for (const auto& [position, line] : numbered) values << ValueOf(lines_.at(line));
    return values;
}

QStringList IniDocument::SectionNames() const {
    QStringList names;
    for (const QString& line : lines_) {
        if (const std::optional<QString> name = SectionName(line)) names << *name;
    }
    return names;
}

QStringList IniDocument::KeyNames(const QString& section) const {
    const qsizetype header = FindSection(section);
    if (header < 0) return {};
    QStringList names;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (const std::optional<QString> name = KeyName(lines_.at(i))) names << *name;
    }
    return names;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    index_.reset();
    qsizetype header = FindSection(section);
    if (header < 0) {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_.append(QString());
        lines_.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        header = lines_.size() - 1;
    }
    const qsizetype line = FindKey(header, key);
    if (line >= 0) {
        const QString existing = *KeyName(lines_.at(line));
        lines_[line] = existing + QLatin1Char('=') + value;
        return;
    }
    // After the section's last non-blank line, so a blank separator stays last.
    qsizetype at = SectionEnd(header);
    while (at > header + 1 && lines_.at(at - 1).trimmed().isEmpty()) --at;
    lines_.insert(at, key.trimmed() + QLatin1Char('=') + value);
}

void IniDocument::RemoveKey(const QString& section, const QString& key) {
    index_.reset();
    const qsizetype header = FindSection(section);
    if (header < 0) return;
    const qsizetype line = FindKey(header, key);
    if (line >= 0) lines_.removeAt(line);
}

void IniDocument::RemoveSection(const QString& section) {
    index_.reset();
    const qsizetype header = FindSection(section);
    if (header < 0) return;
    lines_.remove(header, SectionEnd(header) - header);
}

}  // namespace platform
