#pragma once

#include <QString>
#include <QStringList>

namespace testkit {

class ChatServer;
class LinkPeer;
class LinkServer;
class WarTeamServer;
struct ServerMessage;
struct WarTeamSample;

// The war-team directory of the stand-in chat server: creating a team, the
// directory's pages and searches, and applications to a team.
//   112 -> a free name from a user without a team: 1, then the new team's
//          111 (the creator its captain and only member); the team heads
//          the directory. Otherwise 0 with a text
//   113 -> without a number or name: page p of the full list, eight teams
//          a page (1, p, pages, n, entries), or 0 with a text outside the
//          pages; with a number (exact) or a name (part of the team's):
//          page 0 with the teams found (at most eight) and the full list's
//          page count
//   114 -> to the team's captain when he is logged in (1, applicant's chat
//          id, applicant, note); else the applicant gets 2 with a text
// Answers go out through the chat server, with its faults.
class WarTeamDirectoryServer {
public:
    static constexpr int kTeamsPerPage = 8;

    WarTeamDirectoryServer(ChatServer& chat, LinkServer& link, WarTeamServer& teams);
    ~WarTeamDirectoryServer();
    WarTeamDirectoryServer(const WarTeamDirectoryServer&) = delete;
    WarTeamDirectoryServer& operator=(const WarTeamDirectoryServer&) = delete;

    // Sends `nickName` a directory page numbered `page` of `total`, with the
    // first page's teams.
    bool SendPage(const QString& nickName, int page, int total);

private:
    void Create(LinkPeer& peer, const ServerMessage& m);
    void Page(LinkPeer& peer, const ServerMessage& m);
    void Apply(LinkPeer& peer, const ServerMessage& m);
    int PageCount() const;
    QStringList PageFields(const QList<const WarTeamSample*>& shown, int page, int total) const;

    ChatServer& chat_;
    LinkServer& link_;
    WarTeamServer& teams_;
};

}  // namespace testkit
