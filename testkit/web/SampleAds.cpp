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

QByteArray Page(const char* title) {
    return QByteArray("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title +
           "</title></head>\n<body style=\"background:#16243a;color:#eaf1fb;font-family:sans-serif\"><h2>" + title +
           "</h2><p>A page of the local stand-in platform.</p></body></html>\n";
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
                // A night-blue ground, a band across the middle and a frame.
                uint8_t index = 0;
                if (y > 170 && y < 330) index = 1;
                if ((x / 50 + y / 50) % 2 == 0 && y > 200 && y < 300) index = 2;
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
    host.SetPage(QStringLiteral("/battle/2010/ad/welcome.html"), [](const QHttpServerRequest&, QHttpServerResponder&& r) {
        r.write(SampleAdPicture(), "image/gif");
    });
    const struct {
        const char* path;
        const char* title;
    } pages[] = {
        {"/battle/2010/ad/bye.html", "Goodbye"},
        {"/battle/2010/ad/banner.html", "Banner"},
        {"/battle/2010/ad/second.html", "Second welcome"},
        {"/battle", "Korvath battle home"},
        {"/battle/shop/", "Shop"},
        {"/battle/guid/guid.php", "How to create a war team"},
        {"/battle/guid/guid2.php", "How to join online matches"},
    };
    for (const auto& page : pages) {
        const QByteArray body = Page(page.title);
        host.SetPage(QLatin1String(page.path),
                     [body](const QHttpServerRequest&, QHttpServerResponder&& r) { r.write(body, "text/html"); });
    }
    return fault;
}

}  // namespace testkit
