// Paints the smileys into the program folder: the picker's animated
// "skin\face\1.gif" ... "39.gif" and the chat's face files "Smileys\1.face"
// ... "79.face", each a rich text holding one PNG picture group.
#include "FacePainter.h"
#include "GifWriter.h"
#include "SkinQuantizer.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <cstdio>

namespace {

constexpr int kPickerFaces = 39;
constexpr int kChatFaces = 79;
constexpr int kSide = 24;
constexpr int kFrameDelay = 20;  // hundredths of a second

bool Write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray AnimatedGif(int n) {
    const QList<QImage> frames = FaceFrames(n, kSide);
    const IndexedFrames indexed = QuantizeFrames(frames);
    GifWriterImage gif;
    gif.width = kSide;
    gif.height = kSide;
    gif.loops = 0;
    gif.globalColours = indexed.colours;
    for (const std::vector<uint8_t>& indices : indexed.indices) {
        GifWriterFrame frame;
        frame.width = kSide;
        frame.height = kSide;
        frame.indices = indices;
        frame.delay = kFrameDelay;
        frame.disposal = 1;
        gif.frames.push_back(std::move(frame));
    }
    const std::vector<uint8_t> bytes = WriteGif(gif);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The rich text of a face file: one picture group of the PNG in hex, then
// the paragraph end the chat view takes away.
QByteArray FaceFile(int n) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PaintFace(n, kSide, 0).convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\pict\\pngblip\\picw" + QByteArray::number(kSide) + "\\pich" +
                     QByteArray::number(kSide) + "\\picwgoal" + QByteArray::number(kSide * 15) + "\\pichgoal" +
                     QByteArray::number(kSide * 15) + "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 64) rtf += hex.mid(i, 64) + "\r\n";
    return rtf + "}\\par }\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <skin folder> <smileys folder>\n", argv[0]);
        return 2;
    }
    const QDir skin(QString::fromLocal8Bit(argv[1]));
    const QDir smileys(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(skin.filePath(QStringLiteral("face"))) || !QDir().mkpath(smileys.path())) return 1;
    for (int n = 1; n <= kPickerFaces; ++n) {
        if (!Write(skin.filePath(QStringLiteral("face/%1.gif").arg(n)), AnimatedGif(n))) return 1;
    }
    for (int n = 1; n <= kChatFaces; ++n) {
        if (!Write(smileys.filePath(QStringLiteral("%1.face").arg(n)), FaceFile(n))) return 1;
    }
    return 0;
}
