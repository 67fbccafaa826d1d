#pragma once

#include <QByteArray>
#include <memory>

namespace testkit {

class WebHost;

// How the stand-in answers the advertisement list, switched by a test.
enum class AdFault {
    None,      // the list, whole
    NotFound,  // 404
    NotXml,    // a 200 whose body is not XML
    Slow,      // the list, after 3 seconds
    Cut,       // the first half of the list
};

// The advertisement list "/battle/2010/xml/advertise.xml", made per request
// in GBK with the host's own address: a type-1 page of 850 x 500 pixels (the
// weekend league's words on a GIF), a type-3 notice of two Chinese lines, a
// type-100 page, an entry of type 7, an entry whose element is missing and a
// second type-1 entry. The pages it names, and the platform pages the main
// window opens ("/battle", the shop, guides, my matches, report, head
// upload), a sign-up page and the room information panel's pages (winners,
// qualified players, match list) are served too, in Chinese, every request
// recorded by the host. The answer follows the returned switch.
std::shared_ptr<AdFault> ServeSampleAds(WebHost& host);

// The list as it is served by the host on `port` (GBK bytes).
QByteArray SampleAdList(quint16 port);

// The picture under the type-1 page's words: an 850 x 500 GIF.
QByteArray SampleAdPicture();

}  // namespace testkit
