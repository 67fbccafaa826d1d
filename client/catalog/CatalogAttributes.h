#pragma once

#include "client/support/NumberText.h"
#include "client/support/clsOperXML.h"

namespace korvath {

// The value kinds of catalogue attributes. A missing attribute reads as "".

// "number": the number the text starts with, 0 when none.
template <typename T>
void ReadNumberAttr(const clsOperXML& xml, const clsOperXML::Element& element, const QString& name, T& field) {
    AssignNumber(field, xml.GetNodeValue_byNode(element, name));
}

// "whole number": the whole text must be a number; otherwise the field keeps its value.
template <typename T>
void ReadWholeAttr(const clsOperXML& xml, const clsOperXML::Element& element, const QString& name, T& field) {
    AssignWholeNumber(field, xml.GetNodeValue_byNode(element, name));
}

inline QString ReadTextAttr(const clsOperXML& xml, const clsOperXML::Element& element, const QString& name) {
    return xml.GetNodeValue_byNode(element, name);
}

}  // namespace korvath
