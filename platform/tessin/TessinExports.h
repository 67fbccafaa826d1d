#pragma once

#include <cstdint>

// The functions of libTessin.so, the game link between the client and the
// game module inside War3. The client takes role 0 and listens on a Unix
// socket in a private per-user folder; the module takes role 1 and connects.
// Texts are zero-terminated bytes. Plain C exports looked up by name.
extern "C" {

// What the client reads: the type and the value a of a module's message.
struct TessinMsgHead {
    int32_t type;
    int32_t value;
};

// What the module reads: the type and both values of a client's message.
struct TessinModuleHead {
    int32_t type;
    int32_t a;
    int32_t b;
};

// 0 client, 1 game module; taken before the link starts, ignored after. 0.
int32_t Tessin_SetProType(int32_t proType);

// Starts the link and calls `callback`, on the library's own thread, once for
// every message that arrives. 0.
int32_t Tessin_CreateMsgProThread(int32_t (*callback)());

// Queues one message for the peer and returns at once; it waits while no peer
// is connected. A module's text is cut to 255 bytes, a client's to 4096. 0.
int32_t Tessin_WriteData(int32_t type, int32_t a, int32_t b, const char* text, int32_t reserved);

// The client's read: one waiting message into `head` and `text` (256 bytes,
// zero-terminated); 1 when one was taken, 0 when none waits.
int32_t Tessin_ReadData(TessinMsgHead* head, char* text, int32_t reserved);

// The module's read: one waiting message into `head` and `text` (`capacity`
// bytes, zero-terminated, at most 4097 used); 1 when one was taken, else 0.
int32_t Tessin_ReadModuleData(TessinModuleHead* head, char* text, int32_t capacity);

// Drops the messages not yet handed to the peer. 0.
int32_t Tessin_ClearWriteBuf();
}
