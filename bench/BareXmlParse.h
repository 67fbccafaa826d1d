#pragma once

// The bare side of the benchmarks that load the client's GBK XML files: a
// file read whole, converted from GBK by one plain iconv call into a buffer of
// the worst-case size, and parsed in place by pugixml with the client's flags.

#include "platform/xml/XmlCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <pugixml.hpp>

#include <cstdlib>
#include <iconv.h>
#include <vector>

namespace bench {

class BareXmlParse {
public:
    BareXmlParse() : converter_(iconv_open("UTF-8", "CP936")) {
        if (converter_ == reinterpret_cast<iconv_t>(-1)) std::abort();
    }
    ~BareXmlParse() { iconv_close(converter_); }
    BareXmlParse(const BareXmlParse&) = delete;
    BareXmlParse& operator=(const BareXmlParse&) = delete;

    // Parses the file at `path` into `doc`, whose text stays in this object's
    // buffer until the next parse. A file that cannot be read or converted
    // ends the benchmark: it would measure nothing.
    pugi::xml_parse_result Parse(const QString& path, pugi::xml_document& doc) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        QByteArray bytes = file.readAll();
        utf8_.resize(static_cast<size_t>(bytes.size()) * 3);
        char* in = bytes.data();
        size_t inLeft = static_cast<size_t>(bytes.size());
        char* out = utf8_.data();
        size_t outLeft = utf8_.size();
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) std::abort();
        return doc.load_buffer_inplace(utf8_.data(), utf8_.size() - outLeft, platform::kXmlParseFlags,
                                       pugi::encoding_utf8);
    }

private:
    iconv_t converter_;
    std::vector<char> utf8_;
};

}  // namespace bench
