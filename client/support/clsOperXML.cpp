/*
 * Keeps one XML document in memory and reads, edits and saves it through paths. A load or
 * NewXmlDoc puts a fresh document in xmlDoc_ and its top element in rootNode_, from which most
 * paths are then resolved. Edits change only the tree in memory; SaveFiles writes it to filePath_.
 * Editing methods report failure through a Status, while reading methods answer with an empty
 * element or string.
 */
#include "client/support/clsOperXML.h"

#include "platform/paths/ProgramPaths.h"

namespace korvath {
namespace {

using Status = clsOperXML::Status;

Status NotFound(const QString& what, const QString& path) {
    return {QStringLiteral("%1 \"%2\" not found").arg(what, path)};
}

}  // namespace

bool clsOperXML::HasDocument() const { return xmlDoc_ && xmlDoc_->document_element(); }

// Gives the Status for an editing call that found no usable document. Only the time before the
// first load counts as an error; after a load that left no top element the status is empty, so the
// call does nothing and reports nothing.
Status clsOperXML::Unavailable() const {
    if (!xmlDoc_) return {QStringLiteral("no document was ever loaded")};
    return {};
}

clsOperXML::Element clsOperXML::Root(const QString& path) const {
    if (!HasDocument()) return {};
    return rootNode_.Select(path);
}

// Last step of every load: xmlDoc_ must already hold the new document, since the top element is
// taken from it.
clsOperXML::Element clsOperXML::Loaded(Status status) {
    if (!status.ok()) return {};
    rootNode_ = Element(xmlDoc_, xmlDoc_->document_element());
    return rootNode_;
}

clsOperXML::Element clsOperXML::LoadFiles(const QString& PathName) {
    // A new object rather than a cleared one: elements handed out earlier share ownership of the
    // old document and stay usable.
    xmlDoc_ = std::make_shared<pugi::xml_document>();
    Element root = Loaded(platform::LoadXmlFile(*xmlDoc_, platform::ResolvePath(PathName)));
    // Kept only when the load succeeded, and as it was given; SaveFiles resolves it again on each
    // save.
    if (root) filePath_ = PathName;
    return root;
}

// Leaves filePath_ alone, so a later SaveFiles writes this text's document to the path set before,
// or fails when there is none.
clsOperXML::Element clsOperXML::LoadFromMemory(const QString& str) {
    xmlDoc_ = std::make_shared<pugi::xml_document>();
    return Loaded(platform::ParseXmlText(*xmlDoc_, str));
}

void clsOperXML::LoadXMLString(const QString& xmlstring) { LoadFromMemory(xmlstring); }

Status clsOperXML::NewXmlDoc(const QString& savePath) {
    // Set before anything else because SaveFiles at the end takes its target from here.
    filePath_ = savePath;
    xmlDoc_ = std::make_shared<pugi::xml_document>();
    if (!Loaded(platform::ParseXmlText(
            *xmlDoc_, QStringLiteral(R"(<?xml   version="1.0"   encoding="gb2312"?><root></root>)")))) {
        return {QStringLiteral("cannot make a new document")};
    }
    return SaveFiles();
}

Status clsOperXML::SaveFiles(const QString&) {
    if (!HasDocument()) return Unavailable();
    if (filePath_.isEmpty()) return {QStringLiteral("the document has no file to be saved to")};
    return platform::SaveXmlFile(*xmlDoc_, platform::ResolvePath(filePath_), ownerOnly_);
}

Status clsOperXML::CreateNode(const QString& Parent, const QString& refChild, const QString& node_name,
                              const QString& node_value) {
    if (!HasDocument()) return Unavailable();
    if (node_name.isEmpty()) return {QStringLiteral("an element needs a name")};
    // Looked up before the new element is added, so that the path cannot match the new element
    // itself. The path starts at the top element, not at Parent, and is ignored when Parent is
    // empty.
    const Element reference = (!Parent.isEmpty() && !refChild.isEmpty()) ? Root(refChild) : Element();
    const Element parent = Parent.isEmpty() ? rootNode_ : Root(Parent);
    if (!parent) return NotFound(QStringLiteral("parent"), Parent);
    const Element created(xmlDoc_, parent.node().append_child(node_name.toUtf8().constData()));
    created.SetText(node_value);
    // Without a reference, or with one that was not found, the new element stays last among the
    // parent's children.
    if (!reference) return {};
    if (reference.node().parent() != parent.node()) {
        return {QStringLiteral("\"%1\" is not a child of \"%2\"").arg(refChild, Parent)};
    }
    parent.node().insert_move_before(created.node(), reference.node());
    return {};
}

Status clsOperXML::DeleteNode(const QString& Parent, const QString& Obj_Node) {
    if (!HasDocument()) return Unavailable();
    const Element parent = Parent.isEmpty() ? rootNode_ : Root(Parent);
    if (!parent) return NotFound(QStringLiteral("parent"), Parent);
    const Element target = parent.Select(Obj_Node);
    // Nothing to delete counts as success, so deleting twice does no harm.
    if (!target) return {};
    // Obj_Node is a path and may reach deeper than one level, but remove_child takes only a direct
    // child.
    if (target.node().parent() != parent.node()) {
        return {QStringLiteral("\"%1\" is not a child of its parent").arg(Obj_Node)};
    }
    parent.node().remove_child(target.node());
    return {};
}

bool clsOperXML::FindNode(const QString& Parent, const QString& Obj_Node) const {
    if (!HasDocument()) return false;
    const Element parent = Parent.isEmpty() ? rootNode_ : Root(Parent);
    return static_cast<bool>(parent.Select(Obj_Node));
}

Status clsOperXML::SetAttr(const QString& Obj_Node, const QString& attrName, const QString& AttrValue) {
    if (!HasDocument()) return Unavailable();
    const Element element = Root(Obj_Node);
    if (!element) return NotFound(QStringLiteral("element"), Obj_Node);
    if (attrName.isEmpty()) return {QStringLiteral("an attribute needs a name")};
    element.SetAttribute(attrName, AttrValue);
    return {};
}

Status clsOperXML::modNode(const QString& nodTxt, const QString& modTxt) {
    if (!HasDocument()) return Unavailable();
    const Element element = Root(nodTxt);
    if (!element) return NotFound(QStringLiteral("element"), nodTxt);
    element.SetText(modTxt);
    return {};
}

QString clsOperXML::GetNodeValue(const QString& nodTxt, const QString& attrName) const {
    return GetNodeValue_byNode(Root(nodTxt), attrName);
}

Status clsOperXML::AddAttr(const QString& Parent, const QString& Obj_Node, const QString& attrName,
                           const QString& strAttrValue) {
    if (!HasDocument()) return Unavailable();
    // Unlike in SetAttr, this path is resolved from the document node, one level above the top
    // element, and an empty Parent is not replaced by rootNode_.
    const Element parent(xmlDoc_, platform::SelectPath(*xmlDoc_, Parent));
    if (!parent) return NotFound(QStringLiteral("parent"), Parent);
    const Element element = parent.Select(Obj_Node);
    if (!element) return NotFound(QStringLiteral("element"), Obj_Node);
    if (attrName.isEmpty()) return {QStringLiteral("an attribute needs a name")};
    element.SetAttribute(attrName, strAttrValue);
    return {};
}

clsOperXML::Element clsOperXML::GetNode_byName(const QString& nodTxt) const { return Root(nodTxt); }

QString clsOperXML::GetNodeValue_byNode(const Element& TmpNode, const QString& attrName) const {
    if (!HasDocument() || !TmpNode) return {};
    // An empty attribute name asks for the element's own text.
    return attrName.isEmpty() ? TmpNode.Text() : TmpNode.Attribute(attrName);
}

clsOperXML::Element clsOperXML::Get_subNode_byNode(const Element& TmpNode, const QString& nodeName) const {
    if (!HasDocument() || !TmpNode) return {};
    return TmpNode.Select(nodeName);
}

}  // namespace korvath
