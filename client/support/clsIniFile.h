#pragma once

#include <QString>

namespace korvath {

// Keys of one INI file, whose full path is set before any other member is used.
class clsIniFile {
public:
    void WriteIniKey(const QString& strSection, const QString& strKey, const QString& strValue);
    // The key's value without the blanks before it (blanks ending a quoted
    // value stay) and without zero characters, at most 1023 bytes of it in
    // the platform's code page; "" when the file, section or key is missing.
    QString GetIniKey(const QString& strSection, const QString& strKey) const;
    void DelIniKey(const QString& SectionName, const QString& KeyWord);
    void DelIniSec(const QString& SectionName);

    void setINIFileName(const QString& New_IniPath) { INIFileName_ = New_IniPath; }
    QString INIFileName() const { return INIFileName_; }

private:
    QString Resolved() const;

    QString INIFileName_;
};

}  // namespace korvath
