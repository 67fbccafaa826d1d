// The look check on small windows made here: what it sees and what it does
// not, so that a window test's screenshot fails exactly on what a user sees.
#include "LookCheck.h"
#include "WindowTestApp.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace korvath::test {
namespace {

QLabel* Words(QWidget* holder, const QString& name, QRect box) {
    auto* label = new QLabel(QStringLiteral("充值 recharge"), holder);
    label->setObjectName(name);
    label->setGeometry(box);
    return label;
}

QPushButton* Button(QWidget* holder, const QString& name, QRect box) {
    auto* button = new QPushButton(QStringLiteral("取消"), holder);
    button->setObjectName(name);
    button->setGeometry(box);
    return button;
}

// A holder over the whole form, painting its own background or nothing.
QWidget* Page(QWidget* form, bool opaque) {
    auto* page = new QWidget(form);
    page->setObjectName(opaque ? QStringLiteral("opaquePage") : QStringLiteral("clearPage"));
    page->setGeometry(form->rect());
    page->setAutoFillBackground(opaque);
    return page;
}

TEST(LookCheck, SeesControlsOverEachOtherWhateverHoldsThemUnlessAPageHidesThem) {
    WindowTestApp();
    const struct {
        const char* scene;
        std::function<void(QWidget& form)> build;
        const char* fault;  // "overlap" or "touch" of the button and the words, or none
    } cases[] = {
        {"words on a button of the same form",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(&form, QStringLiteral("link"), {110, 62, 80, 20});
         },
         "overlap"},
        {"words of another holder beside a button, a hair apart",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(Page(&form, false), QStringLiteral("link"), {182, 62, 80, 20});
         },
         "touch"},
        {"words of the same form beside a button, set close on purpose",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(&form, QStringLiteral("link"), {182, 62, 80, 20});
         },
         nullptr},
        {"words well apart from a button",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(&form, QStringLiteral("link"), {100, 10, 80, 20});
         },
         nullptr},
        {"words in a holder that paints nothing, over a button",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(Page(&form, false), QStringLiteral("link"), {110, 62, 80, 20});
         },
         "overlap"},
        {"words on an opaque page over a button it hides",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(Page(&form, true), QStringLiteral("link"), {110, 62, 80, 20});
         },
         nullptr},
        {"words on an opaque page, beside the part of a button it hides",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             QWidget* page = Page(&form, true);
             page->resize(150, 120);
             Words(page, QStringLiteral("link"), {60, 86, 80, 20});
         },
         nullptr},
        {"a button and words on a page that an opaque page hides",
         [](QWidget& form) {
             QWidget* under = Page(&form, false);
             Button(under, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(under, QStringLiteral("link"), {110, 62, 80, 20});
             Page(&form, true);
         },
         nullptr},
        {"the login name list flush under its field, an overlay made on purpose",
         [](QWidget& form) {
             Button(&form, QStringLiteral("cancel"), {100, 60, 80, 24});
             Words(&form, QStringLiteral("picUserlist"), {110, 62, 80, 20});
         },
         nullptr},
    };
    for (const auto& c : cases) {
        QWidget form;
        form.resize(300, 120);
        c.build(form);
        form.show();
        const QStringList found = OverlappingControls(form);
        const QString shown = found.join(QLatin1Char('\n'));
        if (!c.fault) {
            EXPECT_TRUE(found.isEmpty()) << c.scene << ": " << shown.toStdString();
            continue;
        }
        EXPECT_EQ(found.size(), 1) << c.scene << ": " << shown.toStdString();
        if (found.size() != 1) continue;
        EXPECT_TRUE(found[0].contains(QStringLiteral("QPushButton cancel")) && found[0].contains(QStringLiteral("QLabel link")) &&
                    found[0].endsWith(QLatin1String(c.fault)))
            << c.scene << ": " << shown.toStdString();
    }
}

}  // namespace
}  // namespace korvath::test
