#include "client/net/CodecErrors.h"

#include "client/net/MsgFrame.h"
#include "client/net/NetLog.h"
#include "platform/clock/Clock.h"

#include <QStringList>

namespace korvath {
namespace {

const QString kMasked = QStringLiteral("***");

QString Description(CodecError error) {
    switch (error) {
    case kErrOverflow: return QStringLiteral("溢出");
    case kErrOutOfRange: return QStringLiteral("下标越界");
    case kErrTypeMismatch: return QStringLiteral("类型不匹配");
    }
    return {};
}

QString LinePrefix(CodecError error) {
    return QStringLiteral("ErrMsg:") + platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QLatin1Char(',') + QString::number(error) + QLatin1Char(',') + Description(error);
}

void MaskField(QStringList& fields, qsizetype index) {
    if (index < fields.size()) fields[index] = kMasked;
}

// Option entries (key, value) follow the fixed fields of the host messages.
void MaskPasswordOptions(QStringList& fields, qsizetype firstOption) {
    for (qsizetype key = firstOption; key + 1 < fields.size(); key += 2)
        if (fields[key].trimmed().toDouble() == 3) fields[key + 1] = kMasked;
}

}  // namespace

QString MaskSecrets(int cmdType, const QString& msg) {
    QStringList fields = msg.split(QChar(0));
    switch (cmdType) {
    case 1:
        MaskField(fields, 1);
        MaskField(fields, 3);
        break;
    case 65: MaskPasswordOptions(fields, 5); break;
    case 66: MaskPasswordOptions(fields, 6); break;
    case 67: MaskField(fields, 4); break;
    default: return msg;
    }
    return fields.join(QChar(0));
}

void LogEncodeError(CodecError error, const QString& table, const MsgInfo& info, const QString& msg) {
    AppendNetLogLine(LinePrefix(error) + QStringLiteral(",EncodeMsg,Mod_SendMsg出错！ MsgType=") + table +
                     QStringLiteral("Msg=") + MaskSecrets(info.cmdType, msg));
}

void LogDecodeError(CodecError error, const MsgInfo& info, const QByteArray& body) {
    QString dump;
    dump.reserve(body.size() * 4);
    for (const char byte : body) dump += QLatin1Char('-') + QString::number(static_cast<unsigned char>(byte));
    AppendNetLogLine(LinePrefix(error) + QStringLiteral(",DecodeMsg,Mod_RecMsg指令号：") + QString::number(info.cmdType) +
                     QStringLiteral(",指令序号：") + QString::number(info.msgindex) + QStringLiteral(",指令内容：") +
                     dump);
}

}  // namespace korvath
