#include "testkit/net/ServerCodec.h"

#include "client/net/FieldCodec.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"

namespace testkit {
namespace {

// Enough rounds for a table chosen in steps (a result code, then a count).
constexpr int kMaxRounds = 8;

// A send table's pairs as a receive table: the text without its length.
QString PairsOf(const korvath::FieldTable& table) {
    return table.text.section(QLatin1Char(';'), 1);
}

}  // namespace

bool ServerCodec::Decode(const korvath::MsgInfo& info, const QByteArray& body, QStringList& fields) const {
    fields.clear();
    QString previous;
    for (int round = 0; round < kMaxRounds; ++round) {
        const korvath::FieldTable table = tables_.SendTable(info.cmdType, fields);
        if (table.IsEmpty()) return false;
        if (table.text == previous) return true;
        previous = table.text;
        if (!korvath::DecodeMsg(PairsOf(table), info, body, fields)) return false;
    }
    return false;
}

QByteArray ServerCodec::Encode(korvath::MsgInfo& info, const QStringList& fields) const {
    const QString msg = fields.join(QChar(0));
    QByteArray body(256, '\0');  // a first guess for a rule that reads the body
    QString previous;
    for (int round = 0; round < kMaxRounds; ++round) {
        const std::optional<korvath::FieldTable> table = tables_.ReceiveTable(info.cmdType, body + '\0');
        if (!table || table->IsEmpty()) return {};
        if (table->text == previous) return body;
        previous = table->text;
        body = korvath::EncodeServerBody(table->text, info, msg);
    }
    return {};
}

}  // namespace testkit
