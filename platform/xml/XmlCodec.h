#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace platform {

// Every document keeps its declaration, comments and processing instructions
// as nodes, so that node positions and the declared encoding survive a save.
constexpr unsigned kXmlParseFlags =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;

// Outcome of a document operation: an empty reason means it worked.
struct XmlStatus {
    QString reason;
    bool ok() const { return reason.isEmpty(); }
};

// Parses file bytes. A byte-order mark decides the encoding; otherwise the
// declaration's encoding does (gb2312 and its relatives are read as GBK), and
// without one the bytes are UTF-8. An encoding we cannot read fails the load.
XmlStatus ParseXmlBytes(pugi::xml_document& doc, const QByteArray& bytes);

// Parses text that is already Unicode; a declared encoding is kept but not
// applied.
XmlStatus ParseXmlText(pugi::xml_document& doc, const QString& text);

XmlStatus LoadXmlFile(pugi::xml_document& doc, const QString& path);

// The encoding named by the document's declaration, "" when there is none.
QString DeclaredEncoding(const pugi::xml_document& doc);

// The document as file bytes in its declared encoding (UTF-8 without one).
// Characters that GBK lacks are written as character references, so that no
// text is lost.
XmlStatus XmlToBytes(const pugi::xml_document& doc, QByteArray& bytes);

// Writes the document to a temporary file beside `path` and renames it over
// `path`, so that a failed save leaves the old file whole. With `ownerOnly`
// the file is readable and writable by its owner alone.
XmlStatus SaveXmlFile(const pugi::xml_document& doc, const QString& path, bool ownerOnly = false);

}  // namespace platform
