#include "client/shellmain/ElementAttributes.h"

#include <string>

namespace korvath {

ElementAttributes::ElementAttributes(pugi::xml_node element) : element_(element) {
    for (const pugi::xml_attribute attribute : element.attributes()) byName_.try_emplace(attribute.name(), attribute);
}

QString ElementAttributes::Text(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? QString() : QString::fromUtf8(it->second.value());
}

pugi::xml_attribute ElementAttributes::Attribute(std::string_view name) {
    if (const auto it = byName_.find(name); it != byName_.end()) return it->second;
    const pugi::xml_attribute added = element_.append_attribute(std::string(name).c_str());
    if (added) byName_.emplace(added.name(), added);
    return added;
}

void ElementAttributes::Set(std::string_view name, const QString& value) {
    Attribute(name).set_value(value.toUtf8().constData());
}

void ElementAttributes::Set(std::string_view name, int value) { Attribute(name).set_value(value); }

}  // namespace korvath
