#include "platform/tessin/TessinExports.h"

#include "platform/tessin/TessinEndpoint.h"

#include <algorithm>
#include <cstring>

namespace {

using platform::tessin::TessinEndpoint;
using platform::tessin::TessinFrame;

TessinEndpoint& Endpoint() {
    static TessinEndpoint endpoint;
    return endpoint;
}

TessinEndpoint& Started() {
    TessinEndpoint& endpoint = Endpoint();
    endpoint.Start(nullptr);
    return endpoint;
}

void CopyText(const std::string& text, char* out, size_t capacity) {
    const size_t count = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t Tessin_SetProType(int32_t proType) {
    Endpoint().SetRole(proType == 1 ? TessinEndpoint::kModule : TessinEndpoint::kClient);
    return 0;
}

__attribute__((visibility("default"))) int32_t Tessin_CreateMsgProThread(int32_t (*callback)()) {
    Endpoint().Start(callback);
    return 0;
}

__attribute__((visibility("default"))) int32_t Tessin_WriteData(int32_t type, int32_t a, int32_t b, const char* text,
                                                                int32_t) {
    Started().Write(type, a, b, text ? std::string(text) : std::string());
    return 0;
}

__attribute__((visibility("default"))) int32_t Tessin_ReadData(TessinMsgHead* head, char* text, int32_t) {
    TessinFrame frame;
    if (!head || !text || !Started().Read(frame)) return 0;
    head->type = frame.type;
    head->value = frame.a;
    CopyText(frame.text, text, TessinEndpoint::kMaxToClient + 1);
    return 1;
}

__attribute__((visibility("default"))) int32_t Tessin_ReadModuleData(TessinModuleHead* head, char* text,
                                                                     int32_t capacity) {
    TessinFrame frame;
    if (!head || !text || capacity < 1 || !Started().Read(frame)) return 0;
    head->type = frame.type;
    head->a = frame.a;
    head->b = frame.b;
    CopyText(frame.text, text, static_cast<size_t>(capacity));
    return 1;
}

__attribute__((visibility("default"))) int32_t Tessin_ClearWriteBuf() {
    Started().ClearWrites();
    return 0;
}
}
