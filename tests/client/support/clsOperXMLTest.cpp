#include "client/support/clsOperXML.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class OperXml : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    void Write(const char* name, const QByteArray& bytes) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const char* name) {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    korvath::clsOperXML xml_;
};

TEST_F(OperXml, NewDocumentIsSavedAtOnceWithAGb2312Declaration) {
    ASSERT_TRUE(xml_.NewXmlDoc(Path("new.xml")).ok());
    EXPECT_EQ(Read("new.xml"), QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<root />\n"));
    EXPECT_FALSE(xml_.FindNode(QString(), QStringLiteral("Ver")));
}

TEST_F(OperXml, BuildsReadsAndSavesToTheLoadedFile) {
    ASSERT_TRUE(xml_.NewXmlDoc(Path("a.xml")).ok());
    ASSERT_TRUE(xml_.CreateNode(QString(), QString(), QStringLiteral("Ver"), QString()).ok());
    ASSERT_TRUE(xml_.CreateNode(QString(), QString(), QStringLiteral("Game"), QString()).ok());
    ASSERT_TRUE(xml_.CreateNode(QStringLiteral("Game"), QString(), QStringLiteral("g2"), QString()).ok());
    // Placed before g2 although appended after it.
    ASSERT_TRUE(xml_.CreateNode(QStringLiteral("Game"), QStringLiteral("Game/g2"), QStringLiteral("g1"),
                                QString::fromUtf8("对战")).ok());
    ASSERT_TRUE(xml_.SetAttr(QStringLiteral("Ver"), QStringLiteral("v"), QStringLiteral("2")).ok());
    ASSERT_TRUE(xml_.AddAttr(QStringLiteral("root/Game"), QStringLiteral("g2"), QStringLiteral("id"),
                             QStringLiteral("2")).ok());
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Ver"), QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Ver"), QString()), QString());
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Game"), QString()), QString::fromUtf8("对战"));
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Ver"), QStringLiteral("missing")), QString());
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Nothing"), QStringLiteral("v")), QString());

    ASSERT_TRUE(xml_.SaveFiles(Path("ignored.xml")).ok());
    EXPECT_FALSE(QFile::exists(Path("ignored.xml")));
    korvath::clsOperXML again;
    const auto root = again.LoadFiles(Path("a.xml"));
    ASSERT_TRUE(root);
    const auto game = again.GetNode_byName(QStringLiteral("Game"));
    EXPECT_STREQ(game.node().first_child().name(), "g1");
    EXPECT_EQ(again.GetNodeValue_byNode(again.Get_subNode_byNode(game, QStringLiteral("g2")), QStringLiteral("id")),
              QStringLiteral("2"));
    EXPECT_TRUE(Read("a.xml").contains("\xB6\xD4\xD5\xBD"));
}

TEST_F(OperXml, PathTakesTheFirstElementOfEachName) {
    Write("p.xml", "<root><G><g1 a='1'/><g1 a='2'/></G><G><g3/></G></root>");
    ASSERT_TRUE(xml_.LoadFiles(Path("p.xml")));
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("G/g1"), QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_FALSE(xml_.GetNode_byName(QStringLiteral("G/g3")));
    EXPECT_FALSE(xml_.FindNode(QStringLiteral("G"), QStringLiteral("g3")));
}

TEST_F(OperXml, DeleteRemovesDirectChildrenOnly) {
    Write("d.xml", "<root><User><u5/><u6/><x><u7/></x></User></root>");
    ASSERT_TRUE(xml_.LoadFiles(Path("d.xml")));
    EXPECT_TRUE(xml_.DeleteNode(QStringLiteral("User"), QStringLiteral("u6")).ok());
    EXPECT_FALSE(xml_.FindNode(QStringLiteral("User"), QStringLiteral("u6")));
    EXPECT_TRUE(xml_.FindNode(QStringLiteral("User"), QStringLiteral("u5")));
    EXPECT_TRUE(xml_.DeleteNode(QStringLiteral("User"), QStringLiteral("u6")).ok());  // missing: nothing
    EXPECT_FALSE(xml_.DeleteNode(QStringLiteral("User"), QStringLiteral("x/u7")).ok());
    EXPECT_FALSE(xml_.DeleteNode(QStringLiteral("Nobody"), QStringLiteral("u5")).ok());
    EXPECT_TRUE(xml_.DeleteNode(QString(), QStringLiteral("User")).ok());
    EXPECT_FALSE(xml_.FindNode(QString(), QStringLiteral("User")));
}

TEST_F(OperXml, ChangesOnAPathThatMatchesNothingFail) {
    ASSERT_TRUE(xml_.NewXmlDoc(Path("f.xml")).ok());
    EXPECT_FALSE(xml_.SetAttr(QStringLiteral("Nope"), QStringLiteral("v"), QStringLiteral("1")).ok());
    EXPECT_FALSE(xml_.modNode(QStringLiteral("Nope"), QStringLiteral("t")).ok());
    EXPECT_FALSE(xml_.CreateNode(QStringLiteral("Nope"), QString(), QStringLiteral("a"), QString()).ok());
    EXPECT_FALSE(xml_.AddAttr(QStringLiteral("Ver"), QStringLiteral("x"), QStringLiteral("a"), QString()).ok());
}

TEST_F(OperXml, FailedSecondLoadLeavesNoDocumentAndChangesNothing) {
    Write("good.xml", "<root><Ver v='2'>t</Ver></root>");
    ASSERT_TRUE(xml_.LoadFiles(Path("good.xml")));
    const auto heldVer = xml_.GetNode_byName(QStringLiteral("Ver"));
    EXPECT_FALSE(xml_.LoadFiles(Path("missing.xml")));
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Ver"), QStringLiteral("v")), QString());
    EXPECT_FALSE(xml_.FindNode(QString(), QStringLiteral("Ver")));
    EXPECT_FALSE(xml_.GetNode_byName(QStringLiteral("Ver")));
    EXPECT_EQ(xml_.GetNodeValue_byNode(heldVer, QStringLiteral("v")), QString());
    EXPECT_FALSE(xml_.Get_subNode_byNode(heldVer, QStringLiteral("x")));
    // Changes do nothing and report nothing; the earlier file is not written.
    EXPECT_TRUE(xml_.SetAttr(QStringLiteral("Ver"), QStringLiteral("v"), QStringLiteral("9")).ok());
    EXPECT_TRUE(xml_.CreateNode(QString(), QString(), QStringLiteral("X"), QString()).ok());
    EXPECT_TRUE(xml_.SaveFiles().ok());
    EXPECT_EQ(Read("good.xml"), QByteArray("<root><Ver v='2'>t</Ver></root>"));
    // An element held from the earlier document stays readable memory.
    EXPECT_EQ(heldVer.Attribute(QStringLiteral("v")), QStringLiteral("2"));
}

TEST_F(OperXml, AnInstanceThatNeverHadADocumentReadsEmptyAndRefusesChanges) {
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("Ver"), QStringLiteral("v")), QString());
    EXPECT_FALSE(xml_.GetNode_byName(QStringLiteral("Ver")));
    EXPECT_FALSE(xml_.FindNode(QString(), QStringLiteral("Ver")));
    EXPECT_FALSE(xml_.SaveFiles().ok());
    EXPECT_FALSE(xml_.SetAttr(QStringLiteral("Ver"), QStringLiteral("v"), QStringLiteral("1")).ok());
    EXPECT_FALSE(xml_.CreateNode(QString(), QString(), QStringLiteral("X"), QString()).ok());
}

TEST_F(OperXml, DocumentsFromTextSaveToTheEarlierFileOrFail) {
    xml_.LoadXMLString(QStringLiteral("<root><ve t='1'/></root>"));
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("ve"), QStringLiteral("t")), QStringLiteral("1"));
    EXPECT_FALSE(xml_.SaveFiles().ok());
    xml_.LoadXMLString(QStringLiteral("<root><broken></root>"));
    EXPECT_EQ(xml_.GetNodeValue(QStringLiteral("ve"), QStringLiteral("t")), QString());
    ASSERT_TRUE(xml_.NewXmlDoc(Path("m.xml")).ok());
    ASSERT_TRUE(xml_.LoadFromMemory(QStringLiteral("<other/>")));
    ASSERT_TRUE(xml_.SaveFiles().ok());
    EXPECT_TRUE(Read("m.xml").contains("<other />"));
}

TEST_F(OperXml, WindowsStylePathsResolveUnderTheirFolderInAnyCase) {
    Write("Cfg.XML", "<root><a/></root>");
    EXPECT_TRUE(xml_.LoadFiles(dir_.path() + QStringLiteral("\\cfg.xml")));
}

}  // namespace
