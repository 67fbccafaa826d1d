#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// What the private chat routing uses of a chat window (frmChat). ChatForms
// keeps the windows as objects; a window that is one of these is reached
// through this interface.
class ChatFormApi {
public:
    virtual ~ChatFormApi() = default;
    // Tag: the correspondent's nickname.
    virtual QString Tag() const = 0;
    // Appends text to RichTextBoxChat at its end in a colour (0x00BBGGRR).
    virtual void AppendChat(const QString& text, uint32_t colour) = 0;
    // The server answered the user's lines: the input box RichTextBoxSpeak
    // lets go of the lines that went out and keeps what was typed behind them.
    virtual void ClearSpeak() = 0;
    virtual bool IsVisible() const = 0;
    // Shows the window; a shown window stays as it is.
    virtual void Display() = 0;
};

// The chat window at `index` of ChatForms, none outside 1 … ChatFormCount.
ChatFormApi* ChatFormAt(int16_t index);

}  // namespace korvath
