/*
 * Takes XML from bytes to a pugixml tree and back, then through files on disk, and last through
 * the element wrapper that selects and edits nodes. The trees hold UTF-8 whatever encoding a file
 * declares, so tree values are compared with plain literals and saved bytes with encoded ones.
 * Each test builds its own documents, and asserts that a parse succeeded before it walks the tree.
 * Tests that touch the disk work in a temporary folder of their own.
 */
#include "platform/xml/XmlCodec.h"
#include "platform/xml/XmlElement.h"
#include "tests/platform/paths/OddObjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 对战 in code page 936.
const QByteArray kGbkDuiZhan("\xB6\xD4\xD5\xBD");

// The null first argument means the element shares no ownership of the document; that is enough
// here, because the caller's document outlives the call and the text leaves as a QString.
QString Text(const pugi::xml_document& doc, const char* path) {
    return platform::XmlElement(nullptr, platform::SelectPath(doc, QString::fromLatin1(path))).Text();
}

TEST(XmlCodec, DeclaredGbkIsReadAndWrittenAsGbk) {
    // The same four bytes stand in an attribute and in text, so both are decoded.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"gb2312\"?><root><n a=\"" + kGbkDuiZhan + "\">" +
                            kGbkDuiZhan + "</n></root>";
    pugi::xml_document doc;
    ASSERT_TRUE(platform::ParseXmlBytes(doc, file).ok());
    EXPECT_EQ(Text(doc, "root/n"), QString::fromUtf8("对战"));
    // Compares the tree's raw bytes, which shows that the tree itself holds UTF-8.
    EXPECT_STREQ(doc.child("root").child("n").attribute("a").value(), "对战");

    QByteArray saved;
    ASSERT_TRUE(platform::XmlToBytes(doc, saved).ok());
    // The declaration has to stay true to the bytes written, or the next reader would decode them
    // wrongly.
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>")) << saved.constData();
    EXPECT_TRUE(saved.contains("a=\"" + kGbkDuiZhan + "\"")) << saved.constData();
    EXPECT_FALSE(saved.contains("对战"));  // no UTF-8 left
}

TEST(XmlCodec, CharactersGbkLacksSurviveAsReferences) {
    pugi::xml_document doc;
    // The input is already decoded text, so the declared GBK matters only when the document is
    // saved.
    ASSERT_TRUE(platform::ParseXmlText(doc, QString::fromUtf8(
                                                "<?xml version=\"1.0\" encoding=\"GBK\"?><r v=\"a\u0E01\U0001F600\"/>"))
                    .ok());
    QByteArray saved;
    ASSERT_TRUE(platform::XmlToBytes(doc, saved).ok());
    // U+0E01 is 3585 and U+1F600 is 128512: the second is one reference for the whole character,
    // not one for each half of its UTF-16 pair.
    EXPECT_TRUE(saved.contains("v=\"a&#3585;&#128512;\"")) << saved.constData();
    pugi::xml_document back;
    ASSERT_TRUE(platform::ParseXmlBytes(back, saved).ok());
    EXPECT_STREQ(back.child("r").attribute("v").value(), "a\u0E01\U0001F600");
}

TEST(XmlCodec, UndeclaredAndByteOrderMarkedFilesAreUtf8) {
    // The second file declares gb2312 but holds UTF-8 after its mark: the mark outranks the
    // declaration.
    for (const QByteArray& file : {QByteArray("<r>对战</r>"), QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" "
                                                                            "encoding=\"gb2312\"?><r>对战</r>")}) {
        pugi::xml_document doc;
        ASSERT_TRUE(platform::ParseXmlBytes(doc, file).ok());
        EXPECT_EQ(Text(doc, "r"), QString::fromUtf8("对战"));
    }
}

TEST(XmlCodec, FailuresGiveReasonsAndNoElement) {
    struct Case {
        QByteArray bytes;
        const char* reasonPart;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?><r/>", "unsupported encoding"},
        {"<r><open></r>", "not well-formed"},
        {"", "document element"},
        {"<!-- only a comment -->", "document element"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        const platform::XmlStatus status = platform::ParseXmlBytes(doc, c.bytes);
        EXPECT_FALSE(status.ok()) << c.bytes.constData();
        EXPECT_TRUE(status.reason.contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive))
            << status.reason.toStdString();
        // pugixml can leave a partial tree after a syntax error, as with the unclosed element
        // here; none may remain for a caller to pick up.
        EXPECT_FALSE(doc.document_element());
    }
}

// A file is read only when it is a regular file: whatever else has its name
// fails at once (a pipe is never waited on) and stays as it was.
TEST(XmlCodec, OnlyARegularFileIsLoaded) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gamelist.xml"));
    for (const platform::test::Odd odd : platform::test::kEveryOdd) {
        SCOPED_TRACE(platform::test::OddName(odd));
        platform::test::PlantOdd(path, odd);
        pugi::xml_document doc;
        EXPECT_FALSE(platform::LoadXmlFile(doc, path).ok());
        EXPECT_TRUE(platform::test::OddAt(path, odd));
        // rmdir takes a folder and remove the rest; the path must be free before the next kind is
        // planted on it.
        ASSERT_TRUE(QDir().rmdir(path) || QFile::remove(path));
    }
}

TEST(XmlCodec, CommentsAndProcessingInstructionsStayNodes) {
    pugi::xml_document doc;
    ASSERT_TRUE(platform::ParseXmlText(doc, QStringLiteral("<r><!--c--><?pi x?><a/></r>")).ok());
    // pugixml's default parsing drops comments and processing instructions, and the first child
    // would then be "a".
    const pugi::xml_node first = doc.child("r").first_child();
    EXPECT_EQ(first.type(), pugi::node_comment);
    EXPECT_EQ(first.next_sibling().type(), pugi::node_pi);
    EXPECT_STREQ(first.next_sibling().next_sibling().name(), "a");
}

TEST(XmlCodec, SaveReplacesTheFileWholeAndCanKeepItPrivate) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xml"));
    pugi::xml_document doc;
    ASSERT_TRUE(platform::ParseXmlText(doc, QStringLiteral("<r/>")).ok());
    ASSERT_TRUE(platform::SaveXmlFile(doc, path, true).ok());
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // A missing folder is not created for the save, and an empty path is refused.
    EXPECT_FALSE(platform::SaveXmlFile(doc, dir.filePath(QStringLiteral("missing/a.xml"))).ok());
    EXPECT_FALSE(platform::SaveXmlFile(doc, QString()).ok());

    pugi::xml_document loaded;
    EXPECT_TRUE(platform::LoadXmlFile(loaded, path).ok());
    EXPECT_FALSE(platform::LoadXmlFile(loaded, dir.filePath(QStringLiteral("none.xml"))).ok());
}

TEST(XmlElement, PathTakesTheFirstElementOfEachNameAndTextCoversDescendants) {
    auto doc = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(platform::ParseXmlText(*doc, QStringLiteral("<r><G><g1 v='1'>a<b>b</b>c</g1><g1 v='2'/></G>"
                                                            "<G><g2/></G></r>"))
                    .ok());
    const platform::XmlElement root(doc, doc->document_element());
    EXPECT_EQ(root.Select(QStringLiteral("G/g1")).Attribute(QStringLiteral("v")), QStringLiteral("1"));
    // Text is joined in document order, through the nested element: "a", "b", "c".
    EXPECT_EQ(root.Select(QStringLiteral("G/g1")).Text(), QStringLiteral("abc"));
    // Only the first G is searched.
    EXPECT_FALSE(root.Select(QStringLiteral("G/g2")));
    // Empty steps, as between the slashes of "G//g1", and XPath forms such as "G[1]" select
    // nothing.
    for (const char* bad : {"", "G/", "/G", "G//g1", "G[1]", "*", ".."}) {
        EXPECT_FALSE(root.Select(QString::fromLatin1(bad))) << bad;
    }
    const platform::XmlElement g1 = root.Select(QStringLiteral("G/g1"));
    g1.SetText(QString());
    // A null string leaves no child at all, not even an empty text node, and the nested element
    // goes too.
    EXPECT_TRUE(g1.node().first_child().empty());
    g1.SetAttribute(QStringLiteral("w"), QStringLiteral("x"));
    g1.SetAttribute(QStringLiteral("v"), QStringLiteral("3"));
    // Setting "v" changed it in place, ahead of the newly appended "w"; a second "v" would have
    // come last.
    EXPECT_STREQ(g1.node().first_attribute().value(), "3");
    EXPECT_STREQ(g1.node().last_attribute().name(), "w");
}

}  // namespace
