#pragma once

#include "platform/registry/Registry.h"

#include <QMap>

namespace platform {

// The keys and values of a registry held in memory. Key and value names keep
// their first spelling and are found in any letter case.
class RegistryKeys {
public:
    using Values = QMap<QString, RegistryValue>;

    bool Has(const QString& key) const { return keys_.contains(Fold(key)); }
    void Create(const QString& key);
    std::optional<RegistryValue> Query(const QString& key, const QString& name) const;
    bool Set(const QString& key, const QString& name, const RegistryValue& value);

    // Spelled key path -> values by spelled name.
    QMap<QString, Values> Spelled() const;
    void Clear() { keys_.clear(); }

private:
    static QString Fold(const QString& key);
    struct Key {
        QString spelling;
        QMap<QString, QString> valueSpelling;  // folded -> spelled
        Values values;                         // folded -> value
    };
    QMap<QString, Key> keys_;
};

// A registry in memory only, for tests.
class MemoryRegistry final : public Registry {
public:
    bool KeyExists(const QString& key) const override { return keys_.Has(key); }
    bool CreateKey(const QString& key) override;
    std::optional<RegistryValue> QueryValue(const QString& key, const QString& name) const override {
        return keys_.Query(key, name);
    }
    bool SetValue(const QString& key, const QString& name, const RegistryValue& value) override {
        return keys_.Set(key, name, value);
    }

private:
    RegistryKeys keys_;
};

}  // namespace platform
