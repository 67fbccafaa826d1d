#pragma once

// Every call table of the program, and every state record that holds calls
// the program installs, by name only. A table's declaration fails to compile
// until its table is named here (ListsEveryMember, ListsItsCalls), and the
// composition test walks this list: a table added anywhere is checked with
// no line elsewhere.
namespace korvath {

namespace mainwindow {
struct MainWindowCalls;
}
struct ActionBarCalls;
struct ArrivalPages;
struct CommentaryCalls;
struct FriendTabCalls;
struct GameFileCheckState;
struct GameStartCalls;
struct GameStartServices;
struct LeadPageCalls;
struct LoginReplyCalls;
struct LogOutCalls;
struct MainTickCalls;
struct MenuActionCalls;
struct PlayerCacheCalls;
struct PlayerCardCalls;
struct RoomChatPanelCalls;
struct RoomChatServices;
struct RoomEntryCalls;
struct RoomPageCalls;
struct RoomPlayerCacheCalls;
struct RoomVoiceCalls;
struct TeamPageCalls;
struct TeamWebCalls;
struct TessinPumpCalls;
struct TrayCalls;
struct UiKitCalls;
struct VideoPageCalls;
class EnterWarBar;
struct ForegroundState;
struct GameStartState;
class HostTeamPanel;
struct RoomChatRingState;
struct TalkQueueState;
struct VideoInfoState;
struct SettingsTabCalls;
class HostSettingsEditor;

template <typename... Tables>
struct TableList {};

// Each reached through the accessor its declaration names (KORVATH_CALL_TABLE,
// KORVATH_CALL_RECORD).
using ProgramCallTables =
    TableList<ActionBarCalls, ArrivalPages, CommentaryCalls, FriendTabCalls, GameFileCheckState, GameStartCalls,
              GameStartServices, LeadPageCalls, LoginReplyCalls, LogOutCalls, MainTickCalls,
              mainwindow::MainWindowCalls, MenuActionCalls, PlayerCacheCalls, PlayerCardCalls, RoomChatPanelCalls,
              RoomChatServices, RoomEntryCalls, RoomPageCalls, RoomPlayerCacheCalls, RoomVoiceCalls, TeamPageCalls,
              TeamWebCalls, TessinPumpCalls, TrayCalls, UiKitCalls, VideoPageCalls, EnterWarBar, ForegroundState,
              GameStartState, HostTeamPanel, RoomChatRingState, TalkQueueState, VideoInfoState>;

// Held inside a table or record of the list above, and checked through it.
using CallTableParts = TableList<SettingsTabCalls, HostSettingsEditor>;

}  // namespace korvath
