#include "MainWindowFixture.h"
#include "client/lobby/frmRoomList.h"
#include "client/shellmain/ShellMainState.h"

#include <QLabel>
#include <QMouseEvent>

namespace korvath::test {
namespace {

using QuickRoomButtonsTest = MainWindowFixture;

TEST_F(QuickRoomButtonsTest, HoverHighlightsTheLastButtonAndTheFirstOpensTheRoomList) {
    LoadAndShow();
    SendMouse(*frm->imgRoom[2], QEvent::MouseMove, {5, 5}, frm->imgRoom[2]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
              Qt::NoButton);
    const QStringList tags{frm->imgRoom[0]->property("Tag").toString(), frm->imgRoom[1]->property("Tag").toString(),
                           frm->imgRoom[2]->property("Tag").toString()};
    EXPECT_EQ(tags, (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(frm->imgChooseRoomInfo->property("Tag").toString(), QStringLiteral("2"));

    Click(*frm->imgRoom[0]);
    EXPECT_EQ(ShellMain().CurPage.data(), &LoadedPage<frmRoomList>());
    // The last hovered button stays highlighted.
    EXPECT_EQ(frm->imgRoom[2]->property("Tag").toString(), QStringLiteral("2"));
}

}  // namespace
}  // namespace korvath::test
