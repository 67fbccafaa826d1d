#include "ShellFixture.h"

#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/widgets/UiKitState.h"

#include <QApplication>
#include <QMouseEvent>

namespace korvath::test {

void ShellFixture::SetUp() {
    WindowTestApp();
    SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    main = std::make_unique<QWidget>();
    main->setObjectName(QStringLiteral("frmmain"));
    main->resize(1024, 724);
    pageArea = new QWidget(main.get());
    pageArea->setGeometry(28, 170, 969, 522);
    pageArea->hide();
    ShellMainState& shell = ShellMain();
    ProgramWindows().Forms.insert(QStringLiteral("frmmain"), main.get());
    ProgramWindows().MainWidth = 15360;
    ProgramWindows().MainHeight = 10860;
    shell.CurPage = nullptr;
    mainwindow::MainWindowCalls calls;
    calls.SetBackVisible = [this](bool shown) { mainCalls << QStringLiteral("back %1").arg(shown); };
    calls.PageArea = [this] { return static_cast<QObject*>(pageArea); };
    calls.ShowPageArea = [this](bool shown) { pageArea->setVisible(shown); };
    mainwindow::Install(std::move(calls));
    SetLogSink([this](const QString& line) { log << line; });
    SetUrlOpenerHook([this](const QString& address) {
        opened << address;
        return true;
    });
    SetMessageBoxPool([this](const MsgBoxRequest& box) {
        boxes << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(box.text)
                     .arg(box.mmType)
                     .arg(box.sType)
                     .arg(box.Tag, box.frm ? box.frm->objectName() : QStringLiteral("none"));
    });
    main->show();
}

void ShellFixture::TearDown() {
    SetMessageBoxPool(nullptr);
    SetUrlOpenerHook(nullptr);
    SetLogSink(nullptr);
    mainwindow::Install({});
    main.reset();
    ShellMainState& shell = ShellMain();
    ProgramWindows().Forms.clear();
    ProgramWindows().FormOpen.clear();
    shell.CurPage = nullptr;
}

void ShellFixture::Mouse(QWidget& widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
                         Qt::MouseButtons held) {
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void ShellFixture::Click(QWidget& widget) {
    const QPointF at(3, 3);
    Mouse(widget, QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton);
    Mouse(widget, QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton);
}

void ShellFixture::Save(QWidget& widget, const char* name) {
    EXPECT_FALSE(SaveScreenshot(widget, QLatin1String(name)).isEmpty()) << name;
}

}  // namespace korvath::test
