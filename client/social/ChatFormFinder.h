#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// Makes the private chat window for a nickname; the chat windows install it.
using ChatFormCreator = std::function<QObject*(const QString& nickName)>;
void SetChatFormCreator(ChatFormCreator creator);

// The 1-based position in ChatForms of the chat window with `nickName`. When
// there is none a window is made and appended; without a maker nothing is
// made, the miss is logged and the answer is 0; so also past 32767 windows.
int16_t FindChatForm(const QString& nickName);

// frmChat.Display of the window at `index`; an index outside 1 … ChatFormCount is logged.
void DisplayChatForm(int16_t index);

}  // namespace korvath
