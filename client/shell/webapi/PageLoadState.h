#pragma once

#include <QString>

namespace korvath {

// The navigation state a web window keeps in a Tag: "1" loading, "2"
// arrived, "3" failed. A failure is final until the next load: neither a
// later arrival (the engine's own error page) nor another failure changes it.
class PageLoadState {
public:
    void Start() { tag_ = QStringLiteral("1"); }
    // Each returns whether the state changed.
    bool Arrived();
    bool Failed();

    const QString& Tag() const { return tag_; }
    bool ShowsPage() const { return tag_ == QLatin1String("2"); }

private:
    QString tag_;
};

}  // namespace korvath
