#include "CatalogFixture.h"

#include "client/catalog/LoginGrants.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace catalogtest {

void CatalogTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    platform::SetProgramFolder(dir_.path());
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
}

void CatalogTest::TearDown() {
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
    platform::SetProgramFolder(QString());
}

void CatalogTest::WriteFile(const QString& relative, const QByteArray& bytes) {
    const QString path = dir_.filePath(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void CatalogTest::WriteGameList(int count, const QByteArray& extraGames) {
    QByteArray xml = "<root><game n=\"" + QByteArray::number(count) + "\"/>";
    for (int k = 1; k <= count; ++k) {
        xml += "<g" + QByteArray::number(k) + " id=\"" + QByteArray::number(k) + "\" n=\"game" +
               QByteArray::number(k) + "\" ex=\"game" + QByteArray::number(k) + ".exe\"/>";
    }
    WriteFile(QStringLiteral("gamelist.xml"), xml + extraGames + "</root>");
}

void CatalogTest::WriteGameFile(int id, const QByteArray& body) {
    WriteFile(QStringLiteral("g%1/%1.xml").arg(id), "<root>" + body + "</root>");
}

}  // namespace catalogtest
