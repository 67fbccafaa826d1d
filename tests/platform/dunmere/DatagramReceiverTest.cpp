#include "platform/dunmere/DatagramReceiver.h"

#include "tests/platform/dunmere/SocketQueue.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using test::GrantReceiveBuffer;
using test::kDefaultReceiveBufferMax;
using test::WaitUntilEmptied;

// Two UDP sockets on loopback connected to each other: the one the receiver
// reads, with a receive buffer as small as a default machine gives, and the
// sender's.
class DatagramReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int* socket : {&read_, &send_}) {
            *socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ASSERT_GE(*socket, 0);
            sockaddr_in any{};
            any.sin_family = AF_INET;
            any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ASSERT_EQ(bind(*socket, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
        }
        Connect(read_, send_);
        Connect(send_, read_);
        granted_ = GrantReceiveBuffer(read_, kDefaultReceiveBufferMax);
        ASSERT_GT(granted_, 0);
    }
    void TearDown() override {
        close(read_);
        close(send_);
    }

    static void Connect(int from, int to) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ASSERT_EQ(getsockname(to, reinterpret_cast<sockaddr*>(&address), &size), 0);
        ASSERT_EQ(connect(from, reinterpret_cast<sockaddr*>(&address), size), 0);
    }
    // Datagram `i` of `size` bytes: its number first, then a letter of its own.
    static std::vector<unsigned char> Numbered(int i, size_t size) {
        std::vector<unsigned char> datagram(size, static_cast<unsigned char>('a' + i % 26));
        const std::string number = std::to_string(10000 + i);
        std::copy(number.begin(), number.end(), datagram.begin());
        return datagram;
    }
    void Send(const std::vector<unsigned char>& datagram) const {
        ASSERT_EQ(send(send_, datagram.data(), datagram.size(), 0), static_cast<ssize_t>(datagram.size()));
    }
    std::vector<unsigned char> Take(DatagramReceiver& receiver, size_t room) const {
        std::vector<unsigned char> buffer(room);
        buffer.resize(static_cast<size_t>(receiver.Take(buffer.data())));
        return buffer;
    }

    int read_ = -1;
    int send_ = -1;
    int granted_ = 0;
};

// Nobody takes anything while several socket buffers' worth arrives: the
// thread empties the socket each time, and every datagram waits in order.
TEST_F(DatagramReceiverTest, EmptiesItsSocketWhileNobodyTakesAndKeepsTheOrder) {
    constexpr size_t kSize = 6000;
    DatagramReceiver receiver(read_, kSize);
    ASSERT_TRUE(receiver.IsRunning());
    // A slice a quarter of the buffer fits whole while the thread waits to run.
    const int slice = std::max(1, granted_ / 4 / static_cast<int>(kSize));
    const int total = 4 * granted_ / static_cast<int>(kSize);
    for (int i = 0; i < total; ++i) {
        Send(Numbered(i, kSize));
        if ((i + 1) % slice == 0) {
            ASSERT_TRUE(WaitUntilEmptied(read_)) << "datagram " << i << " still in the socket";
        }
    }
    ASSERT_TRUE(WaitUntilEmptied(read_));
    for (int i = 0; i < total; ++i) ASSERT_EQ(Take(receiver, kSize), Numbered(i, kSize)) << i;
    EXPECT_TRUE(Take(receiver, kSize).empty());
}

TEST_F(DatagramReceiverTest, CutsLongDatagramsAndDropsWhatTheQueueCannotHold) {
    DatagramReceiver receiver(read_, 100, 250);
    Send(Numbered(0, 300));
    Send(Numbered(1, 100));
    Send(Numbered(2, 100));
    Send(Numbered(3, 40));
    ASSERT_TRUE(WaitUntilEmptied(read_));
    const std::vector<unsigned char> first = Numbered(0, 300);
    EXPECT_EQ(Take(receiver, 100), std::vector<unsigned char>(first.begin(), first.begin() + 100)) << "cut at 100";
    EXPECT_EQ(Take(receiver, 100), Numbered(1, 100));
    EXPECT_EQ(Take(receiver, 100), Numbered(3, 40)) << "the third would have passed 250 bytes";
    EXPECT_TRUE(Take(receiver, 100).empty());
    // Taken bytes make room again.
    Send(Numbered(4, 100));
    ASSERT_TRUE(WaitUntilEmptied(read_));
    EXPECT_EQ(Take(receiver, 100), Numbered(4, 100));
}

TEST_F(DatagramReceiverTest, StopsWhileDatagramsKeepComingAndReadsNothingAfter) {
    auto receiver = std::make_unique<DatagramReceiver>(read_, 6000);
    for (int i = 0; i < 50; ++i) Send(Numbered(i, 1000));
    receiver.reset();
    Send(Numbered(50, 777));
    std::vector<unsigned char> last(6000);
    ssize_t got = -1;
    for (ssize_t length; (length = recv(read_, last.data(), last.size(), MSG_DONTWAIT)) >= 0;) got = length;
    EXPECT_EQ(got, 777) << "the last datagram stays in the socket";
}

}  // namespace
}  // namespace platform
