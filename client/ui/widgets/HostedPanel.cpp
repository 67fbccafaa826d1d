#include "client/ui/widgets/HostedPanel.h"

namespace korvath {

void ShowHostedPanel(QWidget& panel, QPointer<QWidget>& current, QWidget* host, int x, int y) {
    if (!host) return;
    if (current != host) {
        current = host;
        panel.setParent(host);
    }
    if (panel.isHidden()) panel.show();
    panel.move(0, 0);
    host->move(x, y);
    if (host->isHidden()) host->show();
}

}  // namespace korvath
