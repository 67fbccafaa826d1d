// An INI file ("ver.ini", "tmpb.ini" of a patch package, the settings files):
// read as a document and through the private-profile calls, changed and read
// back. A key just written must read back whatever else the file holds.
#include "client/support/clsIniFile.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/ini/IniDocument.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Names the project's INI files use.
const QString kLookups[][2] = {
    {QStringLiteral("version"), QStringLiteral("ver")},
    {QStringLiteral("ver"), QStringLiteral("ver")},
    {QStringLiteral("file"), QStringLiteral("num")},
    {QStringLiteral("filelong"), QStringLiteral("1")},
};

void ExpectValue(const QString& read, const char* where) {
    if (read != QStringLiteral("value")) {
        std::fprintf(stderr, "%s: the key just written reads back as \"%s\"\n", where, qPrintable(read));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::DropLogLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::IniDocument doc = platform::IniDocument::FromBytes(bytes);
    for (const auto& [section, key] : kLookups) (void)doc.Value(section, key);
    doc.SetValue(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral("value"));
    const platform::IniDocument reread = platform::IniDocument::FromBytes(doc.ToBytes());
    ExpectValue(reread.Value(QStringLiteral("fuzz"), QStringLiteral("key")).value_or(QString()), "document");
    doc.RemoveKey(QStringLiteral("version"), QStringLiteral("ver"));
    doc.RemoveSection(QStringLiteral("file"));
    (void)doc.ToBytes();

    const QString path = fuzz::FreshScratchFolder() + QStringLiteral("/ver.ini");
    fuzz::WriteFileBytes(path, bytes);
    korvath::clsIniFile ini;
    ini.setINIFileName(path);
    for (const auto& [section, key] : kLookups) (void)ini.GetIniKey(section, key);
    ini.WriteIniKey(QStringLiteral("fuzz"), QStringLiteral("key"), QStringLiteral("value"));
    ExpectValue(ini.GetIniKey(QStringLiteral("fuzz"), QStringLiteral("key")), "file");
    ini.DelIniSec(QStringLiteral("ver"));
    return 0;
}
