#include "platform/xml/XmlElement.h"

#include <QStringList>

namespace platform {
namespace {

// Walks the descendants in document order without recursing, so that any
// depth of nesting is safe.
void AppendText(pugi::xml_node node, QByteArray& out) {
    pugi::xml_node child = node.first_child();
    while (child) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element && child.first_child()) {
            child = child.first_child();
            continue;
        }
        while (!child.next_sibling() && child.parent() != node) child = child.parent();
        child = child.next_sibling();
    }
}

bool IsNameStep(const QString& step) {
    if (step.isEmpty()) return false;
    for (const QChar c : step) {
        if (c.isSpace() || QStringLiteral("/[]()@*=|'\"<>!$,").contains(c)) return false;
    }
    return step != QLatin1String(".") && step != QLatin1String("..");
}

}  // namespace

XmlElement::XmlElement(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node node)
    : doc_(std::move(doc)), node_(node.type() == pugi::node_element ? node : pugi::xml_node()) {}

pugi::xml_node SelectPath(pugi::xml_node start, const QString& path) {
    if (!start) return {};
    pugi::xml_node node = start;
    for (const QString& step : path.split(QLatin1Char('/'))) {
        if (!IsNameStep(step)) return {};
        node = node.child(step.toUtf8().constData());
        if (!node) return {};
    }
    return node;
}

XmlElement XmlElement::Select(const QString& path) const { return {doc_, SelectPath(node_, path)}; }

QString XmlElement::Text() const {
    QByteArray text;
    AppendText(node_, text);
    return QString::fromUtf8(text);
}

void XmlElement::SetText(const QString& text) const {
    pugi::xml_node node = node_;
    if (!node) return;
    while (node.first_child()) node.remove_child(node.first_child());
    if (!text.isEmpty()) node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

bool XmlElement::HasAttribute(const QString& name) const {
    return static_cast<bool>(node_.attribute(name.toUtf8().constData()));
}

QString XmlElement::Attribute(const QString& name) const {
    return QString::fromUtf8(node_.attribute(name.toUtf8().constData()).value());
}

void XmlElement::SetAttribute(const QString& name, const QString& value) const {
    pugi::xml_node node = node_;
    if (!node) return;
    const QByteArray key = name.toUtf8();
    pugi::xml_attribute attribute = node.attribute(key.constData());
    if (!attribute) attribute = node.append_attribute(key.constData());
    attribute.set_value(value.toUtf8().constData());
}

}  // namespace platform
