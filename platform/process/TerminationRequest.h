#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

// Turns the system's polite requests to end (SIGTERM, SIGINT, SIGHUP) into a
// call on the event loop's thread, so that the program ends through its own
// end point. The first request is caught; the signals then have their
// default action again, so that a second one ends a program whose own end
// hangs. One object at a time per process; its end puts the former actions back.
class TerminationRequest final : public QObject {
    Q_OBJECT

public:
    explicit TerminationRequest(std::function<void()> onRequest, QObject* parent = nullptr);
    ~TerminationRequest() override;

    TerminationRequest(const TerminationRequest&) = delete;
    TerminationRequest& operator=(const TerminationRequest&) = delete;

private:
    void Arrived();

    std::function<void()> onRequest_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
