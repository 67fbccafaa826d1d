/*
 * Writes a synthetic game catalogue to disk as XML: a folder and room file for each game, then the
 * list that names the games. The constructor drives it, building the room file's bytes once and
 * writing the same bytes for every game, so games differ only in their list entries. Chinese text
 * goes through ToGbk because the files declare gb2312.
 */
#include "bench/catalog/GeneratedCatalogue.h"

#include "platform/text/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace bench {
namespace {

// Returns attributes only, with no tag or closing bracket, so callers can append more. Several
// values cycle with the id: id 7 gives v 3, pt 1, pe 1 and mapid 3.
QByteArray RoomAttributes(int id, int category, int subRooms) {
    QByteArray a = "id=\"" + QByteArray::number(id) + "\" na=\"" +
                   platform::ToGbk(QString::fromUtf8("对战房间%1").arg(id)) + "\" num=\"200\" ct=\"" +
                   QByteArray::number(category) + "\" ip=\"2,1\" show=\"1\" bm=\"\" pd=\"" +
                   platform::ToGbk(QString::fromUtf8("奖品")) + "\" ah=\"0\" at=\"0\" rtype=\"0\" rd=\"" +
                   platform::ToGbk(QString::fromUtf8("所有玩家")) + "\" rd2=\"\" v=\"" +
                   QByteArray::number(id % 4) + "\" pt=\"" + QByteArray::number(id % 6) + "\" pe=\"" +
                   QByteArray::number(id % 3) + "\" mapid=\"" + QByteArray::number(1 + id % 5) +
                   "\" s=\"0\" t=\"0\" e=\"0\" lv=\"0\" rt=\"0\"";
    // The caller must nest exactly this many room elements; nothing here checks it.
    if (subRooms > 0) a += " n=\"" + QByteArray::number(subRooms) + "\"";
    return a;
}

QByteArray GameFile(int topRooms) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<root>\r\n";
    xml += "<auid num=\"2\"><tp0>101,102,103</tp0><tp1>201,202</tp1></auid>\r\n";
    xml += "<ip n=\"3\"><ip1>127.0.0.1</ip1><ip2>127.0.0.2</ip2><ip3>127.0.0.3</ip3></ip>\r\n";
    xml += "<mgroop count=\"5\">\r\n";
    for (int g = 1; g <= 5; ++g) {
        xml += "<mg id=\"" + QByteArray::number(g) + "\" mdes=\"" + platform::ToGbk(QString::fromUtf8("地图组")) +
               "\" num=\"3\">";
        for (int m = 0; m < 3; ++m) {
            // Map ids stay distinct across groups: group 2 holds 200, 201 and 202.
            xml += "<map" + QByteArray::number(m) + " mna=\"DotA_Allstars_6.8" + QByteArray::number(m) +
                   ".w3x\" msi=\"7914582\" md5=\"\" dl1=\"http://127.0.0.1/maps/x.w3x\" mid=\"" +
                   QByteArray::number(g * 100 + m) + "\" cmd=\"-ap|-ar|-sd\"/>";
        }
        xml += "</mg>\r\n";
    }
    xml += "</mgroop>\r\n<num n=\"" + QByteArray::number(topRooms) + "\"/>\r\n";
    // Raised before each use, so sub-room ids start at 10001 and stay clear of top room ids up to
    // 10000.
    int subId = 10000;
    for (int r = 1; r <= topRooms; ++r) {
        // Rooms 1, 2 and 5 get categories 2, 1 and 3.
        const bool match = r % 5 == 0;
        const QByteArray tag = "r" + QByteArray::number(r);
        xml += "<" + tag + " " + RoomAttributes(r, match ? 3 : 1 + r % 2, 2) + ">\r\n";
        for (int s = 1; s <= 2; ++s) {
            const bool nested = match && s == 1;
            xml += " <r" + QByteArray::number(s) + " " + RoomAttributes(++subId, match ? 3 : 1, nested ? 2 : 0) +
                   " jip=\"\"";
            if (!nested) {
                xml += "/>\r\n";
                continue;
            }
            xml += ">";
            // Ids are taken in document order: in room 5 the first sub-room is 10009, these two
            // are 10010 and 10011, and the second sub-room is 10012.
            for (int t = 1; t <= 2; ++t) {
                xml += "<r" + QByteArray::number(t) + " " + RoomAttributes(++subId, 3, 0) + " jip=\"\"/>";
            }
            xml += "</r" + QByteArray::number(s) + ">\r\n";
        }
        xml += "</" + tag + ">\r\n";
    }
    return xml + "</root>\r\n";
}

// Creates the missing parent folders first, and ends the process if the file cannot be opened or
// takes fewer bytes than given.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

}  // namespace

GeneratedCatalogue::GeneratedCatalogue(int war3Game, int games, int topRooms) : games(games), topRooms(topRooms) {
    QByteArray list = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<root>\r\n<game n=\"" +
                      QByteArray::number(games) + "\"/>\r\n";
    const QByteArray gameFile = GameFile(topRooms);
    for (int k = 1; k <= games; ++k) {
        const QByteArray id = QByteArray::number(k);
        // A war3Game outside 1 to games leaves no entry with War3.exe.
        list += "<g" + id + " id=\"" + id + "\" n=\"" + platform::ToGbk(QString::fromUtf8("游戏")) + id +
                "\" ex=\"" + (k == war3Game ? QByteArray("War3.exe") : "game" + id + ".exe") + "\"/>\r\n";
        files.push_back(dir.filePath(QStringLiteral("g%1/%1.xml").arg(k)));
        WriteFile(files.back(), gameFile);
    }
    files.push_back(dir.filePath(QStringLiteral("gamelist.xml")));
    WriteFile(files.back(), list + "</root>\r\n");
}

}  // namespace bench
