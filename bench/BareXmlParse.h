#pragma once

// The bare side of the benchmarks that load the client's XML files: each file
// read, converted and parsed exactly as the client's document access does it
// (the whole file read, GBK converted to UTF-8 when its declaration says so,
// parsed in place with the client's flags), and nothing built from it.

#include "platform/xml/XmlCodec.h"

#include <QString>
#include <pugixml.hpp>

#include <cstdlib>

namespace bench {

class BareXmlParse {
public:
    // Parses the file at `path` into `doc`. A file that cannot be read or
    // parsed ends the benchmark: it would measure nothing.
    bool Parse(const QString& path, pugi::xml_document& doc) {
        if (!platform::LoadXmlFile(doc, path).ok()) std::abort();
        return true;
    }
};

}  // namespace bench
