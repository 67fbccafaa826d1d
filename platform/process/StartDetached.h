#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts the program file `program` with `arguments` in `folder` through
// StartProgram: detached, with the user's environment and none of our
// descriptors. False, with the reason in `error`, when it did not start.
bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder, QString* error = nullptr);

}  // namespace platform
