#pragma once

#include "../NetTestSupport.h"
#include "client/net/MessageCatalog.h"
#include "client/net/NetState.h"
#include "client/support/ErrorLog.h"
#include "platform/net/FakeSocketControl.h"

#include <QStringList>
#include <memory>

namespace nettest {

// A fresh transport state with the whole catalogue, and the lines the
// program's log sink receives.
class SenderTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        korvath::Net() = {};
        korvath::RegisterMessageTables(korvath::Net().tables);
        korvath::SetLogSink([this](const QString& line) { logLines_.append(line); });
    }
    void TearDown() override {
        korvath::SetLogSink(nullptr);
        korvath::Net() = {};
        ProgramFolderTest::TearDown();
    }

    // Makes GameNet a link on a fake socket that is connected; the socket
    // keeps every frame sent.
    platform::FakeSocketControl* ConnectFakeGameNet() {
        platform::FakeSocketControl* socket = nullptr;
        auto& net = korvath::Net();
        net.GameNet = std::make_shared<korvath::NW_clsNetWork>(net.tables, [&socket](int protocol) {
            auto fake = std::make_unique<platform::FakeSocketControl>(protocol);
            socket = fake.get();
            return fake;
        });
        net.GameNet->Connect(QStringLiteral("127.0.0.1"), 8888);
        socket->SetState(platform::FakeSocketControl::kConnected);
        return socket;
    }

    QStringList logLines_;
};

}  // namespace nettest
