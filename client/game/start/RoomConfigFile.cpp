/*
 * Writes the room details as lines of GBK text and puts them in place of the old file in one step.
 */
#include "client/game/start/RoomConfigFile.h"

#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QSaveFile>

namespace korvath {

QString ConfigFileName() { return platform::UserDataFolder() + QStringLiteral("/RoomConfig.dat"); }

bool SetConfigInfo(const QString& roomIp, uint16_t port, const QString& roomIp2, int32_t userId) {
    const QByteArray crlf("\r\n");
    const QByteArray bytes = platform::ToGbk(roomIp) + crlf + QByteArray::number(port) + crlf + platform::ToGbk(roomIp2) +
                             crlf + QByteArray::number(userId) + crlf;
    const QString path = ConfigFileName();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that takes the real name at commit(). The checks stop
    // at the first failure, so a short write never reaches commit().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        WriteLog(QStringLiteral("SetConfigInfo: \"%1\" cannot be written: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace korvath
