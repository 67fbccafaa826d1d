#include "platform/registry/RegistryKeys.h"

#include <QStringList>

namespace platform {

QString RegistryKeys::Fold(const QString& key) {
    QString folded = key.toLower();
    folded.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return folded.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

void RegistryKeys::Create(const QString& key) {
    const QStringList parts = QString(key).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += (path.isEmpty() ? QString() : QStringLiteral("\\")) + part;
        const QString folded = Fold(path);
        if (!keys_.contains(folded)) keys_[folded].spelling = path;
    }
}

std::optional<RegistryValue> RegistryKeys::Query(const QString& key, const QString& name) const {
    const auto found = keys_.constFind(Fold(key));
    if (found == keys_.constEnd()) return std::nullopt;
    const auto value = found->values.constFind(name.toLower());
    if (value == found->values.constEnd()) return std::nullopt;
    return *value;
}

bool RegistryKeys::Set(const QString& key, const QString& name, const RegistryValue& value) {
    const auto found = keys_.find(Fold(key));
    if (found == keys_.end()) return false;
    const QString folded = name.toLower();
    if (!found->valueSpelling.contains(folded)) found->valueSpelling[folded] = name;
    found->values[folded] = value;
    return true;
}

QMap<QString, RegistryKeys::Values> RegistryKeys::Spelled() const {
    QMap<QString, Values> out;
    for (const Key& key : keys_) {
        Values& values = out[key.spelling];
        for (auto it = key.values.constBegin(); it != key.values.constEnd(); ++it) {
            values[key.valueSpelling.value(it.key())] = it.value();
        }
    }
    return out;
}

bool MemoryRegistry::CreateKey(const QString& key) {
    keys_.Create(key);
    return keys_.Has(key);
}

}  // namespace platform
