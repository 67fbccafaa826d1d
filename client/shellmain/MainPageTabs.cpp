#include "client/shellmain/MainPageTabs.h"

#include "client/shellmain/PageWindow.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/TabStripView.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"

#include <QObject>

namespace korvath {
namespace {

constexpr int kTabGap = 3;

QString SizeWord(int tab) { return tab == 1 ? QStringLiteral("small") : QStringLiteral("big"); }

// The window loaded under `name` when it is loaded and shown.
QObject* ShownForm(const char* name) {
    const WindowRegistry& windows = ProgramWindows();
    const QString key = QLatin1String(name);
    if (!windows.FormOpen.value(key)) return nullptr;
    QObject* form = windows.Forms.value(key).data();
    return PageShown(form) ? form : nullptr;
}

}  // namespace

MainPageTabs::MainPageTabs(TabStripView& view, QObject* mainPage) : view_(view), mainPage_(mainPage) {}

void MainPageTabs::SetRoomTitle(int16_t index, const QString& rname, QObject* frm) {
    if (index < 0 || index >= TabStripView::kTabs) return;
    view_.SetTabCaption(index, rname);
    if (!frm) {
        view_.SetTabShown(index, false);
    } else {
        SelectRoomTitle(index);
        view_.SetTabShown(index, true);
        if (index == 0) {
            view_.FitTabPicture(0);
        } else {
            for (int tab = 1; tab < TabStripView::kTabs; ++tab) {
                if (!view_.TabLabelShown(tab)) view_.SetTabLabelWidth(tab, 0);
                if (!view_.TabPictureShown(tab)) view_.SetTabPictureWidth(tab, 0);
                view_.SetTabLabelLeft(tab, view_.TabLabelLeft(tab - 1) + view_.TabLabelWidth(tab - 1) + kTabGap);
                view_.FitTabPicture(tab);
            }
        }
    }
    ShellMain().TabForms[static_cast<size_t>(index)] = frm;
}

void MainPageTabs::SelectRoomTitle(int16_t index) {
    for (int tab = 0; tab < TabStripView::kTabs; ++tab) {
        const uint32_t colour = view_.TabCaptionColour(tab);
        if (tab == index && colour != kSelected) {
            view_.SetTabCaptionColour(tab, kSelected);
            view_.SetTabPicture(tab, QStringLiteral("frmmain\\") + SizeWord(tab) + QStringLiteral("tag2.gif"));
        } else if (tab != index && colour != kUnselected) {
            view_.SetTabCaptionColour(tab, kUnselected);
            view_.SetTabPicture(tab, QStringLiteral("frmmain\\") + SizeWord(tab) + QStringLiteral("tag1.gif"));
        }
    }
}

void MainPageTabs::lblRoomTitle_Click(int16_t index) {
    SelectRoomTitle(index);
    if (index < 0 || index >= TabStripView::kTabs) return;
    if (QObject* page = ShellMain().TabForms[static_cast<size_t>(index)]) DisplayPage(page);
}

void MainPageTabs::Display(int32_t, int32_t) {
    ShellMainState& shell = ShellMain();
    if (shell.CurPage != mainPage_) {
        if (shell.CurPage) ShutDownPage(shell.CurPage);
        view_.SetPageAreaShown(false);
        SetRoomTitle(0, QStringLiteral(" Korvath对战平台 "), mainPage_);
        shell.CurPage = mainPage_;
    }
    if (!view_.WindowShown()) view_.ShowWindow();
}

void MainPageTabs::SetBackVisible(bool bVis) { view_.SetBackShown(bVis); }

void MainPageTabs::lblBack_Click() {
    ShellMainState& shell = ShellMain();
    if (QObject* help = ShownForm("frmpichelp0")) {
        ShutDownPage(help);
        if (!shell.TabForms[1] && !shell.TabForms[2]) SetBackVisible(false);
        return;
    }
    if (QObject* roomList = ShownForm("frmroomlist"); roomList && shell.CurPage == roomList) {
        if (!shell.TabForms[2]) SetRoomTitle(1, QString(), nullptr);
        Display(0, 0);
        SetBackVisible(false);
    }
    if (QObject* room = ShownForm("frmcommon"); room && shell.CurPage == room) {
        MessageBox(QStringLiteral("您确定要退出当前房间？"), 100, 2, QStringLiteral("exitMatchRoom"), QString(), 0,
                   shell.CurPage);
    }
}

}  // namespace korvath
