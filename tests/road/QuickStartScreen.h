#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTcpSocket>

#include <optional>

namespace korvath::road {

// The screen of a program run on Qt's VNC platform, as a VNC viewer sees and
// drives it: the picture of the whole screen, the mouse and the keyboard. The
// program's windows are found on the picture by the skin pictures they show,
// as a user finds a button by its look.
class QuickStartScreen {
public:
    // Connects to the program's VNC server on 127.0.0.1:`port`, trying for up
    // to `withinMs` while the program starts.
    bool Connect(quint16 port, int withinMs);

    // The whole screen as it is now; a null picture when the program is gone.
    QImage Picture();

    // Where `picture` shows on the screen (its top-left corner), its white
    // pixels (the skin's see-through colour) matching anything; nothing when
    // it does not show.
    static std::optional<QPoint> Find(const QImage& screen, const QImage& picture);
    // Waits up to `withinMs` for `picture` to show; answers its centre.
    std::optional<QPoint> WaitFor(const QImage& picture, int withinMs);

    // A left click at `at`.
    void Click(QPoint at);
    // Types `text` (Latin-1 letters and digits) and named keys.
    void Type(const QString& text);
    void Tab() { Key(0xff09); }
    void Enter() { Key(0xff0d); }

private:
    bool Read(char* data, qint64 size);
    void Key(quint32 keysym);
    void Pointer(QPoint at, quint8 buttons);

    QTcpSocket socket_;
    QSize size_;
};

}  // namespace korvath::road
