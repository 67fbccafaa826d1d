// Paints the default skin: reads the picture list and writes every picture
// into the given skin folder. Usage: korvath_skin_generator <list> <skin folder>

#include "SkinPainter.h"
#include "client/ui/SkinFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextStream>
#include <cstdio>

namespace {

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
        bool widthOk = false, heightOk = false;
        SkinPicture picture;
        if (fields.size() == 6) {
            picture = {fields[0], fields[1].toInt(&widthOk), fields[2].toInt(&heightOk), fields[3], fields[4],
                       fields[5] == QLatin1String("-") ? QString() : fields[5]};
        }
        if (!widthOk || !heightOk || picture.path.contains(QLatin1String(".."))) {
            error = QStringLiteral("\"%1\" line %2: expected path, width, height, style, tone and label").arg(file).arg(line);
            return false;
        }
        pictures << picture;
    }
    return true;
}

// Where a picture of the list is written, and in which format.
QString OutputFile(const QString& skinFolder, const QString& listPath) {
    return skinFolder + QLatin1Char('/') + korvath::GifStandInName(QString(listPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

bool Write(const QImage& image, const QString& file, QString& error) {
    if (!QDir().mkpath(QFileInfo(file).path())) {
        error = QStringLiteral("cannot make the folder of \"%1\"").arg(file);
        return false;
    }
    const QString suffix = QFileInfo(file).suffix().toLower();
    QImageWriter writer(file, suffix == QLatin1String("jpg") ? QByteArray("jpeg") : suffix.toLatin1());
    if (!writer.write(image)) {
        error = QStringLiteral("cannot write \"%1\": %2").arg(file, writer.errorString());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture list> <skin folder>\n", argv[0]);
        return 2;
    }
    QList<SkinPicture> pictures;
    QString error;
    if (!ReadList(QString::fromLocal8Bit(argv[1]), pictures, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString skinFolder = QString::fromLocal8Bit(argv[2]);
    for (const SkinPicture& picture : pictures) {
        const QImage image = PaintSkinPicture(picture);
        if (image.isNull()) {
            std::fprintf(stderr, "\"%s\": unknown style \"%s\" or empty size\n", qPrintable(picture.path),
                         qPrintable(picture.style));
            return 1;
        }
        if (!Write(image, OutputFile(skinFolder, picture.path), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
