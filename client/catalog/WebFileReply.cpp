/*
 * Parses the reply once, on construction, and answers each question from that document.
 */
#include "client/catalog/WebFileReply.h"

#include "client/support/NumberText.h"

namespace korvath {

WebFileReply::WebFileReply(const QString& xmlstring) { xml_.LoadXMLString(xmlstring); }

int32_t WebFileReply::GameId() const {
    // A missing or unreadable id ends as 0, so callers cannot tell it from an id written as 0.
    return ReadNumber<int32_t>(xml_.GetNodeValue(QStringLiteral("g"), QStringLiteral("id"))).value_or(0);
}

platform::XmlElement WebFileReply::G() const { return xml_.GetNode_byName(QStringLiteral("g")); }

QList<platform::XmlElement> WebFileReply::Children(const platform::XmlElement& parent) {
    QList<platform::XmlElement> children;
    if (!parent) return children;
    for (pugi::xml_node child : parent.node().children()) {
        // Text and comments between the entries are nodes too, and are passed over.
        if (child.type() == pugi::node_element) children.append(parent.Sibling(child));
    }
    return children;
}

}  // namespace korvath
