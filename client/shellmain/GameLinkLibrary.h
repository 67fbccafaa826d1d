#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvath {

// The callback the game-link library calls, on its own thread, once for
// every message that arrives from the game module.
using TessinMsgCallback = int32_t (*)();

// The head of a message from the game module.
struct TessinMsgHead {
    int32_t type = 0;
    int32_t value = 0;
};

// What the client calls of the game-link library libTessin.so.
class GameLinkLibraryApi {
public:
    static constexpr int32_t kUnavailable = -1;

    virtual ~GameLinkLibraryApi() = default;
    // kUnavailable, with LastError, when the library or the function is missing.
    virtual int32_t Tessin_SetProType(int32_t proType) = 0;
    virtual int32_t Tessin_CreateMsgProThread(TessinMsgCallback callback) = 0;
    // Hands one message to the game module; `text` goes as ANSI text.
    virtual int32_t Tessin_WriteData(int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t c) = 0;
    // Drops the messages the game module has not taken yet.
    virtual int32_t Tessin_ClearWriteBuf() { return kUnavailable; }
    // Takes one message of the game module: above 0 with `head` and `text`
    // (the bytes before the first zero of the 256-byte buffer) filled.
    virtual int32_t Tessin_ReadData(TessinMsgHead& head, QByteArray& text) {
        (void)head;
        (void)text;
        return kUnavailable;
    }
    virtual QString LastError() const = 0;
};

// The binding of "libTessin.so" in the program folder, loaded by its
// absolute path at the first call and kept loaded, since its thread calls
// back into the client until the process ends.
class TessinLibrary final : public GameLinkLibraryApi {
public:
    static QString FileName() { return QStringLiteral("libTessin.so"); }

    TessinLibrary() = default;
    TessinLibrary(const TessinLibrary&) = delete;
    TessinLibrary& operator=(const TessinLibrary&) = delete;

    int32_t Tessin_SetProType(int32_t proType) override;
    int32_t Tessin_CreateMsgProThread(TessinMsgCallback callback) override;
    int32_t Tessin_WriteData(int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t c) override;
    int32_t Tessin_ClearWriteBuf() override;
    int32_t Tessin_ReadData(TessinMsgHead& head, QByteArray& text) override;
    QString LastError() const override { return lastError_; }

    // Unloads the library, which stops and joins its thread; the next call
    // loads it again from the program folder. Only once nothing of the
    // client is left for the thread to call back into (a test's end).
    void Unload();

private:
    void* Function(const char* name);

    void* handle_ = nullptr;
    QString lastError_;
};

// The process's one binding.
TessinLibrary& Tessin();

}  // namespace korvath
