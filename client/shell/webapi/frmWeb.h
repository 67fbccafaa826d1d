#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// One request to show the popup web window.
struct WebPopupRequest {
    int32_t x = 0;  // twips, in the main window
    int32_t y = 0;
    int32_t w = 0;  // the page's size in pixels
    int32_t h = 0;
    QString url;    // may carry the web-link token: never log or show it
    QString tag;    // the page key
    QString title;
};

// What the popup web window does when it is loaded (it registers itself as
// "frmweb"); the calls below reach it through this.
class WebWindow {
public:
    virtual ~WebWindow() = default;
    virtual void ShowPage(const WebPopupRequest& request) = 0;
    virtual void HidePage() = 0;
};

// The popup web window as the rest of the client calls it.
namespace frmWeb {

// Hides the window, keeps `tag` as its page key, sizes it for a page of
// w x h pixels, loads `url` with the cache-busting tick and shows the window
// at (x, y) twips at once; the page shows when it has arrived.
void Display(int32_t x, int32_t y, int32_t w, int32_t h, const QString& url, const QString& tag,
             const QString& title);
// Hides the window.
void ShutDown();
// The key of the page last opened.
QString Tag();
bool Visible();

// Every request since the last Reset, in order (tests).
const QList<WebPopupRequest>& Requests();
// Sends the requests to `presenter` instead of the window (tests); empty
// puts the window back.
void SetPresenter(std::function<void(const WebPopupRequest&)> presenter);
void Reset();

}  // namespace frmWeb
}  // namespace korvath
