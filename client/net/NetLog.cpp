#include "client/net/NetLog.h"

#include "platform/paths/ProgramPaths.h"
#include "platform/paths/RegularFile.h"
#include "platform/text/Gbk.h"

#include <unistd.h>

namespace korvath {

void AppendNetLogLine(const QString& line) {
    // Only a regular file takes the line; what else has its name holds up nothing.
    const int file = platform::OpenToAppend(platform::ResolvePath(QStringLiteral("qbNet.txt")), 0666);
    if (file < 0) return;
    const QByteArray bytes = platform::ToGbk(line) + "\r\n";
    [[maybe_unused]] const ssize_t written = ::write(file, bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(file);
}

}  // namespace korvath
