#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace testkit {

class WebHost;

// How the stand-in answers one kind of web-log file, switched by a test.
enum class WebLogFault {
    None,         // the file, whole
    NotFound,     // 404
    ServerError,  // 500
    NotXml,       // a 200 whose body is not XML
    OtherGame,    // the file with the next game's id in its `g`
    Slow,         // the file, after 3 seconds
    Cut,          // the first half of the file
    Refused,      // the connection closed without an answer
};

// The platform's online and activity files of every game in the sample
// folder (testkit/data/web), "/battle/dotamanage/weblog/online/g<id>.xml"
// and "/battle/dotamanage/weblog/act/g<id>.xml", made at each request in GBK
// with `encoding="gb2312"`.
//
// The online file lists the sample file's rooms with their counts, or the
// counts a test or the run set. The activity file is the sample file with its
// times resolved against the server clock at the request:
//   {now}, {now+N}, {now-N}  the clock, N seconds later or earlier;
//   {later-today}            23:30 of today (UTC+8) when that is more than
//                            two hours ahead, else in 30 minutes;
//   {day+D HH:MM}            HH:MM (UTC+8) D calendar days after today.
class WebLogFiles {
public:
    enum class Kind { Online, Act };
    // The server clock in seconds since 1970-01-01 00:00 UTC.
    using Clock = std::function<int64_t()>;

    // Reads the sample files below `folder` and answers their paths on
    // `host` (replacing any earlier answer; the host keeps what it needs, and
    // this handle changes what it answers). Without a clock, the machine's.
    WebLogFiles(WebHost& host, const QString& folder, Clock clock = {});

    void SetCount(int game, int room, int players);
    int Count(int game, int room) const;
    void SetFault(Kind kind, WebLogFault fault);

    // The file as the next request gets it without a fault (GBK).
    QByteArray File(Kind kind, int game) const;
    // Resolves the time tokens of `text` against `now`.
    static QString ResolveTimes(const QString& text, int64_t now);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace testkit
