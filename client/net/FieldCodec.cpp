#include "client/net/FieldCodec.h"

#include "client/net/CodecErrors.h"
#include "client/net/MsgFrame.h"
#include "platform/text/Gbk.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <variant>

namespace korvath {
namespace {

bool IsLeadByte(unsigned char byte) { return byte >= 0x80; }

// A field's text read as a number: the decimal form the senders write, or any
// other number text, rounded half to even where an integer is needed.
std::variant<double, CodecError> ReadNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong whole = trimmed.toLongLong(&ok);
    if (ok) return static_cast<double>(whole);
    const double value = trimmed.toDouble(&ok);
    if (ok && std::isfinite(value)) return value;
    return kErrTypeMismatch;
}

std::variant<int64_t, CodecError> ReadInteger(const QString& text, int64_t low, int64_t high) {
    const auto number = ReadNumber(text);
    if (const CodecError* error = std::get_if<CodecError>(&number)) return *error;
    const double rounded = std::nearbyint(std::get<double>(number));
    if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high)) return kErrOverflow;
    return static_cast<int64_t>(rounded);
}

QByteArray LittleEndian(uint64_t value, int width) {
    QByteArray bytes(width, '\0');
    for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Eight base-256 digits of a double, low digit first; exact up to 2^53, and
// two's complement for negative whole numbers.
QByteArray DoubleDigits(double value) {
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i) {
        const double scaled = value / 256.0;
        const double digit = std::round((scaled - std::floor(scaled)) * 256.0);
        bytes[i] = static_cast<char>(static_cast<int>(digit) & 0xFF);
        value = (value - digit) / 256.0;
    }
    return bytes;
}

// The decimal text the system's run time gives a double: whole numbers below
// 10^15 in full, larger ones with 15 significant digits ("1.84467440737096E+19").
QString DoubleText(double value) {
    if (value < 1e15) return QString::number(static_cast<qulonglong>(value));
    QString text = QString::number(value, 'E', 14);
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    QString mantissa = text.left(e);
    while (mantissa.endsWith(QLatin1Char('0'))) mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.'))) mantissa.chop(1);
    return mantissa + text.mid(e);
}

// GBK bytes of at most `limit` bytes, never splitting a double-byte character.
QByteArray CutAtCharacter(const QByteArray& bytes, int limit) {
    int end = 0;
    while (end < bytes.size()) {
        const int step = IsLeadByte(static_cast<unsigned char>(bytes[end])) && end + 1 < bytes.size() ? 2 : 1;
        if (end + step > limit) break;
        end += step;
    }
    return bytes.left(end);
}

class Encoder {
public:
    Encoder(const FieldTable& table, MsgInfo& info, const QString& msg, QByteArray& body, bool serverSide)
        : table_(table), info_(info), msg_(msg), body_(body), serverSide_(serverSide) {}

    void Run() {
        info_.size = table_.bodyLength + kFrameHeaderSize;
        body_ = QByteArray(qMax(table_.bodyLength, 0), '\0');
        const QStringList fields = msg_.split(QChar(0));
        qsizetype index = 0;
        for (const FieldPair& pair : table_.pairs) {
            const QString* field = index < fields.size() ? &fields[index] : nullptr;
            ++index;
            EncodeField(pair, field);
        }
    }

private:
    void Fail(CodecError error) { LogEncodeError(error, table_.text, info_, msg_); }

    // Writes bytes at the position; what would fall past the body is cut
    // with one error.
    void Put(const QByteArray& bytes) {
        const qsizetype room = qMax<qsizetype>(body_.size() - pos_, 0);
        const qsizetype fitting = qMin(room, bytes.size());
        std::copy_n(bytes.constData(), fitting, body_.data() + pos_);
        if (fitting < bytes.size()) Fail(kErrOutOfRange);
    }

    void EncodeField(const FieldPair& pair, const QString* field) {
        switch (pair.kind) {
        case kFieldKindInt: return EncodeInt(pair.width, field);
        case kFieldKindText: return EncodeText(pair.width.toInt(), field);
        case kFieldKindZText: return EncodeZText(field);
        case kFieldKindPair: return EncodePair(pair.width, field);
        case kFieldKindIP: return EncodeAddress(field);
        default: return;
        }
    }

    // Moves on by `width` bytes whatever becomes of the field, so that the
    // later fields keep their places.
    bool Present(const QString* field, int width) {
        if (field) return true;
        Fail(kErrOutOfRange);
        pos_ += width;
        return false;
    }

    void EncodeInt(const QString& width, const QString* field) {
        const int bytes = width == QLatin1String("1")   ? 1
                          : width == QLatin1String("2") ? 2
                          : width == QLatin1String("4") ? 4
                          : width == QLatin1String("8") ? 8
                                                        : 0;
        if (bytes == 0 || !Present(field, bytes)) return;
        if (bytes == 8) {
            const auto number = ReadNumber(*field);
            if (const CodecError* error = std::get_if<CodecError>(&number)) Fail(*error);
            else Put(DoubleDigits(std::get<double>(number)));
        } else {
            const int64_t low = bytes == 1 ? 0 : std::numeric_limits<int32_t>::min();
            const int64_t high = bytes == 1 ? 255 : std::numeric_limits<int32_t>::max();
            const auto number = ReadInteger(*field, low, high);
            if (const CodecError* error = std::get_if<CodecError>(&number)) Fail(*error);
            else Put(LittleEndian(static_cast<uint64_t>(std::get<int64_t>(number)), bytes));
        }
        pos_ += bytes;
    }

    void EncodeText(int width, const QString* field) {
        width = qMax(width, 0);
        if (!Present(field, width)) return;
        QByteArray bytes = platform::ToGbk(*field);
        if (bytes.size() < width) {
            bytes += '\0';
            bytes += QByteArray(width - bytes.size(), ' ');
        } else if (bytes.size() > width) {
            // No place for the rest in a fixed layout: keep whole characters.
            Fail(kErrOutOfRange);
            bytes = CutAtCharacter(bytes, width);
            bytes += QByteArray(width - bytes.size(), '\0');
        }
        Put(bytes);
        pos_ += width;
    }

    void EncodeZText(const QString* field) {
        if (!Present(field, 0)) return;
        const QByteArray bytes = platform::ToGbk(*field);
        Put(bytes);
        pos_ += bytes.size();
    }

    void EncodePair(const QString& width, const QString* field) {
        if (width != QLatin1String("4") || !Present(field, 4)) return;
        const QStringList parts = field->split(QLatin1Char('\\'));
        QByteArray bytes;
        for (qsizetype i = 0; i < 2; ++i) {
            if (i >= parts.size()) {
                Fail(kErrOutOfRange);
                break;
            }
            const auto number = ReadInteger(parts[i], std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
            if (const CodecError* error = std::get_if<CodecError>(&number)) {
                Fail(*error);
                bytes += QByteArray(2, '\0');
            } else {
                bytes += LittleEndian(static_cast<uint64_t>(std::get<int64_t>(number)), 2);
            }
        }
        Put(bytes);
        pos_ += 4;
    }

    // The client never writes an address; the stand-in servers do.
    void EncodeAddress(const QString* field) {
        if (!serverSide_ || !Present(field, 4)) return;
        const QStringList parts = field->split(QLatin1Char('.'));
        QByteArray bytes(4, '\0');
        for (qsizetype i = 0; i < 4; ++i) {
            const auto number = i < parts.size() ? ReadInteger(parts[i], 0, 255) : kErrOutOfRange;
            if (const CodecError* error = std::get_if<CodecError>(&number)) Fail(*error);
            else bytes[i] = static_cast<char>(std::get<int64_t>(number));
        }
        Put(bytes);
        pos_ += 4;
    }

    const FieldTable& table_;
    MsgInfo& info_;
    const QString& msg_;
    QByteArray& body_;
    const bool serverSide_;
    qsizetype pos_ = 0;
};

// Reads a body straight from its bytes, one pass per field; a text is
// converted from GBK only when it holds a byte of 0x80 or above.
class Decoder {
public:
    Decoder(const FieldTable& table, const MsgInfo& info, const QByteArray& body)
        : table_(table),
          info_(info),
          body_(body),
          bytes_(reinterpret_cast<const unsigned char*>(body.constData())),
          size_(body.size()) {}

    // Writes over the texts `fields` already holds, so that a list reused
    // from message to message keeps its storage.
    bool Run(QStringList& fields) {
        const qsizetype count = table_.pairs.size();
        if (fields.size() != count) fields.resize(count);
        next_ = fields.data();
        for (const FieldPair& pair : table_.pairs) {
            if (!DecodeField(pair)) {
                LogDecodeError(kErrOutOfRange, info_, body_);
                fields.clear();
                return false;
            }
        }
        // One text per pair; pairs the codec passes over leave the last ones empty.
        for (QString* rest = next_; rest != fields.data() + count; ++rest) *rest = QString();
        return true;
    }

private:
    unsigned Byte(qsizetype at) const { return bytes_[at]; }
    void Put(QString text) { *next_++ = std::move(text); }
    // Writes the next text in place: a text that nobody else holds keeps its
    // storage from message to message, so most fields cost no allocation and
    // no release.
    void PutLatin1(const char* text, qsizetype n) {
        QString& out = *next_++;
        if (out.size() != n) out.resize(n);
        auto* units = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(text[i]);
    }
    // Decimal digits written two at a time, straight into the text.
    void PutNumber(uint32_t value) {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        int length = 1;
        for (uint64_t limit = 10; length < 10 && value >= limit; limit *= 10) ++length;
        QString& out = *next_++;
        if (out.size() != length) out.resize(length);
        auto* units = reinterpret_cast<char16_t*>(out.data()) + length;
        for (; value >= 100; value /= 100) {
            const char* pair = kPairs + 2 * (value % 100);
            *--units = static_cast<char16_t>(pair[1]);
            *--units = static_cast<char16_t>(pair[0]);
        }
        if (value >= 10) {
            *--units = static_cast<char16_t>(kPairs[2 * value + 1]);
            *--units = static_cast<char16_t>(kPairs[2 * value]);
        } else {
            *--units = static_cast<char16_t>(u'0' + value);
        }
    }
    bool Has(qsizetype count) const { return pos_ + count <= size_; }

    // False when the field reaches past the array; a pair that the codec
    // passes over adds no text.
    bool DecodeField(const FieldPair& pair) {
        switch (pair.kind) {
        case kFieldKindInt: return DecodeInt(pair.size);
        case kFieldKindText: return DecodeText(pair.size);
        case kFieldKindZText: return DecodeText(-1);
        case kFieldKindPair: return DecodePair(pair.size);
        case kFieldKindIP: return DecodeAddress();
        default: return true;
        }
    }

    bool DecodeInt(int bytes) {
        if (bytes == 0) return true;
        if (!Has(bytes)) return false;
        const unsigned char* p = bytes_ + pos_;
        switch (bytes) {
        case 1: PutNumber(p[0]); break;
        case 2: PutNumber(p[0] | (p[1] << 8)); break;
        case 4: PutNumber(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24)); break;
        default: {
            double value = 0;
            for (int i = 7; i >= 0; --i) value = value * 256.0 + p[i];
            Put(DoubleText(value));
        }
        }
        pos_ += bytes;
        return true;
    }

    // Text up to a zero byte, the end of the array or, for a fixed field,
    // `width` bytes; the next fixed field starts `width` bytes on whatever
    // the text's length. A width of -1 is the open text. A byte of 0x80 or
    // above takes the next byte with it; a pair whose second byte is zero
    // adds nothing.
    bool DecodeText(int width) {
        if (pos_ > size_) return false;
        const qsizetype start = pos_;
        qsizetype at = start;
        const qsizetype limit = width < 0 ? size_ : qMin(start + width, size_);
        bool wide = false;
        bool dropsPairs = false;
        while (at < limit) {
            const unsigned char byte = bytes_[at];
            if (byte == 0) break;
            if (byte < 0x80) {
                ++at;
                continue;
            }
            if (at + 1 >= size_) return false;
            wide = true;
            dropsPairs |= bytes_[at + 1] == 0;
            at += 2;
        }
        const char* first = body_.constData() + start;
        if (!wide) PutLatin1(first, at - start);
        else if (!dropsPairs) platform::FromGbk(first, at - start, *next_++);
        else Put(platform::FromGbk(WithoutDroppedPairs(start, at)));
        pos_ = width < 0 ? at + 1 : start + width;
        return true;
    }

    // The bytes of [from, to) without the pairs whose second byte is zero.
    QByteArray WithoutDroppedPairs(qsizetype from, qsizetype to) const {
        QByteArray kept;
        kept.reserve(to - from);
        for (qsizetype at = from; at < to;) {
            if (bytes_[at] < 0x80) {
                kept.append(body_[at++]);
                continue;
            }
            if (bytes_[at + 1] != 0) kept.append(body_.constData() + at, 2);
            at += 2;
        }
        return kept;
    }

    bool DecodePair(int bytes) {
        const QChar backslash(QLatin1Char('\\'));
        if (bytes == 1) {
            if (!Has(1)) return false;
            Put(QString::number(Byte(pos_) >> 7) + backslash + QString::number(Byte(pos_) & 0x7F));
        } else if (bytes == 2) {
            if (!Has(2)) return false;
            Put(QString::number(Byte(pos_ + 1)) + backslash + QString::number(Byte(pos_)));
        } else if (bytes == 4) {
            if (!Has(4)) return false;
            Put(QString::number(Byte(pos_) | (Byte(pos_ + 1) << 8)) + backslash +
                          QString::number(Byte(pos_ + 2) | (Byte(pos_ + 3) << 8)));
        } else {
            return true;
        }
        pos_ += bytes;
        return true;
    }

    bool DecodeAddress() {
        if (!Has(4)) return false;
        Put(
            QStringLiteral("%1.%2.%3.%4").arg(Byte(pos_)).arg(Byte(pos_ + 1)).arg(Byte(pos_ + 2)).arg(Byte(pos_ + 3)));
        pos_ += 4;
        return true;
    }

    const FieldTable& table_;
    const MsgInfo& info_;
    const QByteArray& body_;
    const unsigned char* bytes_;
    const qsizetype size_;
    qsizetype pos_ = 0;
    QString* next_ = nullptr;  // where the next text goes
};

// Body bytes that a receive table's pairs take for these fields.
int ServerBodyLength(const FieldTable& table, const QStringList& fields) {
    int length = 0;
    for (qsizetype i = 0; i < table.pairs.size(); ++i) {
        const FieldPair& pair = table.pairs[i];
        switch (pair.kind) {
        case kFieldKindInt: length += QStringList{"1", "2", "4", "8"}.contains(pair.width) ? pair.width.toInt() : 0; break;
        case kFieldKindText: length += qMax(pair.width.toInt(), 0); break;
        case kFieldKindZText: length += i < fields.size() ? AnsiByteLen(fields[i]) : 0; break;
        case kFieldKindPair: length += pair.width == QLatin1String("4") ? 4 : 0; break;
        case kFieldKindIP: length += 4; break;
        default: break;
        }
    }
    return length;
}

}  // namespace

int AnsiByteLen(const QString& text) { return platform::GbkLength(text); }

QString& PadToWidth(QString& text, int width) {
    const int length = AnsiByteLen(text);
    if (length < width) text += QString(width - length, QLatin1Char(' '));
    return text;
}

void EncodeMsg(const FieldTable& table, MsgInfo& info, const QString& msg, QByteArray& body) {
    if (table.IsEmpty()) return;
    Encoder(table, info, msg, body, false).Run();
}

void EncodeMsg(const QString& table, MsgInfo& info, const QString& msg, QByteArray& body) {
    EncodeMsg(FieldTable::ParseSend(table), info, msg, body);
}

bool DecodeMsg(const FieldTable& table, const MsgInfo& info, const QByteArray& body, QStringList& fields) {
    if (table.IsEmpty()) return false;
    return Decoder(table, info, body).Run(fields);
}

bool DecodeMsg(const QString& table, const MsgInfo& info, const QByteArray& body, QStringList& fields) {
    return DecodeMsg(FieldTable::ParseReceive(table), info, body, fields);
}

QByteArray EncodeServerBody(const QString& receiveTable, MsgInfo& info, const QString& msg) {
    FieldTable table = FieldTable::ParseReceive(receiveTable);
    table.bodyLength = ServerBodyLength(table, msg.split(QChar(0)));
    QByteArray body;
    if (!table.IsEmpty()) Encoder(table, info, msg, body, true).Run();
    return body;
}

}  // namespace korvath
