#include "platform/registry/FileRegistry.h"

#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace platform {

RegistryKeys FileRegistry::Load() const {
    RegistryKeys keys;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return keys;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return keys;
    const QJsonObject root = document.object();
    for (auto key = root.constBegin(); key != root.constEnd(); ++key) {
        if (!key.value().isObject()) return {};
        keys.Create(key.key());
        const QJsonObject values = key.value().toObject();
        for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
            const QJsonObject entry = value.value().toObject();
            const QJsonValue type = entry.value(QStringLiteral("type"));
            const QJsonValue data = entry.value(QStringLiteral("data"));
            if (!type.isDouble() || !data.isString()) return {};
            keys.Set(key.key(), value.key(),
                     RegistryValue{static_cast<uint32_t>(type.toInteger()), QByteArray::fromHex(data.toString().toLatin1())});
        }
    }
    return keys;
}

bool FileRegistry::Save(const RegistryKeys& keys) const {
    QJsonObject root;
    const auto spelled = keys.Spelled();
    for (auto key = spelled.constBegin(); key != spelled.constEnd(); ++key) {
        QJsonObject values;
        for (auto value = key->constBegin(); value != key->constEnd(); ++value) {
            values.insert(value.key(), QJsonObject{{QStringLiteral("type"), static_cast<qint64>(value->type)},
                                                   {QStringLiteral("data"), QString::fromLatin1(value->data.toHex())}});
        }
        root.insert(key.key(), values);
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return file.commit();
}

bool FileRegistry::KeyExists(const QString& key) const { return Load().Has(key); }

bool FileRegistry::CreateKey(const QString& key) {
    RegistryKeys keys = Load();
    if (keys.Has(key)) return true;
    keys.Create(key);
    return Save(keys);
}

std::optional<RegistryValue> FileRegistry::QueryValue(const QString& key, const QString& name) const {
    return Load().Query(key, name);
}

bool FileRegistry::SetValue(const QString& key, const QString& name, const RegistryValue& value) {
    RegistryKeys keys = Load();
    return keys.Set(key, name, value) && Save(keys);
}

namespace {

Registry* gInstalled = nullptr;

}  // namespace

Registry& UserRegistry() {
    if (gInstalled) return *gInstalled;
    // The data folder can be set after the first use.
    static FileRegistry file{QString()};
    file.SetPath(UserDataFolder() + QStringLiteral("/registry.json"));
    return file;
}

void SetUserRegistry(Registry* registry) { gInstalled = registry; }

}  // namespace platform
