#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpServer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace testkit {

// The web host of the stand-in platform. Serves files put into it by path
// ("/battle/2010/xml/advertise.xml"), or from a folder, to GET and HEAD;
// answers "/status/<code>" with that status; anything else is 404. Counts the
// requests of every path and keeps a log of them. Pages answer their path
// before the files, and may answer late or not at all.
class WebHost {
public:
    WebHost();

    // Listens on 127.0.0.1; port 0 takes a free one. False when it cannot.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return port_; }
    QUrl Url(const QString& path) const;

    void AddFile(const QString& path, const QByteArray& body);
    // Files not added are looked up below this folder (paths stay inside it).
    void SetRoot(const QString& folder) { root_ = folder; }
    int Hits(const QString& path) const { return hits_.value(path); }

    // Answers every request of `path` (any query) through `page` instead of
    // the files; a page may keep the responder and answer later. An empty
    // page removes the path's page.
    using Page = std::function<void(const QHttpServerRequest&, QHttpServerResponder&&)>;
    void SetPage(const QString& path, Page page);
    // Every request as "<method> <path>[?<query>]", in order of arrival.
    QStringList Requests() const { return requests_; }
    // The "Referer" header of each request, in the same order ("" for none).
    QStringList Referrers() const { return referrers_; }
    // Stops listening: later connections are refused.
    void Close();

private:
    std::optional<QByteArray> Body(const QString& path) const;
    void Count(const QString& path, const QHttpServerRequest& request);

    QHttpServer server_;
    quint16 port_ = 0;
    QHash<QString, QByteArray> files_;
    QHash<QString, int> hits_;
    QHash<QString, Page> pages_;
    QStringList requests_;
    QStringList referrers_;
    QString root_;
};

}  // namespace testkit
