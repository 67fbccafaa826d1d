#include "client/settings/TessinWriter.h"

#include "client/shellmain/GameLinkLibrary.h"
#include "client/support/ErrorLog.h"

namespace korvath {

TessinWriter ProcessTessinWriter() {
    return [](int32_t type, int32_t a, int32_t b, const QString& text, int32_t c) {
        TessinLibrary& library = Tessin();
        if (library.Tessin_WriteData(type, a, b, text.toLocal8Bit(), c) == GameLinkLibraryApi::kUnavailable &&
            !library.LastError().isEmpty()) {
            WriteLog(QStringLiteral("Tessin_WriteData %1: %2").arg(type).arg(library.LastError()));
        }
    };
}

}  // namespace korvath
