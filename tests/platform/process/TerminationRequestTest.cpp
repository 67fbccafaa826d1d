#include "platform/process/TerminationRequest.h"
#include "testkit/common/TestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace platform {
namespace {

QCoreApplication& App() { return testkit::TestApplication(); }

void (*CurrentHandler(int signal))(int) {
    struct sigaction now{};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// A polite request to end arrives as one call on the event loop's thread;
// a second request would take the signal's default action, and the end of
// the object puts the former action back.
TEST(TerminationRequestTest, TheFirstRequestIsACallTheSecondTheDefaultAction) {
    App();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto former = CurrentHandler(signal);
        {
            int calls = 0;
            TerminationRequest request([&] { ++calls; });
            EXPECT_NE(CurrentHandler(signal), SIG_DFL);
            ASSERT_EQ(std::raise(signal), 0);
            EXPECT_EQ(calls, 0) << "not inside the handler";
            QElapsedTimer waited;
            waited.start();
            while (calls == 0 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(CurrentHandler(signal), SIG_DFL);
        }
        EXPECT_EQ(CurrentHandler(signal), former);
    }
}

}  // namespace
}  // namespace platform
