// korvath-war3files <folder> <stand-in War3>: stages the client's "war3files".
// korvath-war3files --sample <folder> <stand-in War3>: stages a sample War3
// folder that a user of the quick start sets as the game path.
#include "testkit/war3/SampleWar3Folder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool sample = !arguments.isEmpty() && arguments.first() == QStringLiteral("--sample");
    if (sample) arguments.removeFirst();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: korvath-war3files [--sample] <folder> <stand-in War3>\n";
        return 2;
    }
    const bool staged = sample ? !testkit::StageSampleWar3Folder(arguments[0], arguments[1]).isEmpty()
                               : testkit::StageWar3Files(arguments[0], arguments[1]);
    if (!staged) {
        QTextStream(stderr) << "korvath-war3files: \"" << arguments[0] << "\" could not be staged\n";
        return 1;
    }
    return 0;
}
