#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace platform {

// A reference to one element of a document. It keeps its document alive, so
// an element that a caller still holds stays valid after its owner loaded
// another document. A default-constructed reference is absent.
class XmlElement {
public:
    XmlElement() = default;
    XmlElement(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node);

    explicit operator bool() const { return static_cast<bool>(node_); }
    pugi::xml_node node() const { return node_; }
    // Another node of this element's document, as an element reference
    // (absent when it is no element).
    XmlElement Sibling(pugi::xml_node node) const { return {doc_, node}; }

    // The element at a path of element names joined by "/", from this one;
    // each step takes the first child element of that name. Absent when a
    // step matches nothing or the path is not a plain name path.
    XmlElement Select(const QString& path) const;

    // All text inside the element, descendants included.
    QString Text() const;
    // Replaces every child by one text ("" leaves the element empty).
    void SetText(const QString& text) const;

    bool HasAttribute(const QString& name) const;
    QString Attribute(const QString& name) const;
    // Sets the attribute, keeping its place when it exists, else appending it.
    void SetAttribute(const QString& name, const QString& value) const;

    bool operator==(const XmlElement& other) const { return node_ == other.node_; }

private:
    std::shared_ptr<pugi::xml_document> doc_;
    pugi::xml_node node_;
};

// The node at `path` below `start` (element names joined by "/"), or a null
// node; `start` may be the document itself.
pugi::xml_node SelectPath(pugi::xml_node start, const QString& path);

}  // namespace platform
