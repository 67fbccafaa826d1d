#include "client/shellmain/GameLinkLibrary.h"

#include "client/shellmain/LibrarySymbol.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace korvath {

void* TessinLibrary::Function(const char* name) {
    if (!handle_) {
        const QString path = platform::ProgramFolder() + QLatin1Char('/') + FileName();
        if (!QFileInfo(path).isFile()) {
            lastError_ = QStringLiteral("%1: \"%2\" is not in the program folder").arg(QLatin1String(name), path);
            return nullptr;
        }
        handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            lastError_ = QStringLiteral("%1: \"%2\" cannot be loaded: %3")
                             .arg(QLatin1String(name), path, QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
    }
    return LibrarySymbol(handle_, name, FileName(), lastError_);
}

int32_t TessinLibrary::Tessin_SetProType(int32_t proType) {
    auto* call = reinterpret_cast<int32_t (*)(int32_t)>(Function("Tessin_SetProType"));
    return call ? call(proType) : kUnavailable;
}

int32_t TessinLibrary::Tessin_CreateMsgProThread(TessinMsgCallback callback) {
    auto* call = reinterpret_cast<int32_t (*)(TessinMsgCallback)>(Function("Tessin_CreateMsgProThread"));
    return call ? call(callback) : kUnavailable;
}

int32_t TessinLibrary::Tessin_WriteData(int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t c) {
    using WriteData = int32_t (*)(int32_t, int32_t, int32_t, const char*, int32_t);
    auto* call = reinterpret_cast<WriteData>(Function("Tessin_WriteData"));
    return call ? call(type, a, b, text.constData(), c) : kUnavailable;
}

int32_t TessinLibrary::Tessin_ClearWriteBuf() {
    auto* call = reinterpret_cast<int32_t (*)()>(Function("Tessin_ClearWriteBuf"));
    return call ? call() : kUnavailable;
}

int32_t TessinLibrary::Tessin_ReadData(TessinMsgHead& head, QByteArray& text) {
    using ReadData = int32_t (*)(TessinMsgHead*, char*, int32_t);
    auto* call = reinterpret_cast<ReadData>(Function("Tessin_ReadData"));
    if (!call) return kUnavailable;
    char buffer[256] = {};
    const int32_t result = call(&head, buffer, 0);
    if (result > 0) text = QByteArray(buffer, static_cast<qsizetype>(qstrnlen(buffer, sizeof(buffer))));
    return result;
}

void TessinLibrary::Unload() {
    if (!handle_) return;
    dlclose(handle_);
    handle_ = nullptr;
}

TessinLibrary& Tessin() {
    static TessinLibrary library;
    return library;
}

}  // namespace korvath
