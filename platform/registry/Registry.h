#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// One value of the registry: its type and its bytes as stored.
struct RegistryValue {
    static constexpr uint32_t kString = 1;  // REG_SZ
    static constexpr uint32_t kBinary = 3;  // REG_BINARY
    static constexpr uint32_t kDword = 4;   // REG_DWORD, 4 bytes little-endian

    uint32_t type = kString;
    QByteArray data;

    bool operator==(const RegistryValue&) const = default;
};

// The user's registry (HKEY_CURRENT_USER) as the client uses it: keys named
// by their "\"-separated path, matched without regard to letter case, each
// holding named values.
class Registry {
public:
    virtual ~Registry() = default;
    virtual bool KeyExists(const QString& key) const = 0;
    // Creates the key and every missing key above it; true when it exists after.
    virtual bool CreateKey(const QString& key) = 0;
    virtual std::optional<RegistryValue> QueryValue(const QString& key, const QString& name) const = 0;
    // Writes the value into an existing key; false when the key is missing
    // or the value cannot be stored.
    virtual bool SetValue(const QString& key, const QString& name, const RegistryValue& value) = 0;
};

// The process's registry: the file store in the user data folder unless a
// test installed another.
Registry& UserRegistry();
void SetUserRegistry(Registry* registry);

}  // namespace platform
