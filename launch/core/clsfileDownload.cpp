#include "launch/core/clsfileDownload.h"

#include "platform/paths/SystemWords.h"

#include <utility>

namespace launcher {

clsfileDownload::clsfileDownload(QObject* parent) : QObject(parent) {
    connect(&pool_, &korvath::fileDownload::FileNotStored, this,
            [this](const QString& Tag, const QString& path, const QString& reason, int error) {
                unstored_ = Unstored{Tag, path, reason, error != 0 ? platform::OpenWords(path, error) : reason};
            });
    connect(&pool_, &korvath::fileDownload::DataArrive, this,
            [this](qint16 State, const QString& Tag, qint32 ltype, const QString& dstr, const QByteArray&) {
                const std::optional<Unstored> unstored = std::exchange(unstored_, std::nullopt);
                if (unstored && unstored->Tag == Tag) {
                    emit NotStored(Tag, unstored->path, unstored->reason, unstored->words);
                    return;
                }
                emit DataArrive(State, Tag, ltype, dstr, QByteArray());
            });
    connect(&pool_, &korvath::fileDownload::DataArriveLength, this, &clsfileDownload::DataArriveLength);
}

void clsfileDownload::Execute(const QString& url, qint32 ltype, const QString& Tag,
                              const korvath::DownloadTarget& target) {
    pool_.Execute(url, ltype, Tag, target);
}

void clsfileDownload::Cancel() {
    pool_.Cancel();
    unstored_.reset();
}

}  // namespace launcher
