/*
 * Sends real messages both ways between the SendMsg functions and a LinkServer. SetUp connects
 * GameNet and exchanges one message, so each test starts with a live peer. One test runs every
 * listed sender and compares what the server decoded; the other has the server send each sample
 * reply and compares what GameNet's handler received. Both sides are written as "type:field|field"
 * text and compared in the order of sending.
 */
#include "client/net/senders/GameLinkSenders.h"

#include "SenderTestSupport.h"
#include "testkit/codec/GameLinkSamples.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <functional>

namespace {

using testkit::LinkServer;
using testkit::WaitUntil;

std::string Show(int cmdType, const QStringList& fields) {
    return QStringLiteral("%1:%2").arg(cmdType).arg(fields.join('|')).toStdString();
}

// The client's GameNet against the stand-in room server over TCP: the server
// reads what the client sends with the client's send tables and answers with
// bodies laid out by its receive tables.
class GameLinkPeerTest : public nettest::SenderTest {
protected:
    void SetUp() override {
        SenderTest::SetUp();
        ASSERT_TRUE(room_.Listen());
        auto& net = korvath::Net();
        net.GameNet = std::make_shared<korvath::NW_clsNetWork>(net.tables);
        net.GameNet->SetReceiveMessage(
            [this](int cmdType, int, const QStringList& fields) { received_.push_back(Show(cmdType, fields)); });
        net.GameNet->Connect(QStringLiteral("127.0.0.1"), room_.Port());
        // This first message proves that the connection is up and gives the server a LastPeer. It
        // stays at index 0 of Received(), which is why the tests count from 1.
        korvath::SendMsg_29(5);
        ASSERT_TRUE(WaitUntil([&] { return room_.Received().size() == 1; }));
    }

    // Shares the client's own table object, so both ends use the same layouts.
    LinkServer room_{LinkServer::kTcp, korvath::Net().tables};
    std::vector<std::string> received_;
};

TEST_F(GameLinkPeerTest, TheServerReadsWhatEverySenderWrites) {
    // Each row pairs a call, run later, with the text the server should read. In rows 65 and 66
    // the trailing list adds its items as fields of their own, and an empty list adds none.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { korvath::SendMsg_1("alice", "h1", "000.001", "h2"); }, "1:alice|h1|000.001|h2"},
        {[] { korvath::SendMsg_2("alice", 100000, 1, 42, 0); }, "2:alice|100000|1|42|0"},
        {[] { korvath::SendMsg_4(100000, 0, 0); }, "4:100000|0|0"},
        {[] { korvath::SendMsg_6(100000, 3, QStringLiteral("你好\\1 ")); }, "6:100000|3|你好\\1 "},
        {[] { korvath::SendMsg_42(5, 1); }, "42:5|1"},
        {[] { korvath::SendMsg_46(5, 2, 77); }, "46:5|2|77"},
        {[] { korvath::SendMsg_48(5); }, "48:5"},
        {[] { korvath::SendMsg_50(5, 3); }, "50:5|3"},
        {[] { korvath::SendMsg_51(5, 3, "3_2_65,66_End"); }, "51:5|3|3_2_65,66_End"},
        {[] { korvath::SendMsg_53(5, 1); }, "53:5|1"},
        {[] { korvath::SendMsg_57(5, 42, 2); }, "57:5|42|2"},
        {[] { korvath::SendMsg_63(5, 42, 0); }, "63:5|42|0"},
        {[] { korvath::SendMsg_65(5, "alice", 300, "rune", 0, {}); }, "65:5|alice|300|rune|0"},
        {[] { korvath::SendMsg_66(5, 17, "alice", 300, "rune", 1, {"3", "1234"}); }, "66:5|17|alice|300|rune|1|3|1234"},
        {[] { korvath::SendMsg_67(5, 17, "alice", 2, 0); }, "67:5|17|alice|2|0"},
        {[] { korvath::SendMsg_68(5, 17, 2, 6); }, "68:5|17|2|6"},
        {[] { korvath::SendMsg_69(5, 17, 2, 3); }, "69:5|17|2|3"},
    };
    for (const auto& [send, fields] : cases) send();
    // The one extra is the message from SetUp.
    ASSERT_TRUE(WaitUntil([&] { return room_.Received().size() == static_cast<qsizetype>(cases.size()) + 1; }));
    for (size_t i = 0; i < cases.size(); ++i) {
        const testkit::ServerMessage& message = room_.Received()[static_cast<qsizetype>(i) + 1];
        EXPECT_EQ(Show(message.cmdType, message.fields), cases[i].second);
        // A body here would mean that the server took the message as raw bytes and did not decode
        // it by a table.
        EXPECT_TRUE(message.body.isEmpty()) << cases[i].second;
    }
}

TEST_F(GameLinkPeerTest, TheClientReadsEveryReplyTheServerLaysOut) {
    std::vector<std::string> expected;
    for (const testkit::SampleMessage& sample : testkit::GameLinkReplySamples()) {
        // The sample's fields serve as input and as expected result, so laying out and reading
        // back must not change a single text.
        ASSERT_TRUE(room_.LastPeer()->Send(sample.cmdType, sample.fields)) << Show(sample.cmdType, sample.fields);
        expected.push_back(Show(sample.cmdType, sample.fields));
    }
    // Waiting for "at least" lets a surplus message through to the comparison, where the two lists
    // are shown.
    ASSERT_TRUE(WaitUntil([&] { return received_.size() >= expected.size(); }));
    EXPECT_EQ(received_, expected);
    // An undecodable body would write a line to this log.
    EXPECT_TRUE(NetLogLines().isEmpty());
}

}  // namespace
