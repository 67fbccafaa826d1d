/*
 * Calls the handlers of the video server's messages directly, with no server, and checks the
 * entries, the library calls and the page refreshes that follow. A watched video goes through a
 * fixed order: 55 accepts the request and makes the entry current, 60 and 61 hand video and
 * commentary data to the library, and 56 ends them. VideoList().curVideoIdx and curAudioIdx decide
 * whether data is taken, with 0 meaning none. Message 57 stands apart from this and replaces the
 * list of offered videos.
 */
#include "VideoTestSupport.h"

#include "client/video/VideoReplies.h"

namespace {

using korvath::VideoInfos;
using korvath::VideoList;
using nettest::Hex;

// Two watched videos, entry 2 asked for from packs 37 and 5.
class VideoRepliesTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        for (int32_t id : {1001, 1002}) {
            korvath::VideoItem entry;
            entry.gameType = 1;
            entry.videoId = id;
            entry.ad1 = 11;
            entry.ad2 = 12;
            entry.audioId = static_cast<int16_t>(id == 1001 ? 500 : 501);
            // State 1 is where a start leaves an entry, asked for but not answered. The tests see
            // it go to 2 with the answer and to 4 with the end.
            entry.videoState = 1;
            VideoList().vList.append(entry);
        }
        korvath::VideoItem& second = *VideoList().vList.Write(2);
        second.videoStartDataIdx = 37;
        second.audioStartIdx = 5;
    }

    // The order is game type, video id, first video pack, the two ad values, audio id, first audio
    // pack. Message 56 has the same shape, with end values where the pack numbers stand.
    static QStringList Echo(int32_t videoId, int32_t video, int16_t audioId, int32_t audio) {
        return {"1", QString::number(videoId), QString::number(video), "11", "12", QString::number(audioId),
                QString::number(audio)};
    }
    // Data messages end in a zero byte that is not data; the lengths the library receives leave it
    // out.
    static QByteArray Body(const QByteArray& bytes) { return bytes + '\0'; }
};

TEST_F(VideoRepliesTest, OnlyTheEchoOfTheLatestRequestStartsTheData) {
    const QStringList echo = Echo(1002, 37, 501, 5);
    // Raises one field at a time by one, for example pack 37 to 38. A single difference is enough
    // to refuse the answer, and a refused one changes no state, so the exact echo still works
    // afterwards.
    for (int field = 0; field < echo.size(); ++field) {
        SCOPED_TRACE(field);
        QStringList off = echo;
        off[field] = QString::number(off[field].toInt() + 1);
        korvath::RecMsg_55(off);
        EXPECT_EQ(VideoList().curVideoIdx, 0);
        EXPECT_EQ(VideoList().vList.at(2)->videoState, 1);
    }
    korvath::RecMsg_55(echo);
    const korvath::VideoItem& entry = *VideoList().vList.at(2);
    EXPECT_EQ(entry.videoState, 2);
    EXPECT_EQ(entry.audioState, 2);
    EXPECT_EQ(VideoList().curVideoIdx, 2);
    EXPECT_EQ(VideoList().curAudioIdx, 2);
}

TEST_F(VideoRepliesTest, DataGoesToTheLibraryAsItCameUntilTheEnd) {
    const QByteArray cut = Hex("10 00 E8 03 00 00 F7");  // a pack head and one byte of its payload
    korvath::RecMsg_60(Body(cut));
    EXPECT_TRUE(library_.calls.isEmpty()) << "before the server's answer";

    korvath::RecMsg_55(Echo(1002, 37, 501, 5));
    korvath::RecMsg_60(Body(cut));
    korvath::RecMsg_61(Body(Hex("00")));
    // The third number is the length, 7 bytes and then 1. After it comes 1 with 0 for video, or 2
    // with the audio id 501 for commentary.
    EXPECT_EQ(library_.calls, (QStringList{"KSW_AppendVideoData(1, 2, 7, 1, 0)", "KSW_AppendVideoData(1, 2, 1, 2, 501)"}));
    EXPECT_EQ(library_.appended, (QList<QByteArray>{cut, Hex("00")}));

    // Dropped without a game or a room, and data after War3 ended; commentary still goes on.
    library_.calls.clear();
    korvath::Catalog().CurRoomId = 0;
    korvath::RecMsg_60(Body(cut));
    korvath::RecMsg_61(Body(cut));
    EnterRoom(room_);
    // Only the video index is cleared. curAudioIdx is still 2, so the same bytes are dropped by 60
    // and passed on by 61.
    VideoList().curVideoIdx = 0;
    korvath::RecMsg_60(Body(cut));
    korvath::RecMsg_61(Body(cut));
    EXPECT_EQ(library_.calls, QStringList{"KSW_AppendVideoData(1, 2, 7, 2, 501)"});

    library_.calls.clear();
    // End values of 0 finish both parts in the library. The entry moves to state 4 and the indexes
    // go to 0, so the data sent next has nowhere to go.
    korvath::RecMsg_56(Echo(1002, 0, 501, 0));
    EXPECT_EQ(library_.calls, (QStringList{"KSW_AppendVideoDataFinished(1, 2, 1, 0)", "KSW_AppendVideoDataFinished(1, 2, 2, 501)"}));
    EXPECT_EQ(VideoList().vList.at(2)->videoState, 4);
    EXPECT_EQ(VideoList().vList.at(2)->audioState, 4);
    EXPECT_EQ(VideoList().curAudioIdx, 0);
    library_.calls.clear();
    korvath::RecMsg_60(Body(cut));
    korvath::RecMsg_61(Body(cut));
    EXPECT_TRUE(library_.calls.isEmpty()) << "after the end";
}

TEST_F(VideoRepliesTest, AnEndValueOfOneLeavesThatPartOpenAndALateEndLeavesTheCurrentVideo) {
    korvath::RecMsg_55(Echo(1002, 37, 501, 5));
    // This ends entry 1 while entry 2 is current. Its video value 1 is kept as the end code
    // without a finish call, its audio value 0 finishes audio 500, and both current indexes stay
    // at 2.
    korvath::RecMsg_56(Echo(1001, 1, 500, 0));
    EXPECT_EQ(library_.calls, QStringList{"KSW_AppendVideoDataFinished(1, 1, 2, 500)"});
    EXPECT_EQ(VideoList().vList.at(1)->videoEndCode, 1);
    EXPECT_EQ(VideoList().vList.at(1)->videoState, 4);
    EXPECT_EQ(VideoList().curVideoIdx, 2);
    EXPECT_EQ(VideoList().curAudioIdx, 2);

    library_.calls.clear();
    // With 1 for both parts the library is told nothing, but entry 2 is the current one, so both
    // indexes still return to 0.
    korvath::RecMsg_56(Echo(1002, 1, 501, 1));
    EXPECT_TRUE(library_.calls.isEmpty());
    EXPECT_EQ(VideoList().curVideoIdx, 0);
    EXPECT_EQ(VideoList().curAudioIdx, 0);
}

// The fields of one list item as 57 carries them.
QStringList Item(const char* videoId, const char* kind, const QString& title, const char* audioId, const char* begin,
                 const char* end) {
    // Thirteen strings for each video. The handler reads them by position, so an added or missing
    // one would shift everything after it, the next video included.
    return {"1", videoId, "11", "12", kind, title, audioId, "3", "4", "1001", "10", begin, end};
}

TEST_F(VideoRepliesTest, TheListReplacesTheOldOneInOrder) {
    VideoInfos().VideoListKind = 2;
    VideoInfos().VideoInfoList.append(Listed(9, 0, QStringLiteral("旧的")));
    // The second of the two leading fields is the number of videos, here 2. The entry added above
    // must be gone afterwards.
    korvath::RecMsg_57(QStringList{"0", "2"} + Item("6001", "1", QStringLiteral("昨晚的决赛"), "40000", "100", "3760") +
                       Item("5001", "0", QStringLiteral("直播"), "7", "4000000000", "200"));
    ASSERT_EQ(VideoInfos().VideoInfoCount(), 2);
    const korvath::VideoInfo& first = *VideoInfos().VideoInfoList.at(1);
    EXPECT_EQ(first.videoId, 6001);
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.title, QStringLiteral("昨晚的决赛"));
    // The field holds 16 bits, at most 32767. The number becomes 0 and the rest of the entry is
    // kept.
    EXPECT_EQ(first.audioId, 0) << "40000 does not fit the field";
    EXPECT_EQ(first.extra1, 3);
    EXPECT_EQ(first.extra2, 4);
    EXPECT_EQ(first.mapId, 1001);
    EXPECT_EQ(first.shownNumber, 10);
    // 3760 - 100 = 3660. Comparing the difference leaves out any shift that both times share.
    EXPECT_EQ(first.endTime - first.beginTime, 3660);
    const korvath::VideoInfo& second = *VideoInfos().VideoInfoList.at(2);
    EXPECT_EQ(second.videoId, 5001);
    EXPECT_EQ(second.audioId, 7);
    // 4000000000 is above 2147483647, the largest 32-bit signed value, and is read as 0.
    EXPECT_EQ(second.beginTime, 0) << "past a Long";

    korvath::RecMsg_57({"0", "0"});
    EXPECT_EQ(VideoInfos().VideoInfoCount(), 0);
}

TEST_F(VideoRepliesTest, ANewListRefreshesTheShownPages) {
    QStringList shown;
    bool videoRoom = false;
    bool hostList = false;
    bool hostTab = true;
    bool live = false;
    bool recorded = false;
    korvath::VideoPageCalls calls;
    // The callbacks read the local flags by reference, so installing them once is enough and each
    // case only sets the flags.
    calls.videoRoomShown = [&] { return videoRoom; };
    calls.showVidioInfo = [&] { shown << "ShowVidioInfo"; };
    calls.hostListShown = [&] { return hostList; };
    calls.hostTabEnabled1 = [&] { return hostTab; };
    calls.liveTabSelected = [&] { return live; };
    calls.recordedTabSelected = [&] { return recorded; };
    calls.showZhiboList = [&] { shown << "ShowZhiboList"; };
    calls.showLuxiangList = [&] { shown << "ShowLuxiangList"; };
    korvath::InstallVideoPageCalls(calls);

    const struct {
        bool videoRoom, hostList, hostTab, live, recorded;
        QStringList expected;
    } cases[] = {
        {false, false, true, true, true, {}},
        {true, false, true, true, false, {"ShowVidioInfo"}},
        {false, true, false, false, true, {"ShowZhiboList"}},
        {false, true, true, true, false, {"ShowZhiboList"}},
        {true, true, true, false, true, {"ShowVidioInfo", "ShowLuxiangList"}},
        {false, true, true, false, false, {}},
    };
    for (const auto& c : cases) {
        videoRoom = c.videoRoom;
        hostList = c.hostList;
        hostTab = c.hostTab;
        live = c.live;
        recorded = c.recorded;
        shown.clear();
        // Even an empty list causes the refresh, so no videos are needed here.
        korvath::RecMsg_57({"0", "0"});
        EXPECT_EQ(shown, c.expected) << c.videoRoom << c.hostList << c.hostTab << c.live << c.recorded;
    }
}

}  // namespace
