#pragma once

#include "client/net/FieldTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvath {

struct MsgInfo;

// Byte length of a text in the ANSI code page (GBK): 2 for a double-byte
// character, 1 for every other one (a character the code page lacks goes out
// as "?").
int AnsiByteLen(const QString& text);

// Appends blanks to `text` until its AnsiByteLen reaches `width`.
QString& PadToWidth(QString& text, int width);

// Encodes the fields of `msg` (joined by the zero character) by a send table
// into `body` and sets info.size to the body length + 19. Every step that
// fails writes one "qbNet.txt" line and encoding goes on, so the message
// keeps its table's length. An empty table does nothing.
void EncodeMsg(const FieldTable& table, MsgInfo& info, const QString& msg, QByteArray& body);
void EncodeMsg(const QString& table, MsgInfo& info, const QString& msg, QByteArray& body);

// Decodes `body` (the received body followed by one zero byte) by a receive
// table into one text per pair. Stops at the first field that reaches past the
// array, writes one "qbNet.txt" line and returns false. An empty table
// returns false at once.
bool DecodeMsg(const FieldTable& table, const MsgInfo& info, const QByteArray& body, QStringList& fields);
bool DecodeMsg(const QString& table, const MsgInfo& info, const QByteArray& body, QStringList& fields);

// The server's side of a receive table, for the stand-in platform: the body
// laid out by the table's pairs with its length taken from the fields, and
// addresses (kind 16) written in wire order, which the client never sends.
QByteArray EncodeServerBody(const QString& receiveTable, MsgInfo& info, const QString& msg);

}  // namespace korvath
