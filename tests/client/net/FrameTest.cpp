/*
 * Covers the way from a packed frame to a raised event. PackFrame puts a 19-byte header before a
 * body; FrameReceiver appends arrivals to its ReceiveRing, looks for FF FF, waits until as many
 * bytes as the header's size are there, and passes the body on as decoded texts or as raw bytes.
 * What an arrival leaves unfinished stays in the ring for the next Receive. The fixture records
 * both kinds of call in one list, so the tests compare their order too.
 */
#include "client/net/FrameReceiver.h"

#include "NetTestSupport.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"

#include <algorithm>
#include <vector>

namespace {

using nettest::Event;
using nettest::Frame;
using nettest::Hex;

TEST(MsgFrameTest, PacksTheKeepAliveFrame) {
    // The last argument is the size of the whole frame: 19 header bytes and 2 body bytes make 21,
    // written as 15 00 with the low byte first. 1D is type 29 and 01 00 the sequence number.
    EXPECT_EQ(korvath::PackFrame(29, 1, Hex("05 00"), 21), Hex("FF FF 15 00 1D 01 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00"));
    // The body is one byte shorter than the size asks for, and the rest is filled with zero.
    EXPECT_EQ(korvath::PackFrame(29, 2, Hex("05"), 21).right(2), Hex("05 00"));
    // 8173 + 19 = 8192 is the largest frame; one byte more gives an empty result, and so does a
    // size of 18, which cannot hold the header.
    EXPECT_EQ(korvath::PackFrame(110, 1, QByteArray(8173, 'a'), 8192).size(), 8192);
    EXPECT_TRUE(korvath::PackFrame(110, 1, QByteArray(8174, 'a'), 8193).isEmpty());
    EXPECT_TRUE(korvath::PackFrame(29, 1, {}, 18).isEmpty());
}

TEST(MsgFrameTest, SequenceNumbersRunFromOneTo29999) {
    EXPECT_EQ(korvath::NextSeqNo(0), 1);
    EXPECT_EQ(korvath::NextSeqNo(1), 2);
    EXPECT_EQ(korvath::NextSeqNo(29998), 29999);
    // The count goes back to 1, not 0, so a wrapped number is the same as that of a first message.
    EXPECT_EQ(korvath::NextSeqNo(29999), 1);
}

TEST(ReceiveRingTest, WrapsAndRefusesWhatDoesNotFit) {
    korvath::ReceiveRing ring(8);
    ASSERT_TRUE(ring.Append("abcdef"));
    // Leaves only "f", at index 5, so that the next five bytes take indexes 6, 7, 0, 1 and 2.
    ring.Skip(5);
    ASSERT_TRUE(ring.Append("ghijk"));  // wraps the end
    EXPECT_EQ(ring.Peek(6), "fghijk");
    // Six of eight bytes are taken, yet one is free, not two: the ring keeps one byte unused, so a
    // capacity of 8 holds at most 7.
    EXPECT_EQ(ring.Free(), 1);
    EXPECT_FALSE(ring.Append("lm"));
    // A refused Append must leave the waiting bytes as they were, with no part of "lm" written.
    EXPECT_EQ(ring.Peek(6), "fghijk");
    EXPECT_TRUE(ring.Append("l"));
    EXPECT_EQ(ring.Waiting(), 7);
}

class FrameReceiverTest : public nettest::ProgramFolderTest {
protected:
    FrameReceiverTest() {
        // The three tables differ in how they end: type 29 is one two-byte integer, type 7 a
        // one-byte integer and then text to the end of the body, type 12 a four-byte integer that
        // a short body cannot fill.
        tables_.SetReceiveTable(29, QStringLiteral("1;2;"));
        tables_.SetReceiveTable(7, QStringLiteral("1;1;8;0;"));
        tables_.SetReceiveTable(12, QStringLiteral("1;4;"));
    }

    // Replaces the receiver, so the ring starts empty at index 0 and a reference from an earlier
    // call is no longer valid. An event from the first handler has fields and an empty raw body,
    // one from the second the reverse.
    korvath::FrameReceiver& Receiver(int capacity = korvath::ReceiveRing::kCapacity) {
        receiver_ = std::make_unique<korvath::FrameReceiver>(
            &tables_, [this](const korvath::MsgInfo& info, const QStringList& f) { events_.push_back({info.cmdType, info.msgindex, f, {}}); },
            [this](const korvath::MsgInfo& info, const QByteArray& b) { events_.push_back({info.cmdType, info.msgindex, {}, b}); },
            capacity);
        return *receiver_;
    }

    // Declared before receiver_, which is given its address, so that it is destroyed after it.
    korvath::MessageTables tables_;
    std::unique_ptr<korvath::FrameReceiver> receiver_;
    std::vector<Event> events_;
};

TEST_F(FrameReceiverTest, TwoFramesInOneArrivalGiveTwoEventsInOrder) {
    Receiver().Receive(Frame(29, 1, Hex("05 00")) + Frame(7, 2, QByteArray("\x01hi", 3)));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"5"}, {}}, {7, 2, {"1", "hi"}, {}}}));
}

// The receiver writes each type's texts over the last frame's; a handler that
// kept those texts keeps them as they were.
TEST_F(FrameReceiverTest, KeptTextsOutliveTheNextFrameOfTheirType) {
    auto& receiver = Receiver();
    receiver.Receive(Frame(7, 1, QByteArray("\x01\xC4\xE3\xBA\xC3", 5)));  // 你好
    receiver.Receive(Frame(7, 2, QByteArray("\x02\xD4\xD9\xBC\xFB", 5)));  // 再见
    // The literal is in two parts because a and b are hex digits and would otherwise be read as
    // part of the \x03 escape.
    receiver.Receive(Frame(7, 3, QByteArray("\x03" "ab", 3)));
    EXPECT_EQ(events_, (std::vector<Event>{{7, 1, {"1", QStringLiteral("你好")}, {}},
                                           {7, 2, {"2", QStringLiteral("再见")}, {}},
                                           {7, 3, {"3", "ab"}, {}}}));
}

TEST_F(FrameReceiverTest, ASplitFrameIsRaisedWhenItsLastByteArrives) {
    const QByteArray frame = Frame(7, 3, QByteArray("\x02hello", 6));
    auto& receiver = Receiver();
    // The frame has 19 + 6 = 25 bytes. The first piece ends just after the type, the second one
    // byte into the body, and the third leaves out only byte 24.
    receiver.Receive(frame.left(5));
    receiver.Receive(frame.mid(5, 15));
    EXPECT_TRUE(events_.empty());
    receiver.Receive(frame.mid(20, frame.size() - 21));
    EXPECT_TRUE(events_.empty());
    receiver.Receive(frame.right(1));
    EXPECT_EQ(events_, (std::vector<Event>{{7, 3, {"2", "hello"}, {}}}));
}

TEST_F(FrameReceiverTest, SkipsToTheNextFrameStart) {
    auto& receiver = Receiver();
    // Garbage with a lone FF, then FF 00 (no frame start), then a frame.
    receiver.Receive(Hex("01 02 FF 03 FF 00") + Frame(29, 4, Hex("09 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 4, {"9"}, {}}}));
    // The skipped bytes are gone from the ring too, so garbage does not use up its space.
    EXPECT_EQ(receiver.Ring().Waiting(), 0);
}

TEST_F(FrameReceiverTest, AFrameAcrossTheRingEndDecodesTheSame) {
    auto& receiver = Receiver(64);
    receiver.Receive(Frame(29, 1, Hex("01 00")) + Frame(29, 2, Hex("02 00")));  // 42 bytes
    // Fixes the starting point: the next frame begins at index 42 of 64 and has to wrap. The one
    // after it begins at index 5 and lies in one piece.
    ASSERT_EQ(receiver.Ring().Head(), 42);
    receiver.Receive(Frame(7, 3, QByteArray("\x03wrapped", 8)));  // 27 bytes: 22 before the end, 5 after
    receiver.Receive(Frame(7, 4, QByteArray("\x04wrapped", 8)));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"1"}, {}},
                                           {29, 2, {"2"}, {}},
                                           {7, 3, {"3", "wrapped"}, {}},
                                           {7, 4, {"4", "wrapped"}, {}}}));
}

TEST_F(FrameReceiverTest, RawBodiesArriveWithOneZeroMore) {
    // Neither type has a table here, and both still reach the raw handler. The added zero comes
    // even with an empty body, which arrives as the single byte 00.
    Receiver().Receive(Frame(110, 5, Hex("01 02 03")) + Frame(60, 6, {}));
    EXPECT_EQ(events_, (std::vector<Event>{{110, 5, {}, Hex("01 02 03 00")}, {60, 6, {}, Hex("00")}}));
}

TEST_F(FrameReceiverTest, BadSizesCostTwoBytesAndAResync) {
    auto& receiver = Receiver();
    QByteArray tooSmall = Frame(29, 1, Hex("05 00"));
    // One less than the header alone needs. The receiver cannot step over the frame by such a
    // size, so it passes the marker and searches on for the next FF FF.
    tooSmall[2] = 18;
    receiver.Receive(tooSmall + Frame(29, 2, Hex("06 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 2, {"6"}, {}}}));

    events_.clear();
    QByteArray tooLarge = Frame(29, 3, Hex("07 00"));
    // Low byte 01 and high byte 20 make 0x2001 = 8193, one above the largest frame.
    tooLarge[2] = 0x01;
    tooLarge[3] = 0x20;  // 8193
    receiver.Receive(tooLarge + Frame(29, 4, Hex("08 00")));
    EXPECT_TRUE(events_.empty());  // waits until 8193 bytes are there
    // The zeros bring the count past 8193. Only then is the size refused, and the search finds
    // frame 4, which had been waiting behind the bad header, then runs through the zeros to frame
    // 5. The ring must hold 42 + 8193 + 21 = 8256 bytes at once for this.
    receiver.Receive(QByteArray(8193, '\0') + Frame(29, 5, Hex("09 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 4, {"8"}, {}}, {29, 5, {"9"}, {}}}));
}

TEST_F(FrameReceiverTest, AcceptsTheLargestFrame) {
    Receiver().Receive(Frame(110, 1, QByteArray(8173, 'v')));
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].raw.size(), 8174);
}

TEST_F(FrameReceiverTest, ParsingGoesOnAfterAnUndecodableFrame) {
    // Type 55 has no table. Type 12 wants four bytes and has two, which the one appended zero does
    // not make up for. Both frames are passed over by their whole size, so the third is found.
    Receiver().Receive(Frame(55, 1, Hex("01")) + Frame(12, 2, Hex("01 02")) + Frame(29, 3, Hex("03 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 3, {"3"}, {}}}));
    // The short type 12 wrote one line; the type without a table none.
    EXPECT_EQ(NetLogLines().size(), 1);
}

TEST_F(FrameReceiverTest, ABodyOneByteShortReadsTheAppendedZero) {
    // Type 29 reads two bytes: 05 from the body as the low byte and the appended zero as the high
    // byte, which gives 5.
    Receiver().Receive(Frame(29, 1, Hex("05")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"5"}, {}}}));
}

// A body is read where it stands in the ring with a zero after it for the
// time: a body one byte short reads that zero, not the next frame's marker,
// and the next frame is found whole. The prefixes put the body's end one
// byte before the ring's end, at it, past it, and the header across it.
TEST_F(FrameReceiverTest, AShortBodyBeforeTheNextFrameReadsZeroWhereverItLies) {
    // The first frame is exactly `prefix` bytes long (19 + 1 + prefix - 20), and the short one
    // takes 20 more. Its body thus ends at 63, 64, 65 or 80 in a ring of 64, and the zero after it
    // falls on index 63, 0, 1 or 16, where the next frame's first FF stands.
    for (const int prefix : {43, 44, 45, 60}) {
        SCOPED_TRACE(prefix);
        events_.clear();
        // A new receiver for each prefix puts the first frame at index 0 again; the positions
        // above depend on that.
        auto& receiver = Receiver(64);
        receiver.Receive(Frame(7, 1, QByteArray("\x01", 1) + QByteArray(prefix - 20, 'x')));
        receiver.Receive(Frame(29, 2, Hex("05")) + Frame(29, 3, Hex("06 00")));
        EXPECT_EQ(events_, (std::vector<Event>{{7, 1, {"1", QString(prefix - 20, 'x')}, {}},
                                               {29, 2, {"5"}, {}},
                                               {29, 3, {"6"}, {}}}));
        EXPECT_EQ(receiver.Ring().Waiting(), 0);
    }
}

TEST_F(FrameReceiverTest, AnArrivalThatDoesNotFitIsDroppedWhole) {
    auto& receiver = Receiver(64);
    const QByteArray frame = Frame(7, 1, QByteArray("\x01", 1) + QByteArray(30, 'x'));  // 50 bytes
    receiver.Receive(frame.left(40));
    // With 40 bytes waiting, 23 are free, so 30 do not fit. Had even some of them been stored,
    // they would stand inside the half frame and spoil its text.
    receiver.Receive(QByteArray(30, 'z'));
    receiver.Receive(frame.mid(40));
    EXPECT_EQ(events_, (std::vector<Event>{{7, 1, {"1", QString(30, 'x')}, {}}}));
}

TEST_F(FrameReceiverTest, AHandlerMayResetTheRing) {
    receiver_ = std::make_unique<korvath::FrameReceiver>(
        &tables_,
        [&](const korvath::MsgInfo& info, const QStringList& f) {
            events_.push_back({info.cmdType, info.msgindex, f, {}});
            // Empties the ring while the receiver's loop is still at work on it. The second frame
            // is lost with it, and the loop has to end with nothing waiting instead of going on
            // from its earlier position.
            receiver_->Reset();
        },
        nullptr);
    receiver_->Receive(Frame(29, 1, Hex("01 00")) + Frame(29, 2, Hex("02 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"1"}, {}}}));
    EXPECT_EQ(receiver_->Ring().Waiting(), 0);
}

// A handler that lets events run can meet an arrival (here: one it feeds
// itself). The receiver's loop never nests: the arrival waits in the ring and
// the running loop parses it once the handler has returned.
TEST_F(FrameReceiverTest, ArrivalsDuringAHandlerAreParsedByTheRunningLoop) {
    constexpr int kFrames = 2000;
    int depth = 0;
    int deepest = 0;
    receiver_ = std::make_unique<korvath::FrameReceiver>(
        &tables_,
        [&](const korvath::MsgInfo& info, const QStringList& f) {
            ++depth;
            deepest = std::max(deepest, depth);
            events_.push_back({info.cmdType, info.msgindex, f, {}});
            if (info.msgindex < kFrames) {
                const QByteArray next = Frame(29, info.msgindex + 1, Hex("07 00"));
                // Three bytes end inside the size field, so the running loop cannot take this
                // piece for a frame; the second call completes it.
                receiver_->Receive(next.left(3));
                receiver_->Receive(next.mid(3));
            }
            --depth;
        },
        nullptr);
    receiver_->Receive(Frame(29, 1, Hex("07 00")));
    // A nested loop would raise this to 2 and, over 2000 frames, go as deep as the chain is long.
    EXPECT_EQ(deepest, 1);
    ASSERT_EQ(events_.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(events_[i], (Event{29, i + 1, {"7"}, {}})) << i;
    EXPECT_EQ(receiver_->Ring().Waiting(), 0);
}

// Each receiver has its loop: a video datagram decoded from inside a socket
// handler is raised at once.
TEST_F(FrameReceiverTest, AnotherReceiverRunsItsOwnLoopFromAHandler) {
    std::vector<Event> inner;
    korvath::FrameReceiver video(
        &tables_, [&](const korvath::MsgInfo& info, const QStringList& f) { inner.push_back({info.cmdType, info.msgindex, f, {}}); },
        nullptr);
    receiver_ = std::make_unique<korvath::FrameReceiver>(
        &tables_,
        [&](const korvath::MsgInfo& info, const QStringList& f) {
            events_.push_back({info.cmdType, info.msgindex, f, {}});
            video.Receive(Frame(29, 9, Hex("09 00")));
            // Checked inside the handler: the inner event must be there when video.Receive
            // returns, while the outer loop is still running.
            EXPECT_EQ(inner.size(), events_.size());
        },
        nullptr);
    receiver_->Receive(Frame(29, 1, Hex("01 00")) + Frame(29, 2, Hex("02 00")));
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_EQ(inner, (std::vector<Event>{{29, 9, {"9"}, {}}, {29, 9, {"9"}, {}}}));
}

TEST(MessageTablesTest, ChoosesTablesByTypeAndRule) {
    korvath::MessageTables tables;
    // The refused types 128, 129 and 0 get no table, which is why encoding type 128 below leaves
    // size at 0.
    EXPECT_FALSE(tables.SetSendTable(128, QStringLiteral("1;1;1;")));
    EXPECT_FALSE(tables.SetReceiveTable(129, QStringLiteral("1;1;")));
    EXPECT_FALSE(tables.SetReceiveTable(0, QStringLiteral("1;1;")));

    korvath::MsgInfo info{0, 128, 0};
    QByteArray body;
    tables.EncodeSendMsg(info, QStringLiteral("1"), body);
    EXPECT_EQ(info.size, 0);

    // A send rule builds the table from the message's fields. For "3" and "hey" it gives
    // "4;1;1;8;0;": a body of 1 + 3 bytes, a one-byte integer and text for the rest.
    tables.SetSendRule(6, [](const QStringList& f) { return QStringLiteral("%1;1;1;8;0;").arg(1 + f.value(1).size()); });
    info = {0, 6, 0};
    tables.EncodeSendMsg(info, QStringLiteral("3") + QChar(0) + QStringLiteral("hey"), body);
    EXPECT_EQ(body, Hex("03 68 65 79"));

    // A receive rule picks the table from the body. A first byte of 1 means an integer of two
    // bytes follows, another value means text; no table, as for the empty body, makes DecodeRecMsg
    // return false.
    tables.SetReceiveRule(2, [](const QByteArray& b) -> std::optional<QString> {
        if (b.isEmpty()) return std::nullopt;
        return b[0] == 1 ? QStringLiteral("1;1;1;2;") : QStringLiteral("1;1;8;0;");
    });
    QStringList fields;
    // The bodies end with the zero that the receiver appends. In the first it is left unread after
    // 01 and 05 00; in the second it ends the text.
    EXPECT_TRUE(tables.DecodeRecMsg({0, 2, 0}, Hex("01 05 00 00"), fields));
    EXPECT_EQ(fields, (QStringList{"1", "5"}));
    EXPECT_TRUE(tables.DecodeRecMsg({0, 2, 0}, Hex("05 6E 6F 00"), fields));
    EXPECT_EQ(fields, (QStringList{"5", "no"}));
    EXPECT_FALSE(tables.DecodeRecMsg({0, 2, 0}, QByteArray(), fields));
    EXPECT_FALSE(tables.DecodeRecMsg({0, 3, 0}, Hex("00"), fields));
}

}  // namespace
