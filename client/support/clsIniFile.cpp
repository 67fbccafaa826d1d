#include "client/support/clsIniFile.h"

#include "platform/ini/PrivateProfile.h"
#include "platform/paths/ProgramPaths.h"

namespace korvath {
namespace {

// The buffer the value is read into, its terminating zero included.
constexpr int kValueBuffer = 1024;

}  // namespace

QString clsIniFile::Resolved() const { return platform::ResolvePath(INIFileName_); }

void clsIniFile::WriteIniKey(const QString& strSection, const QString& strKey, const QString& strValue) {
    platform::WritePrivateProfileString(strSection, strKey, strValue, Resolved());
}

QString clsIniFile::GetIniKey(const QString& strSection, const QString& strKey) const {
    QString value = platform::GetPrivateProfileString(strSection, strKey, QString(), kValueBuffer, Resolved());
    // Blanks before the value go; blanks that end it (a quoted value can end
    // in them) stay, as the terminating zero stands between them and the
    // blanks that fill the rest of the reading buffer.
    qsizetype start = 0;
    while (start < value.size() && value.at(start) == QLatin1Char(' ')) ++start;
    value.remove(0, start);
    value.remove(QChar(0));
    return value;
}

void clsIniFile::DelIniKey(const QString& SectionName, const QString& KeyWord) {
    platform::WritePrivateProfileString(SectionName, KeyWord, std::nullopt, Resolved());
}

void clsIniFile::DelIniSec(const QString& SectionName) {
    platform::WritePrivateProfileString(SectionName, std::nullopt, QString(), Resolved());
}

}  // namespace korvath
