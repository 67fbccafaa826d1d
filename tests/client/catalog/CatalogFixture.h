#pragma once

#include "client/catalog/GameTable.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace catalogtest {

// A fresh catalogue state and an empty program folder of its own.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file below the program folder ("g1/1.xml"), making its folder.
    void WriteFile(const QString& relative, const QByteArray& bytes);
    // "gamelist.xml" naming games 1 … count with ids equal to their positions.
    void WriteGameList(int count, const QByteArray& extraGames = {});
    // The game file of game `id`: `body` inside the root element.
    void WriteGameFile(int id, const QByteArray& body);

    korvath::GameInfo& Game(int position) { return *korvath::Catalog().GameList.Write(position); }

    QTemporaryDir dir_;
};

}  // namespace catalogtest
