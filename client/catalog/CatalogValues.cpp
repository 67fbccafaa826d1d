#include "client/catalog/CatalogValues.h"

#include "platform/xml/XmlElement.h"

namespace korvath {

const char* ElementText(pugi::xml_node element, QByteArray& spill) {
    const pugi::xml_node first = element.first_child();
    if (!first) return "";
    const bool text = first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata;
    if (text && !first.next_sibling()) return first.value();
    spill = platform::XmlElement({}, element).Text().toUtf8();
    return spill.constData();
}

}  // namespace korvath
