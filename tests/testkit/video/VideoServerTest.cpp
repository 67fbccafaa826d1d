#include "VideoServerFixture.h"

#include <set>

namespace {

using namespace videoservertest;

TEST_F(VideoServerTest, ARecordedVideoStreamsFromTheAskedPacksAndEnds) {
    const testkit::SampleVideo listed = testkit::SampleRoom(1780000000).videos[4];
    ASSERT_EQ(listed.videoId, 6001u);
    const testkit::VideoContent& content = videos_->Content(listed);
    ASSERT_GT(content.commentary.size(), 3u);
    Request(6001, 11, 7, 3, 2);
    ASSERT_TRUE(WaitForEnd());

    ASSERT_FALSE(frames_.isEmpty());
    EXPECT_EQ(frames_.first().cmdType, 55);
    EXPECT_EQ(frames_.first().body, Le({{1, 2}, {6001, 4}, {3, 4}, {11, 4}, {0, 4}, {7, 2}, {2, 4}}));
    EXPECT_EQ(Joined(60), Bytes(content.game, 3));
    EXPECT_EQ(Joined(61), Bytes(content.commentary, 2));
    EXPECT_EQ(frames_.last().body, Le({{1, 2}, {6001, 4}, {0, 4}, {11, 4}, {0, 4}, {7, 2}, {0, 4}}));
    for (qsizetype size : sizes_) EXPECT_LE(size, 6001);
    // The commentary holds the recorder's header, audio pages and coordinates.
    std::set<uint8_t> commands;
    for (const testkit::RecordedPack& pack : content.commentary) commands.insert(pack.payload.front());
    EXPECT_EQ(content.commentary.front().payload.front(), testkit::commentary::kHead);
    EXPECT_EQ(commands, (std::set<uint8_t>{testkit::commentary::kHead, testkit::commentary::kAudio,
                                           testkit::commentary::kCoordinates}));
}

TEST_F(VideoServerTest, AnUnknownVideoIsLoggedAndNotAnswered) {
    Request(6001, 99, 7, 0, 0);
    ASSERT_TRUE(testkit::WaitUntil([&] { return !videos_->Log().isEmpty(); }));
    // A known video asked last: its answer comes after any to the first.
    Request(6001, 11, 7, 3, 2);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_FALSE(frames_.isEmpty());
    EXPECT_EQ(frames_.first().cmdType, 55);
    EXPECT_EQ(frames_.first().body, Le({{1, 2}, {6001, 4}, {3, 4}, {11, 4}, {0, 4}, {7, 2}, {2, 4}}));
    qsizetype answers = 0;
    for (const Frame& f : frames_) answers += f.cmdType == 55 ? 1 : 0;
    EXPECT_EQ(answers, 1) << "the unknown video is not answered";
}

TEST_F(VideoServerTest, FaultsOnDemand) {
    const struct {
        VideoServer::Fault fault;
        const char* name;
    } cases[] = {{VideoServer::Fault::kEndValueOne, "end value 1"},
                 {VideoServer::Fault::kEchoOneFieldOff, "echo off"},
                 {VideoServer::Fault::kForeignType, "type 1"},
                 {VideoServer::Fault::kOtherVideoEnd, "another video's end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames_.clear();
        videos_->SetFault(c.fault);
        Request(6002, 11, 0, 0, 0);
        ASSERT_TRUE(WaitForEnd());
        QList<int> types;
        for (const Frame& f : frames_)
            if (f.cmdType != 60 && f.cmdType != 61) types << f.cmdType;
        const QByteArray echo = frames_.first().cmdType == 55 ? frames_.first().body : frames_.value(1).body;
        switch (c.fault) {
        case VideoServer::Fault::kEndValueOne:
            EXPECT_EQ(frames_.last().body, Le({{1, 2}, {6002, 4}, {1, 4}, {11, 4}, {0, 4}, {0, 2}, {1, 4}}));
            break;
        case VideoServer::Fault::kEchoOneFieldOff:
            EXPECT_EQ(echo, Le({{1, 2}, {6002, 4}, {1, 4}, {11, 4}, {0, 4}, {0, 2}, {0, 4}}));
            break;
        case VideoServer::Fault::kForeignType:
            EXPECT_EQ(types, (QList<int>{1, 55, 56}));
            break;
        default:
            ASSERT_EQ(types, (QList<int>{55, 56, 56}));
            EXPECT_EQ(frames_.last().body.mid(2, 4), Le({{6002, 4}}));
            break;
        }
    }
}

}  // namespace
