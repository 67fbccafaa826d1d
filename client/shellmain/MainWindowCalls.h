#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>

class QObject;

namespace korvath::mainwindow {

// What other windows call of the main window (frmMain): its page tabs, its
// back button, its main page and its page area. The main window installs
// them when it loads; before that a call is logged and does nothing.
struct MainWindowCalls {
    std::function<void(int16_t index, const QString& rname, QObject* frm)> SetRoomTitle;
    std::function<void(bool bVis)> SetBackVisible;
    std::function<void(int32_t rtype, int32_t index)> Display;
    std::function<void(int16_t index)> lblRoomTitle_Click;
    // The page area `picbg` (a widget), which pages show themselves in.
    std::function<QObject*()> PageArea;
    std::function<void(bool shown)> ShowPageArea;
    // Hides the war-team button panel when it is shown.
    std::function<void()> HideWarTeamPanel;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"SetRoomTitle", &MainWindowCalls::SetRoomTitle},
                          CallMember{"SetBackVisible", &MainWindowCalls::SetBackVisible},
                          CallMember{"Display", &MainWindowCalls::Display},
                          CallMember{"lblRoomTitle_Click", &MainWindowCalls::lblRoomTitle_Click},
                          CallMember{"PageArea", &MainWindowCalls::PageArea},
                          CallMember{"ShowPageArea", &MainWindowCalls::ShowPageArea},
                          CallMember{"HideWarTeamPanel", &MainWindowCalls::HideWarTeamPanel}};
    }
};

void Install(MainWindowCalls calls);
const MainWindowCalls& Installed();

void SetRoomTitle(int16_t index, const QString& rname, QObject* frm);
void SetBackVisible(bool bVis);
void Display(int32_t rtype = 0, int32_t index = 0);
void lblRoomTitle_Click(int16_t index);
QObject* PageArea();
void ShowPageArea(bool shown);

}  // namespace korvath::mainwindow

namespace korvath {

KORVATH_CALL_TABLE(mainwindow::MainWindowCalls, mainwindow::Installed);

// Hides the main window's war-team panel when it is shown, and the web
// window when it has been loaded and is shown.
void CloseMainFormNotShow();
// Hides the popup web window directly (not its ShutDown) when it has been
// loaded and is shown.
void HidePopupWebWindow();

}  // namespace korvath
