#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace testkit {

class FaultyHttpHost;
class WebHost;

// The stand-in's maps: "/maps/<name>" on the web host, bytes made by the
// faulty host's fixed rule so that a slow or cut transfer carries the same
// bytes. Each map can misbehave on demand; the web host records requests.
class SampleMaps {
public:
    enum class Fault {
        None,
        NotFound,    // 404
        Cut,         // announces the size, sends `a` bytes and closes
        WrongBytes,  // the right length, other bytes: the MD5 differs
        Slow,        // `a` bytes at a time, `b` ms apart
        Longer,      // `a` bytes more than the catalogue says
        Refused,     // nobody listens where the address points
    };

    SampleMaps(WebHost& web, FaultyHttpHost& faulty);

    static QByteArray Bytes(int size);
    // The MD5 of a map's bytes, 32 lower-case hex digits.
    static QString Md5(int size);

    // Fills a War3 folder's "Maps\": an old version of `stale` (its name,
    // another size) at the top and `deep` three folders down, both by the
    // fixed rule. The sample War3 folder takes these.
    static void MakeWar3Maps(const QString& war3Folder, const QString& stale, int staleSize, const QString& deep,
                             int deepSize);

    void Add(const QString& name, int size);
    void SetFault(const QString& name, Fault fault, int a = 0, int b = 0);
    // Where the catalogue's address of the map points for its fault.
    QString Url(const QString& name) const;
    int Hits(const QString& name) const;

private:
    struct Entry {
        int size = 0;
        Fault fault = Fault::None;
        int a = 0;
        int b = 0;
    };
    void Serve(const QString& name);

    WebHost& web_;
    FaultyHttpHost& faulty_;
    QHash<QString, Entry> maps_;
};

}  // namespace testkit
