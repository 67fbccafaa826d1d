// Paints the default skin: reads the picture list and writes every picture
// into the given skin folder; the words and input wells of the placement list
// are painted onto the window backgrounds they name.
// Usage: korvath_skin_generator <list> <skin folder> [<placement list>]

#include "GifWriter.h"
#include "SkinPainter.h"
#include "SkinQuantizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

// Stops at the first bad line and reports its number, counted over blank lines and comments too.
// Entries read before it stay in `pictures`, so the caller must go by the result.
bool ReadList(const QString& file, QList<SkinPicture>& pictures, QString& error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read \"%1\": %2").arg(file, in.errorString());
        return false;
    }
    QTextStream text(&in);
    int line = 0;
    while (!text.atEnd()) {
        const QString raw = text.readLine().trimmed();
        ++line;
        if (raw.isEmpty() || raw.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = raw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Both flags start false and are set only when there are six fields, so the one test below
        // catches a wrong field count as well as a bad number. Zero or negative sizes pass here
        // and are turned down by PaintSkinFrames.
        bool widthOk = false, heightOk = false;
        SkinPicture picture;
        if (fields.size() == 6) {
            picture = {fields[0], fields[1].toInt(&widthOk), fields[2].toInt(&heightOk), fields[3], fields[4],
                       fields[5] == QLatin1String("-") ? QString() : fields[5]};
        }
        // Any ".." is refused, even inside a name such as "a..b.gif", so that a list entry cannot
        // step up out of the skin folder.
        if (!widthOk || !heightOk || picture.path.contains(QLatin1String(".."))) {
            error = QStringLiteral("\"%1\" line %2: expected path, width, height, style, tone and label").arg(file).arg(line);
            return false;
        }
        pictures << picture;
    }
    return true;
}

// Lines of "path kind x y width height pixel-size text...", "#" comments.
bool ReadPlacements(const QString& file, QList<SkinPlacement>& placements, QString& error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read \"%1\": %2").arg(file, in.errorString());
        return false;
    }
    QTextStream text(&in);
    int line = 0;
    while (!text.atEnd()) {
        const QString raw = text.readLine().trimmed();
        ++line;
        if (raw.isEmpty() || raw.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = raw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The count is checked first because the loop reads fields 2 to 6; the loop ends at the
        // first field that is not a number. A well needs an eighth field too, for which "-" will
        // do.
        bool ok = fields.size() >= 8;
        int numbers[5] = {};
        for (int i = 0; ok && i < 5; ++i) numbers[i] = fields[i + 2].toInt(&ok);
        if (!ok) {
            error = QStringLiteral("\"%1\" line %2: expected path, kind, x, y, width, height, size and text").arg(file).arg(line);
            return false;
        }
        // The text is the rest of the line, with runs of blanks joined into one. "a.bmp word 10 20
        // 60 18 12 User name" gives the rectangle 10, 20, 60 x 18, size 12 and the text "User
        // name".
        const QString words = fields.mid(7).join(QLatin1Char(' '));
        placements << SkinPlacement{fields[0], fields[1], QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4],
                                    words == QLatin1String("-") ? QString() : words};
    }
    return true;
}

// The list may use backslashes: "face\a.gif" under "out" becomes "out/face/a.gif". The replacement
// works on a copy, as it changes the string in place.
QString OutputFile(const QString& skinFolder, const QString& listPath) {
    return skinFolder + QLatin1Char('/') + QString(listPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Still and animated GIFs with one shared colour table; an animation loops
// without end.
QByteArray GifFile(const QList<QImage>& frames) {
    // `frames` must not be empty, since the size comes from the first one; main turns empty lists
    // away before this.
    const IndexedFrames indexed = QuantizeFrames(frames);
    GifWriterImage gif;
    gif.width = frames.front().width();
    gif.height = frames.front().height();
    gif.globalColours = indexed.colours;
    // A still picture keeps loops at -1 and its delay at 0, so WriteGif adds neither a loop block
    // nor a control extension.
    if (frames.size() > 1) gif.loops = 0;
    for (const std::vector<uint8_t>& indices : indexed.indices) {
        GifWriterFrame frame;
        frame.width = gif.width;
        frame.height = gif.height;
        frame.indices = indices;
        if (frames.size() > 1) frame.delay = kSkinFrameDelay;
        gif.frames.push_back(std::move(frame));
    }
    const std::vector<uint8_t> bytes = WriteGif(gif);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The suffix picks the writer: GIFs go through GifFile, everything else through Qt's image writer.
// `error` is set only on failure.
bool Write(const QList<QImage>& frames, const QString& file, QString& error) {
    if (!QDir().mkpath(QFileInfo(file).path())) {
        error = QStringLiteral("cannot make the folder of \"%1\"").arg(file);
        return false;
    }
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("gif")) {
        QSaveFile out(file);
        // QSaveFile puts the new file in place only at commit, so a failed write leaves an earlier
        // picture as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(GifFile(frames)) < 0 || !out.commit()) {
            error = QStringLiteral("cannot write \"%1\": %2").arg(file, out.errorString());
            return false;
        }
        return true;
    }
    if (frames.size() != 1) {
        error = QStringLiteral("\"%1\": only GIF pictures can be animated").arg(file);
        return false;
    }
    // The format name is the suffix itself, apart from "jpg"; a suffix Qt has no writer for fails
    // in write() below.
    QImageWriter writer(file, suffix == QLatin1String("jpg") ? QByteArray("jpeg") : suffix.toLatin1());
    if (!writer.write(frames.front())) {
        error = QStringLiteral("cannot write \"%1\": %2").arg(file, writer.errorString());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before fonts and text can be used, and the painters draw
    // labels.
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <picture list> <skin folder> [<placement list>]\n", argv[0]);
        return 2;
    }
    QList<SkinPicture> pictures;
    QString error;
    if (!ReadList(QString::fromLocal8Bit(argv[1]), pictures, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QList<SkinPlacement> placements;
    // Both lists are read in full before the first picture is painted, so an error in either
    // leaves the skin folder untouched. A later error ends the run with the pictures written so
    // far still there.
    if (argc == 4 && !ReadPlacements(QString::fromLocal8Bit(argv[3]), placements, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString skinFolder = QString::fromLocal8Bit(argv[2]);
    for (const SkinPicture& picture : pictures) {
        QList<QImage> frames = PaintSkinFrames(picture);
        if (frames.isEmpty()) {
            std::fprintf(stderr, "\"%s\": unknown style \"%s\" or empty size\n", qPrintable(picture.path),
                         qPrintable(picture.style));
            return 1;
        }
        QList<SkinPlacement> own;
        for (const SkinPlacement& place : placements)
            if (place.path == picture.path) own << place;
        // The frame count is tested first, so PaintPlacements only ever gets a still picture. It
        // paints straight into the frame that Write then saves, and returns false at a kind it
        // does not know.
        if (!own.isEmpty() && (frames.size() != 1 || !PaintPlacements(frames.front(), own))) {
            std::fprintf(stderr, "\"%s\": placements need a still picture and known kinds\n", qPrintable(picture.path));
            return 1;
        }
        if (!Write(frames, OutputFile(skinFolder, picture.path), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
