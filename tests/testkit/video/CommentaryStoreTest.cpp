#include "VideoServerFixture.h"

#include "testkit/video/CommentaryStore.h"

namespace {

using namespace videoservertest;
using testkit::CommentaryStore;

QByteArray Pack(uint32_t time, QByteArray payload) {
    return Le({{static_cast<uint32_t>(payload.size()), 2}, {time, 4}}) + payload;
}

// The server's room and video sides on one link, so that one client sees
// the list, the recording's answers and the relisting.
class CommentaryStoreTest : public VideoServerTest {
protected:
    void SetUp() override {
        VideoServerTest::SetUp();
        server_.SetHandler([this](testkit::LinkPeer& peer, const testkit::ServerMessage& m) {
            videos_->Room(peer, m);
            videos_->Video(peer, m);
        });
    }

    void Send(int cmdType, const QStringList& fields) {
        QByteArray frame;
        link_.EncodeMsg(cmdType, fields.join(QChar(0)), frame);
        client_.writeDatagram(frame, QHostAddress::LocalHost, server_.Port());
    }
    void Upload(uint16_t audioId, const QByteArray& pack) {
        QByteArray frame = Le({{7, 2}, {audioId, 2}}) + pack;
        link_.EncodeByteMsg(61, frame);
        client_.writeDatagram(frame, QHostAddress::LocalHost, server_.Port());
    }
    // The frames that came back, waiting for `count` of them.
    QList<int> Types(qsizetype count) {
        EXPECT_TRUE(testkit::WaitUntil([&] { return frames_.size() >= count; }));
        QList<int> types;
        for (const Frame& f : frames_) types << f.cmdType;
        return types;
    }
    // The 57 item of video 6001 (the fifth listed) in the last list.
    QByteArray ListedAudioId() const {
        for (qsizetype i = frames_.size() - 1; i >= 0; --i) {
            if (frames_[i].cmdType != 57) continue;
            // Two head bytes, then items of 65 bytes: the audio id (4) after the title.
            constexpr int kItem = 65;
            const QByteArray item = frames_[i].body.mid(2 + kItem * 4, kItem);
            return item.mid(2 + 4 + 4 + 4 + 1 + 32, 4);
        }
        return {};
    }

    const QStringList kStart{"7", "1", "6001", "11", "0"};
};

TEST_F(CommentaryStoreTest, ARecordedCommentaryIsStoredRelistedAndStreamedToTheNextWatcher) {
    Send(57, {"7", "7", "2"});
    ASSERT_EQ(Types(1), QList<int>{57});
    EXPECT_EQ(ListedAudioId(), Le({{7, 4}}));

    Send(58, kStart);
    ASSERT_EQ(Types(2), (QList<int>{57, 58}));
    EXPECT_EQ(frames_[1].body, Le({{1, 2}, {6001, 4}, {11, 4}, {0, 4}, {CommentaryStore::kFirstAudioId, 2}}));

    const QList<QByteArray> packs{Pack(0, "\x02head"), Pack(40, "\x03" + QByteArray(3000, 'a')), Pack(90, "\x04xy")};
    for (const QByteArray& pack : packs) Upload(CommentaryStore::kFirstAudioId, pack);
    Upload(9, Pack(100, "\x03z"));
    Send(59, kStart + QStringList{"7001"});
    ASSERT_EQ(Types(4), (QList<int>{57, 58, 59, 57}));
    EXPECT_EQ(frames_[2].body, frames_[1].body);
    EXPECT_EQ(ListedAudioId(), Le({{CommentaryStore::kFirstAudioId, 4}}));
    EXPECT_EQ(videos_->Commentaries().Packs(CommentaryStore::kFirstAudioId), packs);
    EXPECT_EQ(videos_->Commentaries().Log(), QStringList{"61 for audio 9: no open recording"});

    // A watcher asking for the new audio id from its second pack gets the stored ones.
    frames_.clear();
    Request(6001, 11, CommentaryStore::kFirstAudioId, 0, 1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Joined(61), packs[1] + packs[2]);
}

TEST_F(CommentaryStoreTest, FaultsOnDemand) {
    const struct {
        CommentaryStore::Fault fault;
        QList<int> answers;  // to 58, then to 59
    } cases[] = {
        {CommentaryStore::Fault::kStartUnanswered, {}},
        {CommentaryStore::Fault::kStartNeverAsked, {58, 58, 59}},
        {CommentaryStore::Fault::kCloseOtherVideo, {58, 59, 59}},
    };
    uint16_t audioId = CommentaryStore::kFirstAudioId;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        frames_.clear();
        videos_->Commentaries().SetFault(c.fault);
        Send(58, kStart);
        if (c.answers.isEmpty()) {
            ASSERT_TRUE(testkit::WaitUntil([&] { return !videos_->Commentaries().Log().isEmpty(); }));
            EXPECT_TRUE(frames_.isEmpty());
            continue;
        }
        if (c.fault == CommentaryStore::Fault::kStartNeverAsked) ++audioId;
        Send(59, kStart + QStringList{QString::number(audioId)});
        EXPECT_EQ(Types(c.answers.size()), c.answers);
        // The foreign answer names another video; the real one comes last.
        EXPECT_NE(frames_[c.fault == CommentaryStore::Fault::kStartNeverAsked ? 0 : 1].body.mid(2, 4), Le({{6001, 4}}));
        EXPECT_EQ(frames_[c.answers.size() - 1].body, Le({{1, 2}, {6001, 4}, {11, 4}, {0, 4}, {audioId, 2}}));
        ++audioId;
    }
}

}  // namespace
