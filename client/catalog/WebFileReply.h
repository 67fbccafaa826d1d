#pragma once

#include "client/support/clsOperXML.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace korvath {

// One online-count or activity file as the web host sent it: the first "g"
// element below the document element and, under it, entries of any name.
class WebFileReply {
public:
    explicit WebFileReply(const QString& xmlstring);

    // The "id" of `g` read as a number; 0 for a text that is not XML, has no
    // `g`, or whose id leaves 32 bits.
    int32_t GameId() const;
    // `g`, absent when there is none.
    platform::XmlElement G() const;
    // The child elements of `parent` in document order.
    static QList<platform::XmlElement> Children(const platform::XmlElement& parent);

private:
    clsOperXML xml_;
};

}  // namespace korvath
