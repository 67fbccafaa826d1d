// korvath-patchgen: builds a patch package the updater can release.
//   korvath-patchgen <package> <version> [--folder F]... [--kill P]... [--reggame F]... [--regsys F]... ENTRY=FILE...
// ENTRY is the file's name in the program folder ("\" between folders); an
// ENTRY ending in ".xxx" stores FILE compressed, to be expanded under the
// name without ".xxx".
#include "testkit/patchgen/PatchPackage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

int Fail(const QString& text) {
    QTextStream(stderr) << "korvath-patchgen: " << text << Qt::endl;
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        return Fail(QStringLiteral("usage: korvath-patchgen <package> <version> [--folder F] [--kill P] [--reggame F] "
                                   "[--regsys F] ENTRY=FILE..."));
    }
    testkit::PatchPackage package;
    package.version = args[1];
    const QString suffix = QStringLiteral(".xxx");
    for (int i = 2; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.startsWith(QStringLiteral("--"))) {
            if (i + 1 >= args.size()) return Fail(QStringLiteral("%1 needs a value").arg(arg));
            const QString value = args[++i];
            if (arg == QLatin1String("--folder")) package.folders << value;
            else if (arg == QLatin1String("--kill")) package.kill << value;
            else if (arg == QLatin1String("--reggame")) package.reggame << value;
            else if (arg == QLatin1String("--regsys")) package.regsys << value;
            else return Fail(QStringLiteral("unknown option %1").arg(arg));
            continue;
        }
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (equals <= 0) return Fail(QStringLiteral("\"%1\" is not ENTRY=FILE").arg(arg));
        QFile file(arg.mid(equals + 1));
        if (!file.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read %1").arg(file.fileName()));
        testkit::PackageFile entry{arg.left(equals), file.readAll(), false};
        if (entry.name.endsWith(suffix)) {
            entry.name.chop(suffix.size());
            entry.compress = true;
        }
        package.files << entry;
    }
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    if (!built.ok()) return Fail(built.error);
    QFile out(args[0]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(built.bytes) != built.bytes.size()) {
        return Fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    }
    return 0;
}
