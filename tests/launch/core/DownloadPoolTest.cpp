/*
 * Sends requests through a clsfileDownload to the harness's update service and checks which of
 * them run, which slot each takes and what comes back. Execute starts a request, and its end is
 * seen as a DataArrive signal, which the fixture appends to a list. The tests wait for that list
 * to reach a length and then examine its entries.
 */
#include "launch/core/clsfileDownload.h"
#include "tests/launch/core/UpdaterHarness.h"

namespace launcher::test {
namespace {

using Fault = testkit::UpdateService::Fault;

// The arguments of one DataArrive signal, copied so that they can be examined after the signal has
// returned.
struct Arrival {
    qint16 state;
    QString tag;
    qint32 ltype;
    QString dstr;
    QByteArray dData;
};

class DownloadPool : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        QObject::connect(&pool_, &clsfileDownload::DataArrive,
                         [this](qint16 state, const QString& tag, qint32 ltype, const QString& dstr,
                                const QByteArray& data) { arrivals_.append({state, tag, ltype, dstr, data}); });
    }
    QString Url(const QString& name) const { return Base() + name; }
    // The count is of all arrivals since the test began, not of new ones, so a second wait asks
    // for the higher total. Callers check the size again before they index the list.
    void WaitFor(qsizetype count) {
        RunUntil([&] { return arrivals_.size() >= count; });
    }

    clsfileDownload pool_;
    QList<Arrival> arrivals_;
};

TEST_F(DownloadPool, RepeatedRequestsRunOnceAndAThirdConcurrentOneTakesSlotTwo) {
    // The slow answers keep the version requests running while the later ones are added.
    service_.SetFault(QStringLiteral("version.php"), Fault::Slow);
    service_.SetSlowDelay(200);
    service_.PutFile(QStringLiteral("gamelist.xml"), "<gamelist/>");
    pool_.Execute(Url(QStringLiteral("version.php?ver=1")), 2, QStringLiteral("Ver_0"));
    // Address, type and tag all equal those of the running request, so this call takes no slot.
    pool_.Execute(Url(QStringLiteral("version.php?ver=1")), 2, QStringLiteral("Ver_0"));
    EXPECT_EQ(pool_.SlotCount(), 1);
    // A different tag is enough to make the same address a request of its own.
    pool_.Execute(Url(QStringLiteral("version.php?ver=1")), 2, QStringLiteral("Ver_1"));
    pool_.Execute(Url(QStringLiteral("gamelist.xml")), 8, QStringLiteral("GameList_0"));
    ASSERT_EQ(pool_.SlotCount(), 3);
    EXPECT_EQ(pool_.Slot(2).Tag, QStringLiteral("GameList_0"));
    // Four calls give three arrivals, as the repeated one has none of its own.
    WaitFor(3);
    // No slot is busy any more, so nothing else can arrive.
    for (int slot = 0; slot < pool_.SlotCount(); ++slot) EXPECT_FALSE(pool_.Slot(slot).busy) << slot;
    ASSERT_EQ(arrivals_.size(), 3);
    EXPECT_EQ(service_.Hits(QStringLiteral("version.php")), 2);
    // The arrivals may come in any order, so each is told apart by its type.
    for (const Arrival& a : arrivals_) {
        EXPECT_EQ(a.state, 12) << a.tag.toStdString();
        EXPECT_TRUE(a.dData.isEmpty()) << a.tag.toStdString();
        if (a.ltype == 8) {
            // A HEAD request reads no body.
            EXPECT_EQ(a.tag, QStringLiteral("GameList_0"));
            EXPECT_TRUE(a.dstr.isEmpty());
        } else {
            EXPECT_TRUE(a.dstr.contains(QStringLiteral("<ve "))) << a.dstr.toStdString();
        }
    }
    // Free slots are taken from the lowest; the pool keeps its size.
    pool_.Execute(Url(QStringLiteral("gamelist.xml")), 2, QStringLiteral("GameList_1"));
    EXPECT_TRUE(pool_.Slot(0).busy);
    EXPECT_EQ(pool_.SlotCount(), 3);
    WaitFor(4);
}

TEST_F(DownloadPool, AFileBodyLandsInItsFileAndAnErrorStatusLeavesItAlone) {
    // 14 bytes repeated 2000 times make 28000, so a body written only in part would show.
    const QByteArray body = QByteArray("<game id=\"1\"/>").repeated(2000);
    service_.PutFile(QStringLiteral("g1/1.xml"), body);
    Write(QStringLiteral("g1/1.xml"), "old");
    QList<qint64> lengths;
    QObject::connect(&pool_, &clsfileDownload::DataArriveLength,
                     [&](const QString&, const QString&, qint64 length) { lengths << length; });
    // The last argument names the folder and the file that the body is written to.
    pool_.Execute(Url(QStringLiteral("g1/1.xml")), 4, QStringLiteral("GameXml_1_0"), {Path(QStringLiteral("g1")), QStringLiteral("1.xml")});
    WaitFor(1);
    ASSERT_EQ(arrivals_.size(), 1);
    EXPECT_EQ(arrivals_[0].state, 12);
    EXPECT_EQ(Read(QStringLiteral("g1/1.xml")), body);
    EXPECT_EQ(lengths.last(), body.size());

    service_.SetFault(QStringLiteral("g1/1.xml"), Fault::ServerError);
    pool_.Execute(Url(QStringLiteral("g1/1.xml")), 4, QStringLiteral("GameXml_1_0"), {Path(QStringLiteral("g1")), QStringLiteral("1.xml")});
    WaitFor(2);
    ASSERT_EQ(arrivals_.size(), 2);
    // State 12 comes for the error status as well as for the success above, so only the file's
    // contents tell the two apart.
    EXPECT_EQ(arrivals_[1].state, 12);
    EXPECT_EQ(Read(QStringLiteral("g1/1.xml")), body);
}

}  // namespace
}  // namespace launcher::test
