#pragma once

#include "launch/core/UpdaterShell.h"

namespace fuzz {

// An updater window that shows nothing, so a run depends on its input alone.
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

}  // namespace fuzz
