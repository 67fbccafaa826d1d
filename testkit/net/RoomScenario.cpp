#include "testkit/net/RoomScenario.h"

#include <QFile>

namespace testkit {
namespace {

std::optional<int> Whole(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<QByteArray> Hex(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.size() % 2 != 0) return std::nullopt;
    for (const QChar c : digits)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

}  // namespace

ScenarioAction ScenarioAction::Message(int cmdType, QStringList fields) {
    return {Kind::kMessage, cmdType, std::move(fields), {}};
}
ScenarioAction ScenarioAction::Frame(int cmdType, QByteArray body) { return {Kind::kFrame, cmdType, {}, std::move(body)}; }
ScenarioAction ScenarioAction::Bytes(QByteArray bytes) { return {Kind::kBytes, 0, {}, std::move(bytes)}; }
ScenarioAction ScenarioAction::Close() { return {Kind::kClose, 0, {}, {}}; }

void RoomScenario::Append(const RoomScenario& more) {
    steps += more.steps;
    for (auto it = more.answers.cbegin(); it != more.answers.cend(); ++it) answers[it.key()] += it.value();
}

std::optional<RoomScenario> ParseRoomScenario(const QString& text, QString* error) {
    RoomScenario scenario;
    QList<ScenarioAction>* target = nullptr;  // where actions go
    bool freshOn = false;                     // the last step was opened by "on" and has nothing yet
    int repeat = 1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString word = line.left(space < 0 ? line.size() : space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        const qsizetype restSpace = rest.indexOf(QLatin1Char(' '));
        const std::optional<int> number = Whole(rest.left(restSpace < 0 ? rest.size() : restSpace));
        const QString tail = restSpace < 0 ? QString() : rest.mid(restSpace + 1);
        const auto fail = [&](const QString& why) {
            if (error) *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return std::nullopt;
        };
        const auto add = [&](const ScenarioAction& action) {
            if (!target) return false;
            for (int i = 0; i < repeat; ++i) target->append(action);
            repeat = 1;
            freshOn = false;
            return true;
        };
        if (word == QLatin1String("on") || word == QLatin1String("after")) {
            if (!number || !tail.isEmpty()) return fail(QStringLiteral("\"%1\" needs one number").arg(word));
            if (word == QLatin1String("after") && freshOn) {
                scenario.steps.last().delayMs = *number;
            } else {
                ScenarioStep step;
                (word == QLatin1String("on") ? step.onType : step.delayMs) = *number;
                scenario.steps.append(step);
            }
            target = &scenario.steps.last().actions;
            freshOn = word == QLatin1String("on");
        } else if (word == QLatin1String("answer")) {
            if (!number || !tail.isEmpty()) return fail(QStringLiteral("\"answer\" needs one type"));
            target = &scenario.answers[*number];
            freshOn = false;
        } else if (word == QLatin1String("repeat")) {
            if (!number || *number < 1 || !tail.isEmpty()) return fail(QStringLiteral("\"repeat\" needs a count"));
            repeat = *number;
        } else if (word == QLatin1String("send")) {
            if (!number) return fail(QStringLiteral("\"send\" needs a type"));
            const QStringList fields = tail.isEmpty() ? QStringList() : tail.split(QLatin1Char('|'));
            if (!add(ScenarioAction::Message(*number, fields))) return fail(QStringLiteral("an action before any step"));
        } else if (word == QLatin1String("raw")) {
            const std::optional<QByteArray> body = Hex(tail);
            if (!number || !body) return fail(QStringLiteral("\"raw\" needs a type and hex bytes"));
            if (!add(ScenarioAction::Frame(*number, *body))) return fail(QStringLiteral("an action before any step"));
        } else if (word == QLatin1String("bytes")) {
            const std::optional<QByteArray> bytes = Hex(rest);
            if (!bytes) return fail(QStringLiteral("\"bytes\" needs hex bytes"));
            if (!add(ScenarioAction::Bytes(*bytes))) return fail(QStringLiteral("an action before any step"));
        } else if (word == QLatin1String("close")) {
            if (!add(ScenarioAction::Close())) return fail(QStringLiteral("an action before any step"));
        } else {
            return fail(QStringLiteral("unknown instruction \"%1\"").arg(word));
        }
    }
    return scenario;
}

std::optional<RoomScenario> LoadRoomScenario(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("\"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return ParseRoomScenario(QString::fromUtf8(file.readAll()), error);
}

}  // namespace testkit
