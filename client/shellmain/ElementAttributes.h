#pragma once

#include <QString>
#include <pugixml.hpp>

#include <string_view>
#include <unordered_map>

namespace korvath {

// The attributes of one element by name, taken in one walk over them: the
// first of each name, as a look-up by name finds it. A saved user keeps four
// attributes per game, and a catalogue may hold 32767 games: reading or
// setting all of them then costs what the element holds, not one walk over
// its attributes for each.
class ElementAttributes {
public:
    explicit ElementAttributes(pugi::xml_node element);

    // The attribute's text; "" when the element has none of that name.
    QString Text(std::string_view name) const;
    // Sets the attribute, keeping its place when it exists, else appending it.
    void Set(std::string_view name, const QString& value);
    void Set(std::string_view name, int value);

private:
    pugi::xml_attribute Attribute(std::string_view name);

    pugi::xml_node element_;
    // Keys view the attributes' own names, which live as long as the attributes.
    std::unordered_map<std::string_view, pugi::xml_attribute> byName_;
};

}  // namespace korvath
