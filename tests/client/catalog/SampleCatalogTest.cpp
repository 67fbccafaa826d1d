/*
 * Loads the staged sample catalogue of four games from disk and checks what Init_Game_Info leaves
 * in the shared Catalog(). SetUp points the program folder at the sample and loads it, so most
 * tests only read the result; TearDown empties both, since catalogue and folder are shared by the
 * whole process. The digest test reads the list and the game files itself.
 */
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/support/clsOperXML.h"
#include "platform/paths/ProgramPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using korvath::Catalog;

// The sample catalogue that the build stages into the program folder.
class SampleCatalog : public ::testing::Test {
protected:
    static QString Folder() { return qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/catalog"); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so without the sample no test
        // goes on to read games that were not loaded.
        ASSERT_TRUE(QFile::exists(Folder() + QStringLiteral("/gamelist.xml"))) << "KORVATH_TEST_DATA not set";
        platform::SetProgramFolder(Folder());
        Catalog() = {};
        korvath::Init_Game_Info();
    }
    void TearDown() override {
        Catalog() = {};
        platform::SetProgramFolder(QString());
    }
    // Positions count from 1. The result of Write is dereferenced unchecked, so ask only for
    // positions the loaded list holds.
    korvath::GameInfo& Game(int position) { return *Catalog().GameList.Write(position); }
};

TEST_F(SampleCatalog, GamesCarryTheirPositionsAsIdsAndWar3IsFound) {
    // Fatal on purpose: the loop below dereferences positions 1 to 4.
    ASSERT_EQ(Catalog().GameNum(), 4);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(Game(k).id, k);
        EXPECT_GE(Game(k).ipCount, 1) << k;
        EXPECT_GE(Game(k).roomCount, 1) << k;
    }
    EXPECT_EQ(Game(1).name, QString::fromUtf8("魔兽争霸III"));
    EXPECT_EQ(Catalog().War3GameId, 1);
}

TEST_F(SampleCatalog, TheWar3GameHasEveryKindOfRoom) {
    const korvath::GameInfo& war3 = Game(1);
    EXPECT_EQ(war3.ipCount, 3);
    for (int rtype = 1; rtype <= 5; ++rtype) EXPECT_GE(war3.shown.at(rtype)->count(), 1) << rtype;
    // The comment in the map groups holds position 2.
    EXPECT_EQ(war3.mapGroups.at(2)->mdes, QString());
    EXPECT_EQ(war3.mapGroups.at(3)->mdes, QString::fromUtf8("潮崖3C"));
    EXPECT_EQ(korvath::FindGameRoom(1, 2)->MapsIndex, 3);
    // A nested room is found by its id alone; its parent is room 52, checked below through the
    // weak link.
    const korvath::RoomRef final = korvath::FindGameRoom(1, 522);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->roomName, QString::fromUtf8("复赛乙组"));
    EXPECT_EQ(final->fatherRoom.lock()->roomid, 52);
    EXPECT_TRUE(war3.leadChanged);  // the recommended gold room
    EXPECT_GE(Catalog().ActIdLists.count(), 1);
}

TEST_F(SampleCatalog, AFileDeclaredUtf8IsReadAsUtf8) {
    EXPECT_EQ(Game(4).Room(1)->roomName, QString::fromUtf8("钢铁对战"));
    EXPECT_EQ(Game(2).Room(1)->roomName, QString::fromUtf8("星海对战"));
}

TEST_F(SampleCatalog, TheListedDigestsMatchTheGameFiles) {
    korvath::clsOperXML list;
    ASSERT_TRUE(list.LoadFiles(Folder() + QStringLiteral("/gamelist.xml")));
    for (int k = 1; k <= 4; ++k) {
        // Both %1 take the same number, so k = 2 opens /g2/2.xml.
        QFile file(Folder() + QStringLiteral("/g%1/%1.xml").arg(k));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The digest covers the raw bytes and is compared as lower-case hex, so even a change of
        // white space in a game file needs a new "m" value in gamelist.xml.
        const QByteArray md5 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
        EXPECT_EQ(list.GetNodeValue(QStringLiteral("g%1").arg(k), QStringLiteral("m")), QString::fromLatin1(md5)) << k;
    }
}

}  // namespace
