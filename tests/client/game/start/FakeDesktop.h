/*
 * Replaces the platform's window service and process list with data a test fills in. The
 * constructor installs the object and the destructor uninstalls it, so it has to live as long as
 * the code under test uses either.
 */
#pragma once

#include "platform/process/ProcessList.h"
#include "platform/window/WindowService.h"

#include <map>
#include <utility>
#include <vector>

namespace korvath::test {

// Processes and windows made up by a test, installed for its duration.
class FakeDesktop final : public platform::WindowService {
public:
    FakeDesktop() {
        platform::SetWindowService(this);
        // The list is read at each call, so a test may change processes after construction.
        platform::SetProcessLister([this] { return processes; });
    }
    ~FakeDesktop() override {
        platform::SetWindowService(nullptr);
        platform::SetProcessLister(nullptr);
    }

    struct Window {
        QString title;
        int32_t pid = 0;
    };

    platform::WindowId FindTopLevelWindow(const QString& title) override {
        // The map is ordered by id, so of two windows with the same title the lower id wins. 0
        // means no match.
        for (const auto& [id, window] : windows) {
            if (window.title == title) return id;
        }
        return 0;
    }
    int32_t WindowProcessId(platform::WindowId id) override {
        const auto found = windows.find(id);
        return found == windows.end() ? 0 : found->second.pid;
    }
    platform::WindowId ForegroundWindow() override { return foreground; }
    // Commands are only recorded, in order; windows and foreground stay as the test set them.
    void SendCommand(platform::WindowId id, platform::WindowCommand command) override { commands.emplace_back(id, command); }

    std::vector<platform::ProcessEntry> processes;
    std::map<platform::WindowId, Window> windows;
    platform::WindowId foreground = 0;
    std::vector<std::pair<platform::WindowId, platform::WindowCommand>> commands;
};

}  // namespace korvath::test
