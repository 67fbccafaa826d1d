#include "client/support/clsIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFile, WriteReadDeleteKeyAndSection) {
    QTemporaryDir dir;
    korvath::clsIniFile ini;
    ini.setINIFileName(dir.filePath(QStringLiteral("ver.ini")));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("ver")), QString());
    ini.WriteIniKey(QStringLiteral("ver"), QStringLiteral("ver"), QStringLiteral("1.0.3"));
    ini.WriteIniKey(QStringLiteral("ver"), QStringLiteral("name"), QString::fromUtf8("对战"));
    EXPECT_TRUE(QFile::exists(ini.INIFileName()));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("ver")), QStringLiteral("1.0.3"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("name")), QString::fromUtf8("对战"));

    ini.DelIniKey(QStringLiteral("ver"), QStringLiteral("ver"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("ver")), QString());
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("name")), QString::fromUtf8("对战"));
    ini.DelIniSec(QStringLiteral("ver"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("ver"), QStringLiteral("name")), QString());
}

TEST(IniFile, LongValueReadsBackAs1023Characters) {
    QTemporaryDir dir;
    korvath::clsIniFile ini;
    ini.setINIFileName(dir.filePath(QStringLiteral("a.ini")));
    ini.WriteIniKey(QStringLiteral("s"), QStringLiteral("k"), QString(1100, QLatin1Char('w')));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("k")), QString(1023, QLatin1Char('w')));
}

TEST(IniFile, BlanksEndingAQuotedValueStayAndLeadingOnesGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[s]\nq=\"  two blanks at each end  \"\nplain=  7  \nblank=\"   \"\n");
    file.close();
    korvath::clsIniFile ini;
    ini.setINIFileName(path);
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("q")), QStringLiteral("two blanks at each end  "));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("plain")), QStringLiteral("7"));
    EXPECT_EQ(ini.GetIniKey(QStringLiteral("s"), QStringLiteral("blank")), QString());
}

}  // namespace
