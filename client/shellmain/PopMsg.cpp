#include "client/shellmain/PopMsg.h"

#include "client/shellmain/ClientDeployment.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {

void PopMsg(const QStringList& Msg) {
    if (ReadNumber<int>(Msg.value(0)) == 2) {
        MessageBox(Msg.value(1), 101, 2, QString(), QString(), 0, nullptr, std::nullopt, QStringLiteral("充值"),
                   Deployment().WebUrl(QStringLiteral("/battle/imp/")));
    } else {
        MessageBox(Msg.value(1), 4, 2, QString());
    }
}

}  // namespace korvath
