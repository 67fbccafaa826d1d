#pragma once

#include "launch/core/UpdaterShell.h"

namespace testkit {

// An updater window that shows nothing: a fuzzer's run depends on its input
// alone, and a benchmark times the updater's work alone.
class SilentShell final : public launcher::UpdaterShell {
public:
    void SetStatus(const QString&) override {}
    void SetCaption(const QString&) override {}
    void ShowMessage(const QString&, Icon, const QString&) override {}
    void MakeVisible() override {}
    void ShowDownloadLink() override {}
    void ShowProgress(const QString&, double) override {}
    void SetFixedStatus(const QString&) override {}
    void EndProgram() override {}
};

}  // namespace testkit
