/*
 * Returns the data path that KORVATH_SAMPLE_DATA fixes at build time.
 */
#include "testkit/sampledata/SampleDataFolder.h"

namespace testkit {

QString SampleDataFolder() { return QStringLiteral(KORVATH_SAMPLE_DATA); }

}  // namespace testkit
