#include "tests/client/app/MainWindowFixture.h"
#include "client/catalog/Advertisements.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

namespace korvath::test {
namespace {

// A window whose close only hides it, as most of the client's windows do.
class HidingWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        hide();
    }
};

using ProgramEndTest = MainWindowFixture;

// The real end point: a close of the main window (the window system's close,
// the exit dialog's quit and the tray's exit all come to it) leaves the event
// loop with code 0, although the main window and others refuse to close and
// no browser opens the exit page.
TEST_F(ProgramEndTest, ClosingTheMainWindowLeavesTheEventLoopWithCodeZero) {
    LoadAndShow();
    HidingWindow other;
    other.show();
    AdList().entries.append({100, QStringLiteral("https://web.example/bye.html")});
    QStringList opened;
    SetUrlOpenerHook([&](const QString& address) {
        opened << address;
        return false;
    });
    SetProgramEndHook(nullptr);
    QTimer::singleShot(0, frm.get(), [this] { frm->close(); });
    // Only fires when the end never comes.
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    bound.start(10000);
    const int code = QApplication::exec();
    SetUrlOpenerHook(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ShellMain().IsQuit);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://web.example/bye.html")});
}

}  // namespace
}  // namespace korvath::test
