#pragma once

#include "platform/xml/XmlCodec.h"
#include "platform/xml/XmlElement.h"

#include <QList>
#include <QString>
#include <memory>

namespace korvath {

// One XML document addressed by paths of element names ("Game/g3": the first
// `g3` under the first `Game`), read from and saved to one file in the
// encoding its declaration names. Each instance holds at most one document.
//
// An instance "has a document" when its current document has a document
// element. After a failed load every member behaves as without a document:
// the members that change or save it do nothing and report success. On an
// instance that never received a document those members fail, as they do for
// a path that matches nothing; their failures come back as a status with a
// reason for the caller to log.
class clsOperXML {
public:
    using Element = platform::XmlElement;
    using Status = platform::XmlStatus;

    Element LoadFiles(const QString& PathName);
    Element LoadFromMemory(const QString& str);
    void LoadXMLString(const QString& xmlstring);
    // A new document with an empty `root` and a gb2312 declaration, saved at
    // once to `savePath`, the file of every later save.
    Status NewXmlDoc(const QString& savePath);
    // Saves to the file of the last successful LoadFiles or NewXmlDoc; the
    // argument is not used.
    Status SaveFiles(const QString& PathName = {});

    // Appends an element under `Parent` (the root when empty), before the
    // element at `refChild` when that path is given and matches.
    Status CreateNode(const QString& Parent, const QString& refChild, const QString& node_name,
                      const QString& node_value);
    Status DeleteNode(const QString& Parent, const QString& Obj_Node);
    bool FindNode(const QString& Parent, const QString& Obj_Node) const;
    Status SetAttr(const QString& Obj_Node, const QString& attrName, const QString& AttrValue);
    Status modNode(const QString& nodTxt, const QString& modTxt);
    QString GetNodeValue(const QString& nodTxt, const QString& attrName) const;
    // `Parent` starts at the document itself, so it begins with the root's name.
    Status AddAttr(const QString& Parent, const QString& Obj_Node, const QString& attrName,
                   const QString& strAttrValue);
    Element GetNode_byName(const QString& nodTxt) const;
    QString GetNodeValue_byNode(const Element& TmpNode, const QString& attrName) const;
    Element Get_subNode_byNode(const Element& TmpNode, const QString& nodeName) const;

    // Saves make the file readable by its owner alone (for files holding secrets).
    void SetOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

private:
    bool HasDocument() const;
    // Status of a changing member that finds no document.
    Status Unavailable() const;
    Element Root(const QString& path) const;
    Element Loaded(Status status);

    std::shared_ptr<pugi::xml_document> xmlDoc_;
    Element rootNode_;
    QString filePath_;
    bool ownerOnly_ = false;
};

}  // namespace korvath
