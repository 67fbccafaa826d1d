#pragma once

#include "platform/registry/RegistryKeys.h"

#include <functional>

namespace platform {

// The user's registry kept in one JSON file ("registry.json" in the user
// data folder): {"key path": {"value name": {"type": n, "data": "hex"}}}.
// Read at every call, so another program's change is seen; a change reads,
// changes and writes the file whole (through a temporary file) under a lock
// on "<file>.lock", so two processes never lose each other's values. A file
// that exists but cannot be read as such reads as an empty registry; before
// the first change it is kept aside as "<file>.unreadable-<date>-<time>" and
// never written over.
class FileRegistry final : public Registry {
public:
    explicit FileRegistry(QString path) : path_(std::move(path)) {}

    // "registry.json" in the user data folder.
    static QString UserFile();

    bool KeyExists(const QString& key) const override;
    bool CreateKey(const QString& key) override;
    std::optional<RegistryValue> QueryValue(const QString& key, const QString& name) const override;
    bool SetValue(const QString& key, const QString& name, const RegistryValue& value) override;

    // Removes the save copies a writer killed mid-write left, under the lock.
    void RemoveStaleCopies() const;

    const QString& Path() const { return path_; }
    void SetPath(const QString& path) { path_ = path; }

private:
    struct Loaded {
        RegistryKeys keys;
        QString unreadable;  // why the existing file could not be read; empty when it could
    };
    Loaded Load() const;
    bool Save(const RegistryKeys& keys) const;
    // Runs `change` on the stored keys under the lock and saves them when it
    // answers true.
    bool Change(const std::function<bool(RegistryKeys&)>& change);
    bool SetAside(const QString& why) const;

    QString path_;
};

// Where the file store's lines go (a file kept aside, a write that failed);
// by default the Qt warning output.
void SetRegistryLog(std::function<void(const QString&)> log);

}  // namespace platform
