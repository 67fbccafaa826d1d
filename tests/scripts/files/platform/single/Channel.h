// A header's server is a server in its source too.
#include <QLocalServer>

class Channel {
public:
    bool Open(const QString& name);

private:
    QLocalServer server_;
};
