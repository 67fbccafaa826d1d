#include "client/game/start/LaunchLibrary.h"

#include "client/shellmain/LibrarySymbol.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace korvath {

int32_t BrevaneLibrary::ShellProcessWithDll(const QString& module, const QString& program, const QString& args) {
    if (!handle_) {
        const QString path = platform::ProgramFolder() + QLatin1Char('/') + FileName();
        if (!QFileInfo(path).isFile()) {
            lastError_ = QStringLiteral("ShellProcessWithDll: \"%1\" is not in the program folder").arg(path);
            return -1;
        }
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            lastError_ = QStringLiteral("ShellProcessWithDll: \"%1\" cannot be loaded: %2")
                             .arg(path, QString::fromLocal8Bit(dlerror()));
            return -1;
        }
    }
    using Shell = int32_t (*)(const char*, const char*, const char*);
    auto* call = reinterpret_cast<Shell>(LibrarySymbol(handle_, "ShellProcessWithDll", FileName(), lastError_));
    if (!call) return -1;
    // The library takes UTF-8, the file names as they are on disk.
    return call(module.toUtf8().constData(), program.toUtf8().constData(), args.toUtf8().constData());
}

BrevaneLibrary& Brevane() {
    static BrevaneLibrary library;
    return library;
}

}  // namespace korvath
