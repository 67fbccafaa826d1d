// The local stand-in platform: the servers of the platform on loopback, so that
// the programs can be run and tested without the real platform.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "Local stand-in platform running on 127.0.0.1 with no services yet." << Qt::endl;
    return app.exec();
}
