#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The lines of one INI file. Section and key names compare without regard to
// letter case; blanks around names and values do not count; a value in
// matching quotes is read without them. Lines that are neither a section nor
// a key (comments, blank lines) are kept as they are. A read finds the first
// section of its name and the first key of that section, through an index of
// the lines made at the first read after a change, so that reading every key
// of a long list costs the lines once, not once a key.
class IniDocument {
public:
    static IniDocument FromBytes(const QByteArray& gbkBytes);
    // The lines of a text already read from its bytes.
    static IniDocument FromText(QString text);
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The values of the section's keys "1", "2", … up to `count`, in that
    // order, as Value reads them; a number without its key is passed over.
    // It costs the keys the section holds, whatever `count` states.
    QStringList NumberedValues(const QString& section, int count) const;
    // The names of every section header, in order, a name given twice
    // included: what a check of a file's whole layout needs.
    QStringList SectionNames() const;
    // The names of the keys of the section (the first of its name, the one
    // reads find), in order, a key given twice included.
    QStringList KeyNames(const QString& section) const;
    // The line a read of the key finds, counted from 0 at each line feed of
    // the bytes or text the document was made from; none without the key.
    std::optional<qsizetype> KeyLine(const QString& section, const QString& key) const;
    // Replaces the key's value in place, or adds the key at the end of its
    // section, or adds the section at the end of the file.
    void SetValue(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);
    void RemoveSection(const QString& section);

private:
    // Index of the section's header line, or -1.
    qsizetype FindSection(const QString& section) const;
    // Index one past the section's last line.
    qsizetype SectionEnd(qsizetype header) const;
    // Index of the key's line within the section, or -1.
    qsizetype FindKey(qsizetype header, const QString& key) const;

    // Each section's first header, and in it each key's first line, by
    // their names' case folding.
    struct Index {
        QHash<QString, QHash<QString, qsizetype>> keys;
    };
    const Index& Indexed() const;

    QStringList lines_;
    mutable std::optional<Index> index_;
};

}  // namespace platform
