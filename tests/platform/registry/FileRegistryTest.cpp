#include "platform/registry/FileRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace platform {
namespace {

const QString kString = QStringLiteral("Software\\Blizzard Entertainment\\Warcraft III\\String");

// The file store and the memory store behave alike.
template <typename T>
class RegistryTest : public ::testing::Test {
protected:
    T Make();
    QTemporaryDir dir_;
};

template <>
FileRegistry RegistryTest<FileRegistry>::Make() {
    return FileRegistry(dir_.filePath(QStringLiteral("registry.json")));
}
template <>
MemoryRegistry RegistryTest<MemoryRegistry>::Make() {
    return MemoryRegistry();
}

using Stores = ::testing::Types<FileRegistry, MemoryRegistry>;
TYPED_TEST_SUITE(RegistryTest, Stores);

TYPED_TEST(RegistryTest, KeysAndValuesAreFoundInAnyLetterCaseAndOnlyInExistingKeys) {
    auto registry = this->Make();
    const RegistryValue name{RegistryValue::kString, QByteArray("\xe4\xb8\xad\x96\0", 5)};
    EXPECT_FALSE(registry.SetValue(kString, QStringLiteral("userlocal"), name)) << "no key yet";
    EXPECT_FALSE(registry.QueryValue(kString, QStringLiteral("userlocal")));
    ASSERT_TRUE(registry.CreateKey(kString));
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("software\\BLIZZARD ENTERTAINMENT")));
    ASSERT_TRUE(registry.SetValue(kString, QStringLiteral("userlocal"), name));
    EXPECT_EQ(registry.QueryValue(kString.toUpper(), QStringLiteral("UserLocal")), name);
    const RegistryValue dword{RegistryValue::kDword, QByteArray("\xff\xff\xff\xff", 4)};
    ASSERT_TRUE(registry.SetValue(kString, QStringLiteral("USERLOCAL"), dword));
    EXPECT_EQ(registry.QueryValue(kString, QStringLiteral("userlocal")), dword);
    EXPECT_TRUE(registry.CreateKey(kString)) << "an existing key opens";
    EXPECT_EQ(registry.QueryValue(kString, QStringLiteral("userlocal")), dword);
}

TEST(FileRegistryTest, KeepsValuesAcrossInstancesAndReadsAMalformedFileAsEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.json"));
    {
        FileRegistry registry(path);
        ASSERT_TRUE(registry.CreateKey(kString));
        ASSERT_TRUE(registry.SetValue(kString, QStringLiteral("userlocal"), {RegistryValue::kBinary, QByteArray("\0\1", 2)}));
    }
    FileRegistry again(path);
    EXPECT_EQ(again.QueryValue(kString, QStringLiteral("userlocal")),
              (RegistryValue{RegistryValue::kBinary, QByteArray("\0\1", 2)}));

    for (const QByteArray& broken : {QByteArray("{\"a\": 1}"), QByteArray("{\"k\": {\"v\": {\"type\": \"x\"}}}"),
                                     QByteArray("not json"), QByteArray("[1]")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
        file.close();
        EXPECT_FALSE(again.KeyExists(QStringLiteral("k"))) << broken.constData();
        EXPECT_FALSE(again.KeyExists(QStringLiteral("a"))) << broken.constData();
    }
}

}  // namespace
}  // namespace platform
