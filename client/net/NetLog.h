#pragma once

#include <QString>

namespace korvath {

// The transport's error log "qbNet.txt" in the program folder. Each call
// appends one whole line (GBK, ending in CR LF) with a single write, opening
// and closing the file around it.
void AppendNetLogLine(const QString& line);

}  // namespace korvath
