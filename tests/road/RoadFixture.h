// The road a new user takes through the client, against the stand-in
// platform on ephemeral loopback ports. Each file of this folder drives one
// stretch of it; this fixture is where every stretch starts.
#pragma once

#include "TestBound.h"

#include "client/net/MessageTables.h"
#include "client/shellmain/frmLogin.h"
#include "client/app/frmMain.h"
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/common/UserInput.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/platform/StandInPlatform.h"
#include "testkit/update/UpdateService.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace korvath {
class frmMsgBox;
class ucList;
class ucListWidget;
}

namespace korvath::road {

// The sample world's VIP player, and the room of its recorded games, whose
// video list shows "昨晚的决赛录像" (video 6001) at row kRecordedRow.
inline const QString kVip = QStringLiteral("贵宾玩家二");
constexpr int16_t kVideoRoom = 7;
constexpr int kRecordedRow = 4;

// The messages of one type a server received, as field lists.
QList<QStringList> Fields(const testkit::LinkServer& server, int cmdType);
// The keys of a list's rows, top to bottom.
QStringList Keys(ucList& list);

// A text field as the servers' fixed-width frames carry it.
QByteArray FixedText(const QByteArray& text, int width);

// Typing, pressing Enter and clicking as the user does.
using testkit::Click;
using testkit::Enter;
using testkit::Type;
// The right button pressed and released on row `row` of a list.
void RightClickRow(ucListWidget& list, int row);
// The user picks item `index` of the menu that popped up.
void Choose(QMenu* menu, int index);

// Where the login reply leaves the client: the login window hidden, the main
// window loaded and showing its main page, the first type-1 advertisement
// opened in the popup with the web-link token.
frmMain& ArriveLoggedIn(frmLogin& login, const QString& account);

class Road : public ::testing::Test {
protected:
    ~Road() override;
    void SetUp() override;
    void TearDown() override;

    // A program folder made from the staged one, as `launch` leaves it.
    void MakeProgramFolder();
    // Started as `launch` starts it, with the room server's line, and the state
    // a login leaves for `tester_1` (user id 1001): the main window on its page.
    frmMain& StartLoggedInWithRoomLine();

    // The stand-in's four ports, for scripted peers of the stretch.
    testkit::LinkPorts Ports() const;
    // The client program, copied with its libraries into the test's program
    // folder, started in `client` as launch starts it and against the
    // stand-in; `desktop` names the display it draws on in its environment.
    void StartClientProgram(QProcess& client,
                            const std::function<QProcessEnvironment(QProcessEnvironment)>& desktop);
    // What the chat server received of one type, in order.
    QList<testkit::ServerMessage> ChatReceived(int cmdType) const;
    // The shown pooled box whose note reads `text`, if any.
    static frmMsgBox* ShownBox(const QString& text);

    // The bound of the stretch's waits, counted from its start.
    TestBound bound_;
    QTemporaryDir program_;
    // Every line the program logged during the stretch; a stretch fails when
    // one says that a call found no window to answer it.
    QStringList log_;
    MessageTables tables_;
    QString reportText_;
    QTextStream report_{&reportText_};
    std::unique_ptr<testkit::PlatformLinks> links_;
    testkit::UpdateService web_;
    // The stand-in assembled on links_ and web_ as korvath-platform assembles
    // it, without its sample world unless a stretch starts it, and with no
    // catalogue unless a stretch names one before SetUp.
    testkit::PlatformOptions platformOptions_{.ports = {0, 0, 0, 0}, .webPort = 0, .catalogFolder = {}};
    std::unique_ptr<testkit::StandInPlatform> platform_;
    testkit::SampleAccount tester_;
    int ends_ = 0;
    QStringList boxes_;
    testkit::LoginAnswers* logins_ = nullptr;
    testkit::ChatServer* chat_ = nullptr;
};

// The road with the stand-in answering logins from the sample accounts.
class RoadLogin : public Road {
protected:
    void SetUp() override;
    // Starts the client and logs in as the user types it.
    frmLogin* StartAndLogIn(const QString& account, const QString& password);
    static frmMain* MainWindow();
};

// A stretch that runs the client program itself, on a desktop of its own;
// the client ends with the stretch.
class RoadClientProgram : public RoadLogin {
protected:
    void TearDown() override;
    // The client in client_, drawing where `desktop` puts it.
    void StartClient(const std::function<QProcessEnvironment(QProcessEnvironment)>& desktop) {
        StartClientProgram(client_, desktop);
    }

    QProcess client_;
};

}  // namespace korvath::road
