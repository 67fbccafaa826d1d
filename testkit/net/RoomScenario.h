#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace testkit {

// One thing the stand-in room server does.
struct ScenarioAction {
    enum class Kind {
        kMessage,  // a message laid out by the client's receive table of its type
        kFrame,    // a frame around a body given as bytes
        kBytes,    // bytes exactly as given
        kClose,    // ends the connection
    };
    Kind kind = Kind::kMessage;
    int cmdType = 0;
    // kMessage: the fields; "{room}" stands for the room the client entered.
    QStringList fields;
    QByteArray bytes;  // kFrame: the body; kBytes: the bytes

    static ScenarioAction Message(int cmdType, QStringList fields);
    static ScenarioAction Frame(int cmdType, QByteArray body);
    static ScenarioAction Bytes(QByteArray bytes);
    static ScenarioAction Close();
};

// One step: it waits for a message of `onType` from the client (0: no wait),
// then for `delayMs`, then runs its actions in order. Steps run one after the
// other.
struct ScenarioStep {
    int onType = 0;
    int delayMs = 0;
    QList<ScenarioAction> actions;
};

// What the stand-in room server plays: its steps in order, and its standing
// answers, run every time the client sends their type.
struct RoomScenario {
    QList<ScenarioStep> steps;
    QMap<int, QList<ScenarioAction>> answers;

    // The steps and answers of `more` after these.
    void Append(const RoomScenario& more);
};

// Reads a scenario from its text form (UTF-8), one instruction a line:
//   # a comment
//   on <type>                 a new step waiting for the client's <type>
//   after <ms>                the delay of a step just opened by "on", else a new step
//   answer <type>             the actions below answer every <type> (until the next on/after/answer)
//   send <type> <f0|f1|...>   a message; fields split at "|"; no text: no field
//   raw <type> <hex>          a frame around a body
//   bytes <hex>               bytes as they are
//   close                     ends the connection
//   repeat <n>                the next action n times
// On a line that does not read, none, and `error` says which line and why.
std::optional<RoomScenario> ParseRoomScenario(const QString& text, QString* error = nullptr);
std::optional<RoomScenario> LoadRoomScenario(const QString& path, QString* error = nullptr);

}  // namespace testkit
