#pragma once

#include <QString>

namespace testkit {

// The folder of the stand-in platform's sample data (testkit/data of the
// checkout the build was made from): accounts, catalogue, web files, room
// scenarios, videos.
QString SampleDataFolder();

}  // namespace testkit
