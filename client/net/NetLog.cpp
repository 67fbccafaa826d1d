#include "client/net/NetLog.h"

#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include <QFile>

namespace korvath {

void AppendNetLogLine(const QString& line) {
    QFile file(platform::ResolvePath(QStringLiteral("qbNet.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    file.write(platform::ToGbk(line) + "\r\n");
}

}  // namespace korvath
