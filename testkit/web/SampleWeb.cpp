#include "testkit/web/SampleWeb.h"

#include "testkit/web/PlatformPages.h"
#include "testkit/web/SampleAds.h"
#include "testkit/web/WebHost.h"
#include "testkit/web/WebLogFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace testkit {

bool ServeSampleWeb(WebHost& host, const QString& folder, const QString& otherHost) {
    const QByteArray self = QStringLiteral("127.0.0.1:%1").arg(host.Port()).toLatin1();
    bool any = false;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        host.AddFile(QLatin1Char('/') + QDir(folder).relativeFilePath(file.fileName()),
                     file.readAll().replace("{webhost}", self));
        any = true;
    }
    if (any) {
        ServeSampleAds(host);
        // Without a second host the partner's pages and picture come from this
        // one, so that no page shows a broken picture.
        if (otherHost.isEmpty()) ServeOtherOrigin(host);
        ServePlatformPages(host, otherHost.isEmpty() ? QString::fromLatin1(self) : otherHost);
        WebLogFiles(host, folder);
    }
    return any;
}

}  // namespace testkit
