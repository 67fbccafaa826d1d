#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// What the client calls of the launch library libBrevane.so.
class LaunchLibraryApi {
public:
    virtual ~LaunchLibraryApi() = default;
    // Starts `program` with `args` and the game module `module`; the library's
    // answer (a process id above 0), or -1 with LastError when the library
    // or its function is missing.
    virtual int32_t ShellProcessWithDll(const QString& module, const QString& program, const QString& args) = 0;
    virtual QString LastError() const = 0;
};

// The binding of "libBrevane.so" in the program folder, loaded by its
// absolute path at the first call.
class BrevaneLibrary final : public LaunchLibraryApi {
public:
    static QString FileName() { return QStringLiteral("libBrevane.so"); }

    BrevaneLibrary() = default;
    BrevaneLibrary(const BrevaneLibrary&) = delete;
    BrevaneLibrary& operator=(const BrevaneLibrary&) = delete;

    int32_t ShellProcessWithDll(const QString& module, const QString& program, const QString& args) override;
    QString LastError() const override { return lastError_; }

private:
    void* handle_ = nullptr;
    QString lastError_;
};

// The process's one binding.
BrevaneLibrary& Brevane();

}  // namespace korvath
