#include "testkit/web/SampleAds.h"

#include "assets/skin/GifWriter.h"
#include "platform/text/Gbk.h"
#include "testkit/web/WebHost.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>

namespace testkit {
namespace {

constexpr int kSlowMs = 3000;

const char* const kAdStyle =
    "body{margin:0;padding:24px 40px;background:#16243a;color:#eaf1fb;"
    "font:15px 'WenQuanYi Micro Hei','SimSun',sans-serif}h1{color:#f0c040;margin:8px 0 16px}"
    "p{line-height:1.6}.note{color:#9fb3c8;font-size:13px}a{color:#7fd4ff}";

// An advertisement page; its body starts with the title as a heading unless
// the body places the heading itself.
QByteArray Page(const QString& title, const QString& body, const QString& style = QString(), bool heading = true) {
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title><style>").arg(title) +
            QLatin1String(kAdStyle) + style + QStringLiteral("</style></head>\n<body>") +
            (heading ? QStringLiteral("<h1>%1</h1>").arg(title) : QString()) + body +
            QStringLiteral("</body></html>\n"))
        .toUtf8();
}

// The welcome advertisement: its words set in the three zones of its
// picture (above the band, in the band between the gold rules, below it),
// each zone placed where the picture has it, so that no line runs onto a
// rule whatever the font's height.
QByteArray WelcomePage() {
    const QString title = QStringLiteral("周末联赛火热报名中");
    return Page(title,
                QStringLiteral("<div class=\"zone head\"><h1>%1</h1><p class=\"big\">本周六晚八点准时开赛 · 冠军战队奖励 500 金币</p></div>"
                               "<div class=\"zone band\"><p>进入“联赛海选”房间，点击房间右侧的“报名”，填写战队名称和五名队员即可参赛。</p></div>"
                               "<div class=\"zone foot\"><p>报名截止：周六晚七点半　　比赛地图：潮崖经典 1.24</p>"
                               "<p class=\"note\">Korvath 对战平台 · 绿色游戏，拒绝外挂</p></div>")
                    .arg(title),
                QStringLiteral("body{position:relative;height:500px;padding:0;"
                               "background:#16243a url(/battle/2010/ad/welcome.gif) no-repeat}"
                               ".zone{position:absolute;left:40px;right:40px;display:flex;flex-direction:column;"
                               "justify-content:center}"
                               ".head{top:6px;height:160px}.band{top:171px;height:159px;font-size:18px}"
                               ".foot{top:334px;height:160px}"
                               ".zone p,.zone h1{margin:4px 0}h1{font-size:40px}.big{font-size:22px}"),
                false);
}

}  // namespace

QByteArray SampleAdList(quint16 port) {
    const QString self = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<ads>\n  <adnum num=\"6\"/>\n"
                       "  <ad1 t=\"1\" act=\"0\" pos=\"0\" h=\"500\" w=\"850\" hr=\"%1/battle/2010/ad/welcome.html\"/>\n"
                       "  <ad2 t=\"3\" act=\"0\" pos=\"0\" h=\"0\" w=\"0\" hr=\" 【公告】周末联赛报名开始啦！本周六晚八点准时开赛，"
                       "冠军奖励 500 金币。&#10;请勿使用任何外挂程序，一经发现永久封号，祝您游戏愉快...\"/>\n"
                       "  <ad3 t=\"100\" act=\"0\" pos=\"0\" h=\"0\" w=\"0\" hr=\"%1/battle/2010/ad/bye.html\"/>\n"
                       "  <ad4 t=\"7\" act=\"2\" pos=\"1\" h=\"60\" w=\"468\" hr=\"%1/battle/2010/ad/banner.html\"/>\n"
                       "  <ad6 t=\"1\" act=\"0\" pos=\"0\" h=\"300\" w=\"400\" hr=\"%1/battle/2010/ad/second.html\"/>\n"
                       "</ads>\n")
            .arg(self);
    return platform::ToGbk(xml);
}

QByteArray SampleAdPicture() {
    static const QByteArray picture = [] {
        GifWriterImage image;
        image.width = 850;
        image.height = 500;
        image.globalColours = {0x16243a, 0x2f6fb0, 0xf0c040, 0xeaf1fb};
        GifWriterFrame frame;
        frame.width = image.width;
        frame.height = image.height;
        frame.indices.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // A night-blue ground, a band across the middle between two
                // gold lines, and a frame; the page sets its words on it.
                uint8_t index = 0;
                if (y > 170 && y < 330) index = 1;
                if ((y > 166 && y <= 170) || (y >= 330 && y < 334)) index = 2;
                if (x < 6 || y < 6 || x >= image.width - 6 || y >= image.height - 6) index = 3;
                frame.indices[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = index;
            }
        }
        image.frames.push_back(std::move(frame));
        const std::vector<uint8_t> bytes = WriteGif(image);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }();
    return picture;
}

std::shared_ptr<AdFault> ServeSampleAds(WebHost& host) {
    auto fault = std::make_shared<AdFault>(AdFault::None);
    const quint16 port = host.Port();
    host.SetPage(QStringLiteral("/battle/2010/xml/advertise.xml"),
                 [fault, port](const QHttpServerRequest&, QHttpServerResponder&& responder) {
                     const QByteArray list = SampleAdList(port);
                     switch (*fault) {
                     case AdFault::None:
                         responder.write(list, "text/xml");
                         break;
                     case AdFault::NotFound:
                         responder.write(QHttpServerResponder::StatusCode::NotFound);
                         break;
                     case AdFault::NotXml:
                         responder.write(QByteArray("<html>busy, try later"), "text/html");
                         break;
                     case AdFault::Cut:
                         responder.write(list.left(list.size() / 2), "text/xml");
                         break;
                     case AdFault::Slow: {
                         auto later = std::make_shared<QHttpServerResponder>(std::move(responder));
                         QTimer::singleShot(kSlowMs, [later, list] { later->write(list, "text/xml"); });
                         break;
                     }
                     }
                 });
    host.SetPage(QStringLiteral("/battle/2010/ad/welcome.gif"), [](const QHttpServerRequest&, QHttpServerResponder&& r) {
        r.write(SampleAdPicture(), "image/gif");
    });
    const struct {
        const char* path;
        QByteArray body;
    } pages[] = {
        {"/battle/2010/ad/welcome.html", WelcomePage()},
        {"/battle/2010/ad/bye.html",
         Page(QStringLiteral("感谢您使用 Korvath 对战平台"),
              QStringLiteral("<p>欢迎下次再来！本周六晚八点周末联赛开赛，记得准时进入“联赛海选”房间。</p>"
                             "<p class=\"note\">遇到问题请在平台网站的帮助中心留言，客服会在一个工作日内回复。</p>"))},
        {"/battle/2010/ad/banner.html",
         Page(QStringLiteral("新手训练营开营"),
              QStringLiteral("<p>每晚七点，高手在“新手区一”带你练习开局和运营。</p>"), QStringLiteral("body{padding:4px 12px}h1{font-size:18px;margin:2px 0}p{margin:0}"))},
        {"/battle/2010/ad/second.html",
         Page(QStringLiteral("VIP 会员八折"),
              QStringLiteral("<p>本月开通 VIP 会员享八折，VIP 可上传自定义头像，并进入贵宾房间。</p>"))},
        {"/battle",
         Page(QStringLiteral("Korvath 对战平台"),
              QStringLiteral("<p>魔兽争霸对战平台：天梯排名、战队联赛、比赛录像与直播。</p>"
                             "<p><a href=\"/battle/shop/\">平台商城</a>　<a href=\"/battle/guid/guid.php\">如何创建战队</a>　"
                             "<a href=\"/battle/guid/guid2.php\">如何参加线上比赛</a></p>"))},
        {"/battle/shop/",
         Page(QStringLiteral("平台商城"),
              QStringLiteral("<p>VIP 会员一个月 30 金币；自定义头像框 10 金币；战队改名卡 50 金币。</p>"))},
        {"/battle/guid/guid.php",
         Page(QStringLiteral("如何创建战队"),
              QStringLiteral("<p>等级达到 10 级的玩家可以在主界面的“战队”中创建战队，填写战队名称和简介，"
                             "创建后邀请好友加入；战队满五人即可报名联赛。</p>"))},
        {"/battle/guid/guid2.php",
         Page(QStringLiteral("如何参加Korvath对战平台线上比赛"),
              QStringLiteral("<p>每周六晚八点举行周末联赛。战队队长在“联赛海选”房间报名，比赛开始前十分钟进入房间等待裁判分组。</p>"))},
    };
    for (const auto& page : pages) {
        host.SetPage(QLatin1String(page.path), [body = page.body](const QHttpServerRequest&, QHttpServerResponder&& r) {
            r.write(body, "text/html; charset=utf-8");
        });
    }
    return fault;
}

}  // namespace testkit
