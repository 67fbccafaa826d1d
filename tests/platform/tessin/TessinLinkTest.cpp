#include "platform/tessin/TessinEndpoint.h"
#include "platform/tessin/TessinExports.h"

#include "testkit/common/TestTimeout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace platform::tessin {
namespace {

// A quarter of the test's own timeout, so that a wait that ends in a failure
// still leaves the test the time to say which.
int WaitSeconds() { return testkit::TestTimeoutSeconds() / 4; }

bool WaitFor(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(WaitSeconds());
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every test meets in its own user data folder.
class TessinLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        setenv("KORVATH_USER_DATA", folder_.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("KORVATH_USER_DATA"); }

    QString SocketPath() const { return folder_.filePath(QStringLiteral("tessin/link")); }
    // A plain socket connected to the client's endpoint, as a module's would be.
    // The socket's file appears at bind, a moment before the endpoint listens.
    int ConnectRaw() const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = SocketPath().toLocal8Bit();
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
        int raw = -1;
        WaitFor([&] {
            raw = socket(AF_UNIX, SOCK_STREAM, 0);
            if (connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) return true;
            close(raw);
            raw = -1;
            return false;
        });
        return raw;
    }

    QTemporaryDir folder_;
};

TEST(TessinFrameTest, RoundTripsAndRefusesFramesAboveTheLimit) {
    const TessinFrame sent{3, 1, 68, "27,81,87"};
    const std::vector<uint8_t> bytes = sent.Encode();
    const std::vector<uint8_t> head{3, 0, 0, 0, 1, 0, 0, 0, 68, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), head);

    TessinFrameReader reader(8);
    TessinFrame frame;
    reader.Append(bytes.data(), 10);
    EXPECT_EQ(reader.Next(frame), TessinFrameReader::Result::kNeedMore);
    reader.Append(bytes.data() + 10, bytes.size() - 10);
    ASSERT_EQ(reader.Next(frame), TessinFrameReader::Result::kFrame);
    EXPECT_EQ(frame.type, 3);
    EXPECT_EQ(frame.b, 68);
    EXPECT_EQ(frame.text, "27,81,87");

    const std::vector<uint8_t> tooLong = TessinFrame{2, 0, 0, "123456789"}.Encode();
    reader.Append(tooLong.data(), TessinFrame::kHeadSize);
    EXPECT_EQ(reader.Next(frame), TessinFrameReader::Result::kOversized);
}

TEST_F(TessinLinkTest, MessagesWrittenBeforeTheModuleConnectsWaitInOrderAndClearedOnesNeverArrive) {
    TessinEndpoint client;
    client.SetRole(TessinEndpoint::kClient);
    client.Start(nullptr);
    client.Write(7, 0, 0, "dropped");
    client.ClearWrites();
    client.Write(4, 0, 0, "\xe4\xb8\xad" "name");
    client.Write(5, 0, 0, "/games/war3/");
    client.Write(3, 1, 68, std::string(5000, '1'));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(SocketPath()); }));
    struct stat info {};
    ASSERT_EQ(stat(folder_.filePath(QStringLiteral("tessin")).toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    TessinEndpoint module;
    module.SetRole(TessinEndpoint::kModule);
    module.Start(nullptr);
    std::vector<TessinFrame> got;
    ASSERT_TRUE(WaitFor([&] {
        TessinFrame frame;
        while (module.Read(frame)) got.push_back(frame);
        return got.size() >= 3;
    }));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, 4);
    EXPECT_EQ(got[0].text, "\xe4\xb8\xad" "name");
    EXPECT_EQ(got[1].type, 5);
    EXPECT_EQ(got[2].type, 3);
    EXPECT_EQ(got[2].a, 1);
    EXPECT_EQ(got[2].b, 68);
    EXPECT_EQ(got[2].text.size(), TessinEndpoint::kMaxToModule);
    EXPECT_EQ(client.Waiting(), 0u);
}

// Between messages both ends sleep: a module that comes before the client
// keeps trying until the client listens, and a message written at any later
// moment wakes its endpoint and arrives, each way.
TEST_F(TessinLinkTest, AModuleEarlierThanTheClientConnectsAndLaterMessagesWakeBothEnds) {
    static std::atomic<int>* counter = nullptr;
    std::atomic<int> arrived = 0;
    counter = &arrived;
    TessinEndpoint module;
    module.SetRole(TessinEndpoint::kModule);
    module.Start(nullptr);
    TessinEndpoint client;
    client.Start([]() -> int32_t {
        ++*counter;
        return 0;
    });
    ASSERT_TRUE(WaitFor([&] { return client.PeerConnected() && module.PeerConnected(); }));

    TessinFrame frame;
    for (int round = 1; round <= 3; ++round) {
        client.Write(4, round, 0, "to module");
        ASSERT_TRUE(WaitFor([&] { return module.Read(frame); })) << round;
        EXPECT_EQ(frame.a, round);
        module.Write(2, round, 0, "to client");
        ASSERT_TRUE(WaitFor([&] { return arrived.load() == round; })) << round;
        ASSERT_TRUE(client.Read(frame));
        EXPECT_EQ(frame.a, round);
    }
}

TEST_F(TessinLinkTest, AtMostTheLimitWaitsAndTheOldestGoes) {
    TessinEndpoint client;
    client.Start(nullptr);
    for (int i = 0; i < static_cast<int>(TessinEndpoint::kMaxWaiting) + 5; ++i) client.Write(2, i, 0, "");
    EXPECT_EQ(client.Waiting(), TessinEndpoint::kMaxWaiting);
    TessinEndpoint module;
    module.SetRole(TessinEndpoint::kModule);
    module.Start(nullptr);
    TessinFrame first;
    ASSERT_TRUE(WaitFor([&] { return module.Read(first); }));
    EXPECT_EQ(first.a, 5);
}

TEST_F(TessinLinkTest, AnOversizedFrameDropsTheLinkAndTheNextModuleIsServed) {
    std::atomic<int> arrived = 0;
    static std::atomic<int>* counter = nullptr;
    counter = &arrived;
    TessinEndpoint client;
    client.Start([]() -> int32_t {
        ++*counter;
        return 0;
    });
    const int raw = ConnectRaw();
    ASSERT_GE(raw, 0);
    ASSERT_TRUE(WaitFor([&] { return client.PeerConnected(); }));
    const std::vector<uint8_t> oversized = TessinFrame{2, 0, 0, std::string(256, 'x')}.Encode();
    // The endpoint may judge the frame by its header and drop the link before
    // the rest is written: then the send fails, which is as good.
    const ssize_t sent = send(raw, oversized.data(), oversized.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(sent == static_cast<ssize_t>(oversized.size()) || sent == -1);
    EXPECT_TRUE(WaitFor([&] { return !client.PeerConnected(); }));
    close(raw);

    TessinEndpoint module;
    module.SetRole(TessinEndpoint::kModule);
    module.Start(nullptr);
    module.Write(2, 0, 0, std::string(300, 'y'));
    ASSERT_TRUE(WaitFor([&] { return arrived.load() == 1; }));
    TessinFrame frame;
    ASSERT_TRUE(client.Read(frame));
    EXPECT_EQ(frame.text, std::string(255, 'y'));
}

// War3's module closes the link when the game ends: after whole messages that
// is the link's normal end and leaves the terminal alone; a link that ends in
// the middle of a message, or carries too much, is a fault and says so.
TEST_F(TessinLinkTest, OnlyALinkThatEndsBadlyIsReported) {
    TessinEndpoint client;
    client.Start(nullptr);
    const std::vector<uint8_t> whole = TessinFrame{6, 1, 0, "game over"}.Encode();
    const struct {
        const char* what;
        std::vector<uint8_t> sent;
        const char* line;  // what the terminal shows; empty: nothing
    } cases[] = {
        {"nothing sent", {}, ""},
        {"whole messages", whole, ""},
        {"half a message", std::vector<uint8_t>(whole.begin(), whole.begin() + 20),
         "Tessin (client): the link dropped: the peer closed the link in the middle of a message\n"},
        {"too long a message", TessinFrame{2, 0, 0, std::string(256, 'x')}.Encode(),
         "Tessin (client): the link dropped: a message longer than the link takes arrived\n"},
    };
    for (const auto& c : cases) {
        const int raw = ConnectRaw();
        ASSERT_GE(raw, 0) << c.what;
        ASSERT_TRUE(WaitFor([&] { return client.PeerConnected(); })) << c.what;
        testing::internal::CaptureStderr();
        // The endpoint may drop a too long message by its header before the
        // rest is written: then the send fails, which is as good.
        if (!c.sent.empty()) send(raw, c.sent.data(), c.sent.size(), MSG_NOSIGNAL);
        close(raw);
        const bool dropped = WaitFor([&] { return !client.PeerConnected(); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.what;
        ASSERT_TRUE(dropped) << c.what;
    }
}

// A user data folder on a disk that is away (a link that leads nowhere), then
// one whose "tessin" is a file: the client tries to listen again every
// 100 ms, and the terminal hears each cause once, not at every try; once the
// folder is usable the client listens.
TEST_F(TessinLinkTest, EachCauseThatKeepsTheClientFromListeningIsSaidOnce) {
    const QString disk = folder_.filePath(QStringLiteral("disk"));
    const QString data = folder_.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QFile::link(disk, data));
    setenv("KORVATH_USER_DATA", data.toLocal8Bit().constData(), 1);
    const std::string tessin = (data + QStringLiteral("/tessin")).toStdString();
    testing::internal::CaptureStderr();
    TessinEndpoint client;
    client.Start(nullptr);
    const bool triedAway = WaitFor([&] { return client.ListenTries() >= 10; });

    // The disk comes back with a file at "tessin" already on it: made in
    // place, the client's next try could take the empty folder first.
    const QString staged = folder_.filePath(QStringLiteral("staged"));
    ASSERT_TRUE(QDir().mkpath(staged));
    QFile file(staged + QStringLiteral("/tessin"));
    const bool made = file.open(QIODevice::WriteOnly) && QDir().rename(staged, disk);
    file.close();
    const int tries = client.ListenTries();
    const bool triedFile = WaitFor([&] { return client.ListenTries() >= tries + 10; });

    const bool removed = QFile::remove(disk + QStringLiteral("/tessin"));
    const bool listens = WaitFor([&] { return QFileInfo::exists(disk + QStringLiteral("/tessin/link")); });
    client.Stop();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string waited = "waited " + std::to_string(WaitSeconds()) + " s for ";
    ASSERT_TRUE(triedAway) << waited << "ten tries to listen in a folder that is away";
    ASSERT_TRUE(made) << "could not bring the disk back with a file at \"tessin\"";
    ASSERT_TRUE(triedFile) << waited << "ten tries to listen where \"tessin\" is a file";
    ASSERT_TRUE(removed && listens) << waited << "the client to listen";
    EXPECT_EQ(said, "Tessin (client): \"" + tessin + "\" cannot be made: No such file or directory\n"
                    "Tessin (client): \"" + tessin + "\" is a file of this account's, not a folder\n");
}

// The library as the client loads it: by its absolute path in the program
// folder, role 0, a callback per message, reads into a 256-byte buffer.
TEST_F(TessinLinkTest, TheLibraryCarriesMessagesBothWays) {
    const QString path = QDir(QString::fromLocal8Bit(qgetenv("KORVATH_PROGRAM_DIR"))).filePath(QStringLiteral("libTessin.so"));
    void* library = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* setProType = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(library, "Tessin_SetProType"));
    auto* create = reinterpret_cast<int32_t (*)(int32_t (*)())>(dlsym(library, "Tessin_CreateMsgProThread"));
    auto* writeData = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t, const char*, int32_t)>(
        dlsym(library, "Tessin_WriteData"));
    auto* readData = reinterpret_cast<int32_t (*)(TessinMsgHead*, char*, int32_t)>(dlsym(library, "Tessin_ReadData"));
    auto* clear = reinterpret_cast<int32_t (*)()>(dlsym(library, "Tessin_ClearWriteBuf"));
    ASSERT_TRUE(setProType && create && writeData && readData && clear);
    EXPECT_EQ(dlsym(library, "TessinEndpoint"), nullptr);

    static std::atomic<int> arrived = 0;
    setProType(0);
    create([]() -> int32_t {
        ++arrived;
        return 0;
    });
    writeData(9, 0, 0, "cleared", 0);
    clear();
    writeData(6, 1, 0, nullptr, 0);

    TessinEndpoint module;
    module.SetRole(TessinEndpoint::kModule);
    module.Start(nullptr);
    TessinFrame frame;
    ASSERT_TRUE(WaitFor([&] { return module.Read(frame); }));
    EXPECT_EQ(frame.type, 6);
    EXPECT_EQ(frame.a, 1);
    EXPECT_EQ(frame.text, "");

    module.Write(7, 1, 0, " leave ");
    ASSERT_TRUE(WaitFor([&] { return arrived.load() == 1; }));
    TessinMsgHead head{};
    char text[256];
    std::memset(text, 'z', sizeof(text));
    ASSERT_EQ(readData(&head, text, 0), 1);
    EXPECT_EQ(head.type, 7);
    EXPECT_EQ(head.value, 1);
    EXPECT_STREQ(text, " leave ");
    EXPECT_EQ(readData(&head, text, 0), 0);
}

}  // namespace
}  // namespace platform::tessin
