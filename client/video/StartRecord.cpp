#include "client/video/StartRecord.h"

#include "client/support/ErrorLog.h"

#include <QString>

namespace korvath {
namespace {

StartRecordWork& Installed() {
    static StartRecordWork work;
    return work;
}

}  // namespace

void StartRecord() {
    if (Installed()) {
        Installed()();
        return;
    }
    WriteLog(QStringLiteral("StartRecord: no recording is built in; the request is not sent"));
}

void SetStartRecord(StartRecordWork work) { Installed() = std::move(work); }

}  // namespace korvath
