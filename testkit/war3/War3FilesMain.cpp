// korvath-war3files <folder> <stand-in War3>: stages the client's "war3files".
#include "testkit/war3/SampleWar3Folder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: korvath-war3files <folder> <stand-in War3>\n";
        return 2;
    }
    if (!testkit::StageWar3Files(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]))) {
        QTextStream(stderr) << "korvath-war3files: \"" << argv[1] << "\" could not be staged\n";
        return 1;
    }
    return 0;
}
