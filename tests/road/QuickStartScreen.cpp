#include "QuickStartScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QtEndian>

namespace korvath::road {
namespace {

constexpr int kReadMs = 10000;
constexpr QRgb kSeeThrough = 0xFFFFFF;

QByteArray U16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray U32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

}  // namespace

bool QuickStartScreen::Connect(quint16 port, int withinMs) {
    const QDeadlineTimer deadline(withinMs);
    do {
        socket_.abort();
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (socket_.waitForConnected(1000)) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    } while (!deadline.hasExpired());
    if (socket_.state() != QAbstractSocket::ConnectedState) return false;

    // Protocol 3.3: the server names its version, no authentication, then
    // the screen's size after the client's "shared" flag.
    char version[12];
    if (!Read(version, 12)) return false;
    socket_.write("RFB 003.003\n", 12);
    char security[4];
    if (!Read(security, 4) || qFromBigEndian<quint32>(security) != 1) return false;
    socket_.write("\1", 1);
    char init[24];
    if (!Read(init, 24)) return false;
    size_ = QSize(qFromBigEndian<quint16>(init), qFromBigEndian<quint16>(init + 2));
    QByteArray name(static_cast<int>(qFromBigEndian<quint32>(init + 20)), '\0');
    if (!Read(name.data(), name.size())) return false;

    // 32-bit pixels as QImage::Format_RGB32 holds them, in raw rectangles.
    QByteArray format("\0\0\0\0", 4);
    format += QByteArray("\x20\x18\0\1", 4) + U16(255) + U16(255) + U16(255) + QByteArray("\x10\x08\0\0\0\0", 6);
    socket_.write(format);
    socket_.write(QByteArray("\2\0", 2) + U16(1) + U32(0));
    return socket_.waitForBytesWritten(kReadMs);
}

bool QuickStartScreen::Read(char* data, qint64 size) {
    qint64 got = 0;
    while (got < size) {
        if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(kReadMs)) return false;
        got += socket_.read(data + got, size - got);
    }
    return true;
}

QImage QuickStartScreen::Picture() {
    if (socket_.state() != QAbstractSocket::ConnectedState) return QImage();
    socket_.write(QByteArray("\3\0", 2) + U16(0) + U16(0) + U16(static_cast<quint16>(size_.width())) +
                  U16(static_cast<quint16>(size_.height())));
    QImage screen(size_, QImage::Format_RGB32);
    screen.fill(Qt::black);
    char head[4];
    // Other messages than a screen update (a bell) carry nothing here.
    do {
        if (!Read(head, 1)) return QImage();
    } while (head[0] != 0);
    if (!Read(head + 1, 3)) return QImage();
    for (int r = qFromBigEndian<quint16>(head + 2); r > 0; --r) {
        char rect[12];
        if (!Read(rect, 12)) return QImage();
        const QRect area(qFromBigEndian<quint16>(rect), qFromBigEndian<quint16>(rect + 2),
                         qFromBigEndian<quint16>(rect + 4), qFromBigEndian<quint16>(rect + 6));
        if (qFromBigEndian<qint32>(rect + 8) != 0 || !screen.rect().contains(area)) return QImage();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (!Read(reinterpret_cast<char*>(screen.scanLine(y)) + area.left() * 4, area.width() * 4)) return QImage();
        }
    }
    return screen;
}

std::optional<QPoint> QuickStartScreen::Find(const QImage& screen, const QImage& picture) {
    const QImage shown = screen.convertToFormat(QImage::Format_RGB32);
    const QImage look = picture.convertToFormat(QImage::Format_RGB32);
    // The first pixel that is not see-through anchors the search.
    QPoint anchor(-1, -1);
    for (int y = 0; y < look.height() && anchor.x() < 0; ++y)
        for (int x = 0; x < look.width() && anchor.x() < 0; ++x)
            if ((look.pixel(x, y) & 0xFFFFFF) != kSeeThrough) anchor = QPoint(x, y);
    if (anchor.x() < 0) return std::nullopt;
    const QRgb first = look.pixel(anchor) & 0xFFFFFF;
    for (int top = 0; top + look.height() <= shown.height(); ++top) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(top + anchor.y()));
        for (int left = 0; left + look.width() <= shown.width(); ++left) {
            if ((row[left + anchor.x()] & 0xFFFFFF) != first) continue;
            bool same = true;
            for (int y = 0; y < look.height() && same; ++y) {
                const auto* want = reinterpret_cast<const QRgb*>(look.constScanLine(y));
                const auto* have = reinterpret_cast<const QRgb*>(shown.constScanLine(top + y)) + left;
                for (int x = 0; x < look.width() && same; ++x)
                    same = (want[x] & 0xFFFFFF) == kSeeThrough || (want[x] & 0xFFFFFF) == (have[x] & 0xFFFFFF);
            }
            if (same) return QPoint(left, top);
        }
    }
    return std::nullopt;
}

std::optional<QPoint> QuickStartScreen::WaitFor(const QImage& picture, int withinMs) {
    const QDeadlineTimer deadline(withinMs);
    while (!deadline.hasExpired()) {
        const QImage screen = Picture();
        if (screen.isNull()) return std::nullopt;
        if (const auto at = Find(screen, picture)) return *at + QPoint(picture.width() / 2, picture.height() / 2);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    }
    return std::nullopt;
}

void QuickStartScreen::Pointer(QPoint at, quint8 buttons) {
    socket_.write(QByteArray(1, '\5') + QByteArray(1, static_cast<char>(buttons)) + U16(static_cast<quint16>(at.x())) +
                  U16(static_cast<quint16>(at.y())));
    socket_.waitForBytesWritten(kReadMs);
}

void QuickStartScreen::Click(QPoint at) {
    Pointer(at, 0);
    Pointer(at, 1);
    Pointer(at, 0);
}

void QuickStartScreen::Key(quint32 keysym) {
    for (const char down : {'\1', '\0'}) {
        socket_.write(QByteArray(1, '\4') + QByteArray(1, down) + QByteArray(2, '\0') + U32(keysym));
    }
    socket_.waitForBytesWritten(kReadMs);
}

void QuickStartScreen::Type(const QString& text) {
    for (const QChar c : text) Key(c.unicode());
}

}  // namespace korvath::road
