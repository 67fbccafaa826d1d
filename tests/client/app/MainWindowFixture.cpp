/*
 * Builds a real main window for each test on top of process-wide state, which is reset both before
 * and after so that one test does not leak into the next. SetUp puts the scripted browser, the
 * skin path and the program folder in place before the window is constructed, and TearDown
 * destroys the window before it takes them away. The mouse helpers hand synthetic events straight
 * to a widget.
 */
#include "MainWindowFixture.h"

#include "client/shellmain/ProgramEnd.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/widgets/UiKitState.h"
#include "platform/web/ScriptedWebBrowser.h"

#include <QMouseEvent>

namespace korvath::test {

void MainWindowFixture::SetUp() {
    App();
    // The main window's web pages over the scripted browser: no engine here.
    platform::ScriptedWebBrowser::Install();
    ResetSharedState();
    UiKit() = {};
    SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    folder = std::make_unique<ProgramFolderFixture>();
    SetProgramEndHook([] {});
    frm = std::make_unique<frmMain>(fakes.Libraries(), QStringLiteral("web.example"));
    InstallMainWindowCalls(*frm);
    frm->SetScreenPixels(QSize(1920, 1080));
}

void MainWindowFixture::TearDown() {
    frm.reset();
    SetMessageBoxPool(nullptr);
    UiKit() = {};
    folder.reset();
    ResetSharedState();
    platform::SetWebBrowserFactory({});
}

void MainWindowFixture::LoadAndShow() {
    frm->Form_Load();
    frm->Display();
}

void MainWindowFixture::SendMouse(QWidget& widget, QEvent::Type type, QPointF local, QPointF global,
                                  Qt::MouseButton button, Qt::MouseButtons held) {
    // sendEvent runs the handlers before it returns, so the event can live on the stack and a test
    // can check the result on its next line.
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void MainWindowFixture::Click(QWidget& widget) {
    const QPointF at(2, 2);
    SendMouse(widget, QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton);
}

}  // namespace korvath::test
