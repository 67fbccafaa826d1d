#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace korvath {

// Request types of the download pools.
constexpr int32_t kDownloadToMemory = 2;
constexpr int32_t kDownloadToFile = 4;
constexpr int32_t kDownloadHeadersOnly = 8;

// One slot of a download pool (the client's and the updater's).
struct DownloadSlot {
    bool busy = false;
    QString URL;
    int32_t ltype = kDownloadToMemory;  // other values GET and read nothing
    QString dstr;                       // body of a type-2 request as text
    QByteArray dData;                   // body of a type-2 request
    QString filepath;                   // file that receives a type-4 body
    QString Tag;                        // the caller's key for the request
};

// The free state of a slot.
void ResetDownloadSlot(DownloadSlot& slot);

}  // namespace korvath
