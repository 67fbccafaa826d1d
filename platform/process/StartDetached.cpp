#include "platform/process/StartDetached.h"

#include "platform/process/ProgramStart.h"

#include <QFile>

#include <string>
#include <vector>

namespace platform {

bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder, QString* error) {
    std::vector<std::string> argv;
    for (const QString& argument : arguments) argv.push_back(QFile::encodeName(argument).toStdString());
    std::string why;
    const pid_t pid = StartProgram(QFile::encodeName(program).toStdString(), argv, QFile::encodeName(folder).toStdString(),
                                   ChildEnvironment(), &why);
    if (pid <= 0 && error) *error = QString::fromLocal8Bit(why.c_str());
    return pid > 0;
}

}  // namespace platform
