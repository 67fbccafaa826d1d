#include "launch/core/clsfileDownload.h"

namespace launcher {

clsfileDownload::clsfileDownload(QObject* parent) : QObject(parent) {
    connect(&pool_, &korvath::fileDownload::DataArrive, this,
            [this](qint16 State, const QString& Tag, qint32 ltype, const QString& dstr, const QByteArray&) {
                emit DataArrive(State, Tag, ltype, dstr, QByteArray());
            });
    connect(&pool_, &korvath::fileDownload::DataArriveLength, this, &clsfileDownload::DataArriveLength);
}

void clsfileDownload::Execute(const QString& url, qint32 ltype, const QString& Tag,
                              const korvath::DownloadTarget& target) {
    pool_.Execute(url, ltype, Tag, target);
}

void clsfileDownload::Cancel() { pool_.Cancel(); }

}  // namespace launcher
