#pragma once

#include "SceneStep.h"

#include <QList>
#include <QString>

namespace idlebench {

// From the main page, a recorded video watched to its end as a user meets
// it: in the video room "录像厅" the user starts "昨晚的决赛录像"; the stand-in
// War3 the client starts finds it in its LAN list and plays it to its end
// (its environment names the replay library's LAN port); the user quits
// War3 and, once the client has seen it end, goes back to the main page
// ("返回大厅").
QList<SceneStep> StepsThroughAVideo(const QString& programFolder);

}  // namespace idlebench
