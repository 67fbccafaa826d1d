#include "client/ui/SkinFileNames.h"

namespace korvath {

bool IsGifName(const QString& name) { return name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive); }

QString GifStandInName(const QString& name) {
    if (!IsGifName(name)) return name;
    return name.left(name.size() - 4) + QStringLiteral(".png");
}

}  // namespace korvath
