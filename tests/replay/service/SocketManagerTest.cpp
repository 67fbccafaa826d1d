#include "replay/service/SocketManager.h"
#include "replay/support/Library.h"
#include "replay/support/LogFile.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillbay::test {
namespace {

class SocketManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Library().log = &logFile; }
    void TearDown() override { Library().log = nullptr; }

    bool Logged(const std::string& message) const
    {
        auto messages = LogMessages(*text);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    std::shared_ptr<std::string> text = std::make_shared<std::string>();
    LogFile logFile{std::make_unique<MemoryLogSink>(text), [] { return 0u; }, [] { return TimeOfDay{}; }};
};

uint16_t LocalPort(const SocketRecord* record)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(record->handle, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

TEST_F(SocketManagerTest, ListensAcceptsAndClosesTcp)
{
    SocketManager manager;
    SocketRecord* listener = manager.Create(SocketManager::kTcp, MakeAddress("127.0.0.1", 0), true);
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(manager.Bind(listener));
    ASSERT_TRUE(manager.Listen(listener, 10));
    EXPECT_EQ(manager.Accept(listener), nullptr);  // nothing pending: at once

    int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target = MakeAddress("127.0.0.1", LocalPort(listener));
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    // The connection is pending once the listener reads ready.
    pollfd ready{listener->handle, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 10000), 1);
    SocketRecord* accepted = manager.Accept(listener);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(DottedAddress(accepted->address), "127.0.0.1");
    EXPECT_TRUE(Logged("received a connection from 127.0.0.1\n"));
    EXPECT_EQ(manager.Count(), 2u);

    EXPECT_EQ(manager.Close(accepted), nullptr);
    EXPECT_EQ(manager.Close(accepted), nullptr);  // no longer in the list: nothing happens
    EXPECT_EQ(manager.Count(), 1u);
    close(client);
}

TEST_F(SocketManagerTest, FailuresAreLoggedAndReportedAsNone)
{
    SocketManager manager;
    EXPECT_EQ(manager.Create(99, MakeAddress("127.0.0.1", 0), true), nullptr);
    EXPECT_TRUE(Logged("Error at socket(): 93\n"));
    EXPECT_FALSE(manager.Bind(nullptr));
    EXPECT_FALSE(manager.Listen(nullptr, 10));
    EXPECT_EQ(manager.Accept(nullptr), nullptr);

    SocketRecord* first = manager.Create(SocketManager::kUdp, MakeAddress("127.0.0.1", 0), true);
    ASSERT_TRUE(manager.Bind(first));
    SocketRecord* second = manager.Create(SocketManager::kUdp, MakeAddress("127.0.0.1", LocalPort(first)), true);
    EXPECT_FALSE(manager.Bind(second));
    EXPECT_TRUE(Logged("bind error:98\n"));
}

TEST_F(SocketManagerTest, SocketClosedInPlaceKeepsItsRecord)
{
    auto manager = std::make_unique<SocketManager>();
    SocketRecord* record = manager->Create(SocketManager::kUdp, MakeAddress("0.0.0.0", 0), true);
    ASSERT_NE(record, nullptr);
    manager->CloseInPlace(record);
    EXPECT_EQ(record->handle, -1);
    EXPECT_EQ(manager->Count(), 1u);
    manager.reset();  // closes what is left, skipping the handle already closed
}

}  // namespace
}  // namespace quillbay::test
