#include "client/game/RoomConfigFile.h"

#include "client/shellmain/SysDir.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/WholeFile.h"
#include "platform/text/Gbk.h"

#include <QDir>

namespace korvath {

QString ConfigFileName() { return GetSysDir() + QStringLiteral("/RoomConfig.dat"); }

bool SetConfigInfo(const QString& roomIp, uint16_t port, const QString& roomIp2, int32_t userId) {
    QByteArray bytes;
    for (const QString& line : {roomIp, QString::number(port), roomIp2, QString::number(userId)})
        bytes += platform::ToGbk(line) + "\r\n";
    platform::WholeFile file(ConfigFileName());
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        WriteLog(QStringLiteral("SetConfigInfo: \"%1\" not written: %2").arg(QDir::toNativeSeparators(file.FileName()),
                                                                            file.ErrorString()));
        return false;
    }
    return true;
}

}  // namespace korvath
