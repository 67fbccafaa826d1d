#include "platform/xml/XmlCodec.h"

#include "platform/paths/RegularFile.h"
#include "platform/paths/WholeFile.h"
#include "platform/text/Gbk.h"

#include <QRegularExpression>

namespace platform {
namespace {

enum class Charset { Utf8, Gbk, Latin1, Unsupported };

Charset CharsetOf(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("utf-8") || n == QLatin1String("utf8")) return Charset::Utf8;
    static const QStringList gbk = {QStringLiteral("gb2312"), QStringLiteral("gbk"), QStringLiteral("gb18030"),
                                    QStringLiteral("cp936"), QStringLiteral("windows-936"), QStringLiteral("x-gbk"),
                                    QStringLiteral("gb_2312-80"), QStringLiteral("csgb2312")};
    if (gbk.contains(n)) return Charset::Gbk;
    if (n == QLatin1String("iso-8859-1") || n == QLatin1String("latin1") || n == QLatin1String("us-ascii")) {
        return Charset::Latin1;
    }
    return Charset::Unsupported;
}

bool HasByteOrderMark(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// The encoding pseudo-attribute of a declaration at the start of ASCII-compatible bytes.
QString EncodingInDeclaration(const QByteArray& bytes) {
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const QString head = QString::fromLatin1(bytes.left(512));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1) : QString();
}

XmlStatus Parsed(pugi::xml_document& doc, const pugi::xml_parse_result& result) {
    if (!result) {
        doc.reset();
        return {QStringLiteral("not well-formed at offset %1: %2")
                    .arg(result.offset)
                    .arg(QString::fromUtf8(result.description()))};
    }
    if (!doc.document_element()) return {QStringLiteral("no document element")};
    return {};
}

XmlStatus ParseUtf8(pugi::xml_document& doc, const QByteArray& utf8) {
    return Parsed(doc, doc.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()), kXmlParseFlags,
                                       pugi::encoding_utf8));
}

// GBK bytes converted straight into a buffer that the document then owns
// and parses in place: no copy of the file's text is made on the way.
XmlStatus ParseGbk(pugi::xml_document& doc, const QByteArray& bytes) {
    const qsizetype bound = GbkToUtf8Bound(bytes.constData(), bytes.size());
    if (bound == 0) return ParseUtf8(doc, {});
    char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(static_cast<size_t>(bound)));
    if (!buffer) return {QStringLiteral("out of memory for %1 bytes").arg(bound)};
    const qsizetype size = GbkToUtf8(bytes.constData(), bytes.size(), buffer);
    return Parsed(doc, doc.load_buffer_inplace_own(buffer, static_cast<size_t>(size), kXmlParseFlags,
                                                   pugi::encoding_utf8));
}

struct Utf8Writer final : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override {
        out.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

// GBK bytes of `text`; characters without a GBK code become "&#N;".
QByteArray ToGbkWithReferences(const QString& text) {
    QByteArray out;
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) out += ToGbk(text.mid(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype width = 1;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            width = 2;
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
        }
        // The code page has no characters outside the basic plane.
        const bool mappable = code < 0x80 || (width == 1 && ToGbk(QString(c)) != "?");
        if (!mappable) {
            flush(i);
            out += "&#" + QByteArray::number(static_cast<uint>(code)) + ';';
            runStart = i + width;
        }
        i += width;
    }
    flush(text.size());
    return out;
}

}  // namespace

XmlStatus ParseXmlBytes(pugi::xml_document& doc, const QByteArray& bytes) {
    doc.reset();
    if (HasByteOrderMark(bytes)) {
        return Parsed(doc, doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kXmlParseFlags,
                                           pugi::encoding_auto));
    }
    const QString encoding = EncodingInDeclaration(bytes);
    switch (CharsetOf(encoding)) {
        case Charset::Utf8:
            return ParseUtf8(doc, bytes);
        case Charset::Gbk:
            return ParseGbk(doc, bytes);
        case Charset::Latin1:
            return Parsed(doc, doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kXmlParseFlags,
                                               pugi::encoding_latin1));
        case Charset::Unsupported:
            break;
    }
    return {QStringLiteral("unsupported encoding \"%1\"").arg(encoding)};
}

XmlStatus ParseXmlText(pugi::xml_document& doc, const QString& text) {
    doc.reset();
    return ParseUtf8(doc, text.toUtf8());
}

XmlStatus LoadXmlFile(pugi::xml_document& doc, const QString& path) {
    doc.reset();
    const OwnFile file = ReadOwnFile(path);
    if (file.Absent()) return {QStringLiteral("cannot open \"%1\": it does not exist").arg(path)};
    if (!file.bytes) return {QStringLiteral("cannot open \"%1\": %2").arg(path, file.error)};
    return ParseXmlBytes(doc, *file.bytes);
}

QString DeclaredEncoding(const pugi::xml_document& doc) {
    for (const pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_declaration) return QString::fromUtf8(node.attribute("encoding").value());
    }
    return {};
}

XmlStatus XmlToBytes(const pugi::xml_document& doc, QByteArray& bytes) {
    const QString encoding = DeclaredEncoding(doc);
    const Charset charset = CharsetOf(encoding);
    if (charset == Charset::Unsupported) return {QStringLiteral("unsupported encoding \"%1\"").arg(encoding)};
    Utf8Writer writer;
    const unsigned flags = pugi::format_default | pugi::format_no_declaration;
    doc.save(writer, "\t", flags, charset == Charset::Latin1 ? pugi::encoding_latin1 : pugi::encoding_utf8);
    bytes = charset == Charset::Gbk ? ToGbkWithReferences(QString::fromUtf8(writer.out)) : writer.out;
    return {};
}

XmlStatus SaveXmlFile(const pugi::xml_document& doc, const QString& path, bool ownerOnly) {
    if (path.isEmpty()) return {QStringLiteral("no file to save to")};
    QByteArray bytes;
    if (XmlStatus status = XmlToBytes(doc, bytes); !status.ok()) return status;
    WholeFile file(path);
    if (!file.Open() || (ownerOnly && !file.SetOwnerOnly()) || !file.Write(bytes) || !file.Commit()) {
        return {QStringLiteral("cannot write \"%1\": %2").arg(path, file.ErrorString())};
    }
    return {};
}

}  // namespace platform
