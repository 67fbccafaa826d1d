#pragma once

#include "client/shell/webapi/frmWeb.h"

#include <QWidget>

class QLabel;

namespace korvath {

class fileDownload;

// The popup web window: a small framed panel inside the main window that
// fetches its page and shows the reply when it is a picture, otherwise the
// page's title as plain text (never the address, which may hold the
// web-link token). It shows itself once the fetch has ended.
class WebPopup final : public QWidget, public WebWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmweb";

    // Registers itself as the program's web window.
    explicit WebPopup(QWidget* parent);
    ~WebPopup() override;

    void ShowPage(const WebPopupRequest& request) override;
    void HidePage() override { hide(); }

    // The address last fetched (tests).
    const QString& FetchedAddress() const { return fetched_; }
    bool ShowsPicture() const;

private:
    void Arrived(qint16 State, const QString& Tag, const QByteArray& data);

    fileDownload* http_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* page_ = nullptr;
    QString fetched_;
    QString caption_;
    quint64 request_ = 0;
};

}  // namespace korvath
