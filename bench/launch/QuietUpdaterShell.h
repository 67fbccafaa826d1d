#pragma once

#include "launch/core/UpdaterShell.h"

namespace launchbench {

// An updater window that shows nothing: the benchmarks time the updater's
// work alone.
class QuietUpdaterShell final : public launcher::UpdaterShell {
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

}  // namespace launchbench
