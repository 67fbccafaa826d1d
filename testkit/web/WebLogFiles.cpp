#include "testkit/web/WebLogFiles.h"

#include "platform/text/Gbk.h"
#include "testkit/web/WebHost.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

namespace testkit {
namespace {

constexpr int kWebLogFilesSlowMs = 3000;
constexpr int64_t kUtc8 = 28800;
constexpr int64_t kDay = 86400;

const char* const kFolders[] = {"online", "act"};

QString PathOf(WebLogFiles::Kind kind, int game) {
    return QStringLiteral("/battle/dotamanage/weblog/%1/g%2.xml")
        .arg(QLatin1String(kFolders[static_cast<int>(kind)]))
        .arg(game);
}

// Seconds of the UTC+8 day that holds `now`, and its start.
int64_t DayStart(int64_t now) { return (now + kUtc8) / kDay * kDay - kUtc8; }

}  // namespace

struct WebLogFiles::State {
    Clock clock;
    // Per game: the sample online file's rooms in order, and their counts.
    QHash<int, QList<std::array<int, 2>>> online;
    QHash<int, QString> act;
    WebLogFault faults[2] = {WebLogFault::None, WebLogFault::None};

    QByteArray File(Kind kind, int game) const {
        QString xml;
        if (kind == Kind::Act) {
            xml = ResolveTimes(act.value(game), clock());
        } else {
            xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<online>\n  <g id=\"%1\">\n").arg(game);
            for (const auto& [room, players] : online.value(game))
                xml += QStringLiteral("    <r id=\"%1\" n=\"%2\"/>\n").arg(room).arg(players);
            xml += QStringLiteral("  </g>\n</online>\n");
        }
        return platform::ToGbk(xml);
    }

    void Answer(Kind kind, int game, QHttpServerResponder&& responder) const {
        QByteArray file = File(kind, game);
        switch (faults[static_cast<int>(kind)]) {
        case WebLogFault::None: responder.write(file, "text/xml"); break;
        case WebLogFault::NotFound: responder.write(QHttpServerResponder::StatusCode::NotFound); break;
        case WebLogFault::ServerError: responder.write(QHttpServerResponder::StatusCode::InternalServerError); break;
        case WebLogFault::NotXml: responder.write(QByteArray("<html>busy, try later"), "text/html"); break;
        case WebLogFault::OtherGame:
            responder.write(file.replace(QStringLiteral("<g id=\"%1\"").arg(game).toLatin1(),
                                         QStringLiteral("<g id=\"%1\"").arg(game + 1).toLatin1()),
                            "text/xml");
            break;
        case WebLogFault::Cut: responder.write(file.left(file.size() / 2), "text/xml"); break;
        case WebLogFault::Refused:
            if (QTcpSocket* socket = responder.socket()) socket->abort();
            break;
        case WebLogFault::Slow: {
            auto later = std::make_shared<QHttpServerResponder>(std::move(responder));
            QTimer::singleShot(kWebLogFilesSlowMs, [later, file] { later->write(file, "text/xml"); });
            break;
        }
        }
    }
};

WebLogFiles::WebLogFiles(WebHost& host, const QString& folder, Clock clock) : state_(std::make_shared<State>()) {
    state_->clock = clock ? std::move(clock) : [] { return QDateTime::currentSecsSinceEpoch(); };
    static const QRegularExpression fileName(QStringLiteral("^g(\\d+)\\.xml$"));
    static const QRegularExpression entry(QStringLiteral("<r id=\"(\\d+)\" n=\"(\\d+)\"/>"));
    for (const Kind kind : {Kind::Online, Kind::Act}) {
        const QDir dir(folder + QStringLiteral("/battle/dotamanage/weblog/") + QLatin1String(kFolders[static_cast<int>(kind)]));
        for (const QString& name : dir.entryList(QDir::Files)) {
            const QRegularExpressionMatch match = fileName.match(name);
            QFile file(dir.filePath(name));
            if (!match.hasMatch() || !file.open(QIODevice::ReadOnly)) continue;
            const int game = match.captured(1).toInt();
            const QString text = platform::FromGbk(file.readAll());
            if (kind == Kind::Act) {
                state_->act.insert(game, text);
            } else {
                QList<std::array<int, 2>>& rooms = state_->online[game];
                for (auto it = entry.globalMatch(text); it.hasNext();) {
                    const QRegularExpressionMatch room = it.next();
                    rooms.append({room.captured(1).toInt(), room.captured(2).toInt()});
                }
            }
            // The host keeps the state: the files go on after this handle.
            host.SetPage(PathOf(kind, game), [state = state_, kind, game](const QHttpServerRequest&,
                                                                          QHttpServerResponder&& r) {
                state->Answer(kind, game, std::move(r));
            });
        }
    }
}

void WebLogFiles::SetCount(int game, int room, int players) {
    QList<std::array<int, 2>>& rooms = state_->online[game];
    for (auto& entry : rooms) {
        if (entry[0] == room) {
            entry[1] = players;
            return;
        }
    }
    rooms.append({room, players});
}

int WebLogFiles::Count(int game, int room) const {
    for (const auto& entry : state_->online.value(game))
        if (entry[0] == room) return entry[1];
    return 0;
}

void WebLogFiles::SetFault(Kind kind, WebLogFault fault) { state_->faults[static_cast<int>(kind)] = fault; }

QByteArray WebLogFiles::File(Kind kind, int game) const { return state_->File(kind, game); }

QString WebLogFiles::ResolveTimes(const QString& text, int64_t now) {
    static const QRegularExpression token(
        QStringLiteral("\\{(?:now(?:([+-])(\\d+))?|(later-today)|day\\+(\\d+) (\\d\\d):(\\d\\d))\\}"));
    QString out;
    qsizetype from = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        int64_t t = now;
        if (!m.captured(2).isEmpty()) {
            t = m.captured(1) == QLatin1String("+") ? now + m.captured(2).toLongLong() : now - m.captured(2).toLongLong();
        } else if (!m.captured(3).isEmpty()) {
            const int64_t late = DayStart(now) + 23 * 3600 + 30 * 60;
            t = late - now > 7200 ? late : now + 1800;
        } else if (!m.captured(4).isEmpty()) {
            t = DayStart(now) + m.captured(4).toLongLong() * kDay + m.captured(5).toLongLong() * 3600 +
                m.captured(6).toLongLong() * 60;
        }
        out += text.mid(from, m.capturedStart() - from) + QString::number(t);
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

}  // namespace testkit
