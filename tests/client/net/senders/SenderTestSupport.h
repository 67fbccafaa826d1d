#pragma once

#include "../NetTestSupport.h"
#include "client/net/MessageCatalog.h"
#include "client/net/NetState.h"
#include "client/support/ErrorLog.h"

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

    QStringList logLines_;
};

}  // namespace nettest
