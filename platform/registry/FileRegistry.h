#pragma once

#include "platform/registry/RegistryKeys.h"

namespace platform {

// The user's registry kept in one JSON file ("registry.json" in the user
// data folder): {"key path": {"value name": {"type": n, "data": "hex"}}}.
// Read at every call, so another program's change is seen; written whole
// through a temporary file. A file that cannot be read as such is taken as
// an empty registry.
class FileRegistry final : public Registry {
public:
    explicit FileRegistry(QString path) : path_(std::move(path)) {}

    bool KeyExists(const QString& key) const override;
    bool CreateKey(const QString& key) override;
    std::optional<RegistryValue> QueryValue(const QString& key, const QString& name) const override;
    bool SetValue(const QString& key, const QString& name, const RegistryValue& value) override;

    const QString& Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }

private:
    RegistryKeys Load() const;
    bool Save(const RegistryKeys& keys) const;

    QString path_;
};

}  // namespace platform
