#include "client/video/VideoRoomPage.h"

#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomLeave.h"
#include "client/support/NumberText.h"
#include "client/ui/cls_Item.h"
#include "client/ui/ucList.h"
#include "client/video/VideoInfos.h"

#include <array>

namespace korvath {
namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr int32_t kText = 1;
constexpr int32_t kLeft = 0;
constexpr float kFontSize = 10;
constexpr uint32_t kCellText = Rgb(0, 255, 255);
constexpr std::array<int32_t, 5> kColumns = {80, 120, 102, 200, 100};

}  // namespace

void VideoRoomPage::initFrame(const std::function<Picture(const QString& name)>& pictures) {
    const auto bar = [&](const char* name) { return pictures ? pictures(QLatin1String(name)) : Picture(); };
    list_.Init(Picture(), 601, 243, Picture(), Picture(), Picture(), Picture(), bar("reuse\\listBar1.gif"),
               bar("reuse\\listBar2.gif"), bar("reuse\\listBar3.gif"), 26);
    list_.SetBackColor(Rgb(0, 11, 36));
    for (int32_t width : kColumns) list_.AddHeadItem(width, kText, kLeft, kFontSize, kCellText);
}

void VideoRoomPage::ShowVidioInfo() {
    if (list_.ListCount() > 0) list_.Clear();
    const VideoInfoState& videos = VideoInfos();
    for (int i = 1; i <= videos.VideoInfoCount(); ++i) {
        const VideoInfo& video = *videos.VideoInfoList.at(i);
        list_.Add(QString::number(i));
        const ucList::Row row = list_.ListItem(list_.ListCount() - 1);
        if (!row || row->Count() < static_cast<int32_t>(kColumns.size())) continue;
        row->SubItem(0)->text = video.kind != 0 ? QStringLiteral("【录像】") : QStringLiteral("【直播】");
        row->SubItem(1)->text = video.title;
        row->SubItem(2)->text = GetTotletime(video.endTime - video.beginTime);
        row->SubItem(3)->text = QString::number(video.shownNumber);
        row->SubItem(4)->text = QStringLiteral("双击观看");
    }
    list_.Refresh(true);
}

void VideoRoomPage::vList_ItemDblClick() {
    const ucList::Row selected = list_.SelectItem();
    if (!selected) return;
    const std::optional<int16_t> index = ReadNumber<int16_t>(selected->Key);
    if (index) StartGameVideo(1, *index);
}

void VideoRoomPage::btnBack_Click() {
    if (!CheckLeaveRoom()) return;
    LeaveRoom();
    mainwindow::Display(0, 0);
}

}  // namespace korvath
