#pragma once

#include "platform/paths/WholeFile.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test {

// A save of `target` by another process, stopped between writing its bytes
// and its rename until Finish(): a child process opens and writes the save,
// tells over a pipe that it did, and commits when told over another pipe.
class SaveInOtherProcess {
public:
    SaveInOtherProcess(const QString& target, const QByteArray& bytes) {
        int written[2];
        int go[2];
        if (pipe(written) != 0 || pipe(go) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        child_ = fork();
        if (child_ < 0) {
            ADD_FAILURE() << "no child process";
            return;
        }
        if (child_ == 0) {
            close(written[0]);
            close(go[1]);
            WholeFile file(target);
            const char state = file.Open() && file.Write(bytes) ? 'w' : 'x';
            char sign = 0;
            if (write(written[1], &state, 1) != 1 || state != 'w' || read(go[0], &sign, 1) != 1) _exit(2);
            _exit(file.Commit() ? 0 : 1);
        }
        close(written[1]);
        close(go[0]);
        go_ = go[1];
        char state = 0;
        writing_ = read(written[0], &state, 1) == 1 && state == 'w';
        EXPECT_TRUE(writing_) << "the other process could not begin its save";
        close(written[0]);
    }
    ~SaveInOtherProcess() {
        if (child_ > 0) Finish();
    }
    SaveInOtherProcess(const SaveInOtherProcess&) = delete;
    SaveInOtherProcess& operator=(const SaveInOtherProcess&) = delete;

    // Lets the save go on to its rename; true when it replaced the file.
    bool Finish() {
        const char sign = 'g';
        if (writing_) {
            EXPECT_EQ(write(go_, &sign, 1), 1);
        }
        close(go_);
        int status = 0;
        const bool ended = waitpid(child_, &status, 0) == child_;
        child_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t child_ = -1;
    int go_ = -1;
    bool writing_ = false;
};

}  // namespace platform::test
