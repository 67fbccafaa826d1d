#include "testkit/codec/MirrorCodec.h"

#include "client/net/FieldCodec.h"
#include "client/net/FieldTable.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "platform/text/Gbk.h"

#include <optional>

namespace testkit {
namespace {

using korvath::FieldPair;
using korvath::FieldTable;

// A table chosen in steps (a result code, then a count, then a count that
// lies behind the first group) settles within a few rounds.
constexpr int kMaxRounds = 8;

std::optional<qlonglong> WholeNumber(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

bool InRange(const QString& text, qlonglong low, qlonglong high) {
    const std::optional<qlonglong> value = WholeNumber(text);
    return value && *value >= low && *value <= high;
}

// Whether the platform can write `field` by `pair` as the client will read
// it back. Unsigned numbers are read by the client over their whole range.
bool Fits(const FieldPair& pair, const QString& field) {
    switch (pair.kind) {
    case korvath::kFieldKindInt:
        if (pair.width == QLatin1String("1")) return InRange(field, 0, 0xFF);
        if (pair.width == QLatin1String("2")) return InRange(field, -0x8000, 0xFFFF);
        if (pair.width == QLatin1String("4")) return InRange(field, -0x80000000LL, 0xFFFFFFFFLL);
        if (pair.width == QLatin1String("8")) {
            bool ok = false;
            field.trimmed().toDouble(&ok);
            return ok;
        }
        return true;
    case korvath::kFieldKindText: return platform::GbkLength(field) <= pair.width.toInt();
    case korvath::kFieldKindIP: {
        const QStringList parts = field.split(QLatin1Char('.'));
        if (parts.size() != 4) return false;
        for (const QString& part : parts) {
            if (!InRange(part, 0, 0xFF)) return false;
        }
        return true;
    }
    case korvath::kFieldKindPair: {
        if (pair.width != QLatin1String("4")) return true;
        const QStringList parts = field.split(QLatin1Char('\\'));
        return parts.size() == 2 && InRange(parts[0], -0x8000, 0xFFFF) && InRange(parts[1], -0x8000, 0xFFFF);
    }
    default: return true;
    }
}

// The field as the client's encoder takes it: a 32-bit number as signed.
QString Writable(const FieldPair& pair, const QString& field) {
    if (pair.kind != korvath::kFieldKindInt || pair.width != QLatin1String("4")) return field;
    const qlonglong value = WholeNumber(field).value_or(0);
    return value > 0x7FFFFFFF ? QString::number(value - 0x100000000LL) : field;
}

QString PairsText(const QList<FieldPair>& pairs, qsizetype count) {
    QString text;
    for (qsizetype i = 0; i < count; ++i) text += QStringLiteral("%1;%2;").arg(pairs[i].kind).arg(pairs[i].width);
    return text;
}

QByteArray Padded(const QByteArray& body) {
    return body + QByteArray(qMax(korvath::kMaxBodySize - body.size(), qsizetype(0)), '\0');
}

}  // namespace

PlatformBody MirrorCodec::Encode(int cmdType, const QStringList& fields) const {
    // Rules read codes and counts from the body; the first choice reads
    // zeros, each later one the fields laid out by the previous choice as far
    // as they fit it.
    QByteArray probe = Padded({});
    QString problem;
    for (int round = 0; round < kMaxRounds; ++round) {
        const std::optional<FieldTable> table = tables_.ReceiveTable(cmdType, probe + '\0');
        if (!table) return {{}, QStringLiteral("type %1: no receive table can be chosen").arg(cmdType)};
        if (table->IsEmpty()) return {{}, QStringLiteral("type %1 has no receive table").arg(cmdType)};

        qsizetype fitting = 0;
        QStringList writable;
        for (; fitting < table->pairs.size() && fitting < fields.size(); ++fitting) {
            const FieldPair& pair = table->pairs[fitting];
            if (!Fits(pair, fields[fitting])) break;
            writable.append(Writable(pair, fields[fitting]));
        }
        if (fitting < table->pairs.size() && fitting < fields.size()) {
            problem = QStringLiteral("field %1 \"%2\" does not fit %3;%4")
                          .arg(fitting)
                          .arg(fields[fitting])
                          .arg(table->pairs[fitting].kind)
                          .arg(table->pairs[fitting].width);
        } else {
            problem = QStringLiteral("%1 fields for %2 pairs").arg(fields.size()).arg(table->pairs.size());
        }

        korvath::MsgInfo info{0, cmdType, 0};
        const QByteArray body = fitting == 0 ? QByteArray()
                                             : korvath::EncodeServerBody(PairsText(table->pairs, fitting), info,
                                                                         writable.join(QChar(0)));
        if (fitting == table->pairs.size() && fitting == fields.size()) {
            const std::optional<FieldTable> chosen = tables_.ReceiveTable(cmdType, body + '\0');
            if (chosen && chosen->text == table->text) return {body, {}};
        }
        const QByteArray next = Padded(body);
        if (next == probe) break;
        probe = next;
    }
    return {{}, QStringLiteral("type %1: the fields make no body of its receive table (%2)").arg(cmdType).arg(problem)};
}

ClientFields MirrorCodec::Decode(int cmdType, const QByteArray& body) const {
    // Send rules choose from the fields; the first choice sees none.
    QStringList fields;
    QString previous;
    for (int round = 0; round < kMaxRounds; ++round) {
        const FieldTable table = tables_.SendTable(cmdType, fields);
        if (table.IsEmpty()) return {{}, QStringLiteral("type %1 has no send table").arg(cmdType)};
        // The first table is chosen without fields (type 109 by number is
        // shorter than that guess): only a table chosen from fields must fit.
        const bool guessed = previous.isEmpty();
        if ((!guessed && body.size() < table.bodyLength) || (table.text == previous && body.size() != table.bodyLength)) {
            return {{}, QStringLiteral("type %1: a body of %2 bytes for the table \"%3\"")
                            .arg(cmdType)
                            .arg(body.size())
                            .arg(table.text)};
        }
        if (table.text == previous) return {fields, {}};
        previous = table.text;
        const korvath::MsgInfo info{static_cast<int32_t>(body.size() + korvath::kFrameHeaderSize), cmdType, 0};
        if (!korvath::DecodeMsg(PairsText(table.pairs, table.pairs.size()), info, body + '\0', fields)) {
            return {{}, QStringLiteral("type %1: the body does not fit \"%2\"").arg(cmdType).arg(table.text)};
        }
    }
    return {{}, QStringLiteral("type %1: its send table does not settle").arg(cmdType)};
}

}  // namespace testkit
