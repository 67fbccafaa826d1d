#include "testkit/web/PlatformPages.h"

#include "testkit/web/WebHost.h"

#include <QBuffer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace testkit {
namespace {

constexpr int kPlatformPagesSlowMs = 3000;
constexpr int kTeamMembers = 5;

const char* const kStyle =
    "<style>body{margin:0;padding:10px 16px;background:#0b172c;color:#d6e9ff;"
    "font:13px 'WenQuanYi Micro Hei','SimSun',sans-serif}h1{margin:4px 0 10px;font-size:18px;color:#00ffff}"
    "a{color:#7fd4ff}table{border-collapse:collapse;width:100%}td,th{border:1px solid #2b4a78;padding:3px 6px}"
    "th{background:#16304f;color:#00ffff}.note{color:#9fb3c8}img{vertical-align:middle}"
    "iframe{border:0;width:1px;height:1px}</style>";

// `title` goes into the markup twice, so it must be plain text without < or &. `body` is joined
// with + and not passed through arg, so a "%1" typed into a sign-up field stays as it is.
QByteArray Html(const QString& title, const QString& body) {
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>").arg(title) +
            QLatin1String(kStyle) + QStringLiteral("</head><body><h1>%1</h1>").arg(title) + body +
            QStringLiteral("</body></html>\n"))
        .toUtf8();
}

// The script line every page has: it fills in the greeting.
QString Greeting(const QString& text) {
    // The paragraph is empty until the script runs, so its text shows that scripts work. `text`
    // lands in a single-quoted script string and must hold no apostrophe, backslash or line break.
    return QStringLiteral("<p class=\"note\" id=\"greeting\"></p><script>document.getElementById('greeting')"
                          ".textContent='%1';</script>")
        .arg(text);
}

// The links differ in where they lead: this host, the other host, either one in a new window, and
// file, mail, script and data addresses. One arg call fills the three %1 places with `other`.
// ServePlatformPages sets no page for the frame's address.
QString HelpBody(const QString& other) {
    return Greeting(QStringLiteral("欢迎来到 Korvath 对战平台帮助中心，下面是新玩家最常问的问题。")) +
           QStringLiteral(
               "<table><tr><th>问题</th><th>解答</th></tr>"
               "<tr><td>如何进入房间？</td><td>在房间列表中双击房间名称，或使用主界面右侧的快捷房间按钮。</td></tr>"
               "<tr><td>为什么无法建立主机？</td><td>请先在“游戏设置”中选择魔兽争霸的安装目录，并检查端口 6112 是否被占用。</td></tr>"
               "<tr><td>如何报名参加比赛？</td><td>在比赛房间的“报名”一栏点击链接，按页面提示填写战队信息。</td></tr>"
               "</table><ul>"
               "<li><a id=\"own\" href=\"/battle/help/faq.html\">更多常见问题</a></li>"
               "<li><a id=\"other\" href=\"http://%1/elsewhere/\">合作伙伴网站</a> "
               "<img id=\"logo\" src=\"http://%1/elsewhere/logo.png\" alt=\"合作伙伴\"></li>"
               "<li><a id=\"blank\" href=\"http://%1/elsewhere/?from=blank\" target=\"_blank\">在新窗口打开合作伙伴网站</a></li>"
               "<li><a id=\"ownblank\" href=\"/battle/help/faq.html?from=blank\" target=\"_blank\">在新窗口打开常见问题</a></li>"
               "<li><a id=\"file\" href=\"file:///C:/Korvath/video/\">打开本机保存的录像</a></li>"
               "<li><a id=\"mail\" href=\"mailto:help@korvath.test\">联系客服</a></li>"
               "<li><a id=\"script\" href=\"javascript:void(document.title='全部问题')\">展开全部问题</a></li>"
               "<li><a id=\"data\" href=\"data:text/plain,客服电话 400-000-0000\">客服电话（工作日 9:00-21:00）</a></li>"
               "</ul><iframe src=\"/battle/help/missing-frame.html\"></iframe>")
               .arg(other);
}

QString FaqBody() {
    return Greeting(QStringLiteral("以下问题由客服整理，每周更新。")) +
           QStringLiteral(
               "<table><tr><th>问题</th><th>解答</th></tr>"
               "<tr><td>进入游戏后看不到主机怎么办？</td><td>请确认魔兽争霸已在“游戏设置”中设好路径，"
               "并关闭占用 6112 端口的程序后重新进入房间。</td></tr>"
               "<tr><td>掉线后积分会扣吗？</td><td>网络原因掉线在三分钟内重新加入同一局不扣分，超时按逃跑计算。</td></tr>"
               "<tr><td>怎样观看比赛录像？</td><td>点击主界面的“录像室”，双击录像名称即可观看，直播比赛标有【直播】。</td></tr>"
               "<tr><td>忘记密码怎么办？</td><td>在登录窗口点击“注册”进入平台网站，通过注册邮箱找回密码。</td></tr>"
               "<tr><td>如何加入战队？</td><td>在战队列表中选择战队申请加入，队长同意后即成为队员。</td></tr>"
               "</table>");
}

QString AwardBody() {
    return Greeting(QStringLiteral("本月奖品已更新，积分排名前列的玩家将在比赛结束后三个工作日内收到奖品。")) +
           QStringLiteral(
               "<table><tr><th>名次</th><th>奖品</th><th>所需积分</th><th>剩余数量</th></tr>"
               "<tr><td>第一名</td><td>高性能游戏鼠标 + 定制鼠标垫</td><td>2400</td><td>3</td></tr>"
               "<tr><td>第二名</td><td>机械键盘（青轴）</td><td>1800</td><td>5</td></tr>"
               "<tr><td>第三名</td><td>平台 VIP 会员三个月</td><td>1200</td><td>20</td></tr>"
               "<tr><td>参与奖</td><td>平台 VIP 会员七天</td><td>300</td><td>不限</td></tr>"
               "</table><p class=\"note\">奖品以实物为准，解释权归 Korvath 对战平台所有。</p>");
}

// Seven pages share this body, so their titles are what tells them apart.
QString PopupBody(const QString& other) {
    return Greeting(QStringLiteral("数据每五分钟更新一次，如有疑问请联系管理员。")) +
           QStringLiteral(
               "<table><tr><th>战队</th><th>对手</th><th>比分</th><th>时间</th></tr>"
               "<tr><td>【龙之谷】暗夜精灵战队</td><td>不死军团</td><td>2 : 1</td><td>20:30</td></tr>"
               "<tr><td>兽族部落联盟</td><td>人类联盟第一分队</td><td>0 : 2</td><td>21:15</td></tr>"
               "</table><p><a id=\"other\" href=\"http://%1/elsewhere/\">赛事合作伙伴</a> "
               "<img id=\"logo\" src=\"http://%1/elsewhere/logo.png\" alt=\"合作伙伴\"></p>")
               .arg(other);
}

// The partner's emblem: two crossed swords on a blue disc in a gold ring,
// drawn from shapes alone (the stand-in may run without fonts).
QByteArray PartnerLogo() {
    // Drawn on a 36-pixel grid, shown at the height of a line of the page.
    constexpr int kSide = 28;
    // A qreal so that kSide / kGrid gives 28 / 36, about 0.78; between two ints it would be 0.
    constexpr qreal kGrid = 36;
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the corners outside the disc are not painted later.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSide / kGrid, kSide / kGrid);
    // Inset by 1.5 because the gold line, 2.5 wide and centred on the edge, reaches 1.25 further
    // out; that leaves 0.25 to the border.
    const QRectF disc(1.5, 1.5, kGrid - 3, kGrid - 3);
    QRadialGradient ground(disc.center(), kGrid / 2);
    ground.setColorAt(0, QColor(0x3f, 0x7c, 0xc4));
    ground.setColorAt(1, QColor(0x16, 0x30, 0x4f));
    painter.setBrush(ground);
    painter.setPen(QPen(QColor(0xf0, 0xc0, 0x40), 2.5));
    painter.drawEllipse(disc);
    // Puts the origin at the middle (18, 18), around which the swords turn; a sword runs from y =
    // -13 to 13.
    painter.translate(disc.center());
    for (const qreal angle : {45.0, -45.0}) {
        // Without save and restore the turn of -45 would undo the first 45 and draw the second
        // sword upright.
        painter.save();
        painter.rotate(angle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xea, 0xf1, 0xfb));
        painter.drawPolygon(QPolygonF{{-2, -9}, {0, -13}, {2, -9}, {2, 6}, {-2, 6}});  // the blade
        painter.setBrush(QColor(0xf0, 0xc0, 0x40));
        painter.drawRect(QRectF(-5, 6, 10, 2));   // the guard
        painter.drawRect(QRectF(-1, 8, 2, 5));    // the grip
        painter.restore();
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void Answer(const std::shared_ptr<PageFault>& fault, const QByteArray& body, QHttpServerResponder&& responder) {
    switch (*fault) {
    case PageFault::None:
        responder.write(body, "text/html; charset=utf-8");
        break;
    case PageFault::NotFound:
        responder.write(QByteArray("<html><body>404</body></html>"), "text/html",
                        QHttpServerResponder::StatusCode::NotFound);
        break;
    case PageFault::Slow: {
        // The responder can be moved but not copied and has to outlive this call, so the lambda
        // holds it through a shared pointer. The body is sent whole even if the fault has changed
        // by then.
        auto later = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(kPlatformPagesSlowMs, [later, body] { later->write(body, "text/html; charset=utf-8"); });
        break;
    }
    case PageFault::Cut:
        responder.writeStatusLine();
        responder.writeHeader("Content-Type", "text/html; charset=utf-8");
        // Announces the full size but sends half, rounded down: a body of 1,001 bytes stops after
        // 500. disconnectFromHost lets the written bytes go out first, so the client sees a body
        // that ends early.
        responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        responder.writeBody(body.left(body.size() / 2));
        if (QTcpSocket* socket = responder.socket()) socket->disconnectFromHost();
        break;
    }
}

// Trimmed, so a field of blanks counts as empty; a missing field gives an empty text too.
QString FormValue(const QUrlQuery& query, const QString& name) {
    return query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
}

// The league's sign-up asks what its advertisement asks: the war team's name
// and its five members. A sign-up with every field filled is answered with
// the names it took; one with a field left empty asks again, keeping what was
// filled in. The link's token goes along with the form.
QByteArray SignUpPage(const QHttpServerRequest& request) {
    const QString title = QStringLiteral("比赛报名");
    // A form sends UTF-8, with "+" for a blank.
    const QUrlQuery query(request.url().query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%20")));
    // The field's presence marks a submitted form, even when it is empty; a first visit gets a
    // sample name filled in.
    const bool sent = query.hasQueryItem(QStringLiteral("team"));
    const QString team = sent ? FormValue(query, QStringLiteral("team")) : QStringLiteral("【龙之谷】暗夜精灵战队");
    QStringList members;
    // Gives five entries, empty where a field is missing, which the index i - 1 further down
    // relies on.
    for (int i = 1; i <= kTeamMembers; ++i) members << FormValue(query, QStringLiteral("m%1").arg(i));
    // A null QString equals an empty one, so contains finds a member left blank.
    if (sent && !team.isEmpty() && !members.contains(QString())) {
        QStringList shown;
        for (const QString& member : members) shown << member.toHtmlEscaped();
        // This form of arg fills both places in one pass, so a "%2" inside the team's name isn't
        // replaced by the members.
        return Html(title, QStringLiteral("<p id=\"signed\">报名成功！战队“%1”已报名周末联赛。</p>"
                                          "<p id=\"members\">队员：%2</p>")
                               .arg(team.toHtmlEscaped(), shown.join(QStringLiteral("、"))));
    }
    QString form = Greeting(QStringLiteral("周末联赛报名进行中，请填写战队名称和五名队员。"));
    if (sent) form += QStringLiteral("<p id=\"missing\">请填写战队名称和全部五名队员后再报名。</p>");
    // Without action or method the form goes back by GET to its own address, and its fields return
    // as the query read above.
    form += QStringLiteral("<form><table><tr><td>战队名称</td><td><input name=\"team\" value=\"%1\"></td></tr>")
                .arg(team.toHtmlEscaped());
    // The number goes in before the member's text, so a percent sign in that text meets no later
    // arg.
    for (int i = 1; i <= kTeamMembers; ++i)
        form += QStringLiteral("<tr><td>队员%1</td><td><input name=\"m%1\" value=\"%2\"></td></tr>")
                    .arg(i)
                    .arg(members[i - 1].toHtmlEscaped());
    // A GET form replaces the address's query with its own fields, so the token would be lost
    // without this hidden one.
    form += QStringLiteral("</table><input type=\"hidden\" name=\"k\" value=\"%1\">"
                           "<input type=\"submit\" value=\"报名\"></form>")
                .arg(FormValue(query, QStringLiteral("k")).toHtmlEscaped());
    return Html(title, form);
}

}  // namespace

// `otherHost` is put into links as the host part, with its port if it needs one. The handlers
// share the returned fault and keep it alive if the caller drops it.
std::shared_ptr<PageFault> ServePlatformPages(WebHost& host, const QString& otherHost) {
    auto fault = std::make_shared<PageFault>(PageFault::None);
    const struct {
        const char* path;
        QString title;
        QString body;
    } pages[] = {
        {"/battle/help/", QStringLiteral("帮助中心"), HelpBody(otherHost)},
        {"/battle/help/faq.html", QStringLiteral("更多常见问题"), FaqBody()},
        {"/battle/award/award.html", QStringLiteral("奖品介绍"), AwardBody()},
        {"/battle/team_c/mymatch.php", QStringLiteral("我的赛事"), PopupBody(otherHost)},
        {"/battle/report/index.php", QStringLiteral("举报中心"), PopupBody(otherHost)},
        {"/battle/user/myhead.php", QStringLiteral("头像上传"),
         Greeting(QStringLiteral("请选择一张不超过 100KB 的图片作为头像。")) +
             QStringLiteral("<form><input type=\"file\" name=\"head\"> <input type=\"submit\" value=\"上传\"></form>")},
        {"/battle/team/war_tip_client.php", QStringLiteral("战队比赛通知"), PopupBody(otherHost)},
        {"/battle/list_sync/outcome/index.php", QStringLiteral("战绩查询"), PopupBody(otherHost)},
        {"/battle/user/win_client.php", QStringLiteral("获奖名单"), PopupBody(otherHost)},
        {"/battle/user/pro_client.php", QStringLiteral("晋级名单"), PopupBody(otherHost)},
        {"/battle/battlelist_c/index2.php", QStringLiteral("对战列表"), PopupBody(otherHost)},
    };
    for (const auto& page : pages) {
        // The table ends with this function, so the handler takes its own copy of the finished
        // bytes.
        const QByteArray body = Html(page.title, page.body);
        host.SetPage(QLatin1String(page.path), [fault, body](const QHttpServerRequest&, QHttpServerResponder&& r) {
            Answer(fault, body, std::move(r));
        });
    }
    host.SetPage(QStringLiteral("/battle/sign/5.html"), [fault](const QHttpServerRequest& request, QHttpServerResponder&& r) {
        Answer(fault, SignUpPage(request), std::move(r));
    });
    return fault;
}

void ServeOtherOrigin(WebHost& other) {
    other.SetPage(QStringLiteral("/elsewhere/"), [](const QHttpServerRequest&, QHttpServerResponder&& r) {
        r.write(Html(QStringLiteral("合作伙伴网站"), Greeting(QStringLiteral("这是另一个网站。"))), "text/html; charset=utf-8");
    });
    // Drawn once; the handler sends the same PNG bytes on later requests.
    const QByteArray logo = PartnerLogo();
    other.SetPage(QStringLiteral("/elsewhere/logo.png"),
                  [logo](const QHttpServerRequest&, QHttpServerResponder&& r) { r.write(logo, "image/png"); });
}

}  // namespace testkit
