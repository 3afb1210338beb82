/*
 * Converts a note outline to compact JSON text and back. Writing goes straight into one byte
 * array, with each title and text escaped by hand, while reading lets Qt parse the text and then
 * checks keys, types and ranges note by note. The reader is strict: an unknown key or a number out
 * of range refuses the whole input. Notes gather in a local list that replaces the caller's only
 * once every one has passed.
 */
#include "NoteJson.h"

#include "document/NodeList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace {

void AppendEscape(QByteArray& out, char16_t unit)
{
    static const char hex[] = "0123456789abcdef";
    out.append("\\u");
    out.append(hex[(unit >> 12) & 0xF]);
    out.append(hex[(unit >> 8) & 0xF]);
    out.append(hex[(unit >> 4) & 0xF]);
    out.append(hex[unit & 0xF]);
}

// Encodes one code point in one to four bytes, the lead byte taking the top bits and each later
// byte six more. U+20AC takes the three-byte branch: 0xE0|2, 0x80|2, 0x80|0x2C, so E2 82 AC.
// Callers must not pass a surrogate, which has no valid UTF-8 form.
void AppendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.append(static_cast<char>(0xC0 | (cp >> 6)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(static_cast<char>(0xE0 | (cp >> 12)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (cp >> 18)));
        out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendString(QByteArray& out, const QString& value)
{
    out.append('"');
    const char16_t* units = reinterpret_cast<const char16_t*>(value.utf16());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = units[i];
        switch (u) {
        case u'"':
            out.append("\\\"");
            continue;
        case u'\\':
            out.append("\\\\");
            continue;
        case u'\n':
            out.append("\\n");
            continue;
        case u'\r':
            out.append("\\r");
            continue;
        case u'\t':
            out.append("\\t");
            continue;
        default:
            break;
        }
        // JSON forbids raw control characters below 0x20 in a string; those without a short form
        // above are escaped here.
        if (u < 0x20) {
            AppendEscape(out, u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, units[i + 1]));
            // The low half was consumed with the high one; without this step it would be written
            // again as a lone surrogate.
            ++i;
        } else if (QChar::isSurrogate(u)) {
            AppendEscape(out, u);
        } else {
            AppendUtf8(out, u);
        }
    }
    out.append('"');
}

// Line and column (both from 1) of a byte offset, for error messages.
QString Where(const QByteArray& json, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, json.size());
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (json[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(offset - lineStart + 1);
}

// Accepts a JSON number only if it is whole and within low and high, both included: 3.0 passes,
// 3.5 does not. A missing key arrives as an undefined value and fails the first test. On failure
// result is left as it was.
bool ReadInteger(const QJsonValue& value, double low, double high, qint64& result)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (std::floor(d) != d || d < low || d > high)
        return false;
    result = static_cast<qint64>(d);
    return true;
}

} // namespace

QByteArray NodeListToJson(const NodeList& nodes)
{
    QByteArray out;
    // Only a starting capacity; the array still grows when long texts need more.
    out.reserve(64 + nodes.GetCount() * 96);
    out.append("{\"notes\":[");
    bool first = true;
    for (const CTreeNode& node : nodes) {
        if (!first)
            out.append(',');
        first = false;
        out.append("{\"title\":");
        AppendString(out, node.GetTitle());
        out.append(",\"text\":");
        AppendString(out, node.GetText());
        out.append(",\"level\":");
        out.append(QByteArray::number(node.GetLevel()));
        out.append(",\"icon\":");
        out.append(QByteArray::number(node.GetIcon()));
        out.append(",\"reserved\":");
        out.append(QByteArray::number(node.GetReserved()));
        out.append('}');
    }
    out.append("]}\n");
    return out;
}

bool NodeListFromJson(const QByteArray& json, NodeList& nodes, QString& error)
{
    // Clearing first means every early return below leaves the caller with an empty list.
    nodes.RemoveAll();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error =
            QStringLiteral("%1: %2").arg(Where(json, parseError.offset), parseError.errorString());
        return false;
    }
    if (!doc.isObject() || !doc.object().value(QLatin1String("notes")).isArray()) {
        error = QStringLiteral("the top level must be an object with a \"notes\" array");
        return false;
    }
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != QLatin1String("notes")) {
            error = QStringLiteral("unknown key \"%1\" at the top level").arg(it.key());
            return false;
        }
    }

    const QJsonArray array = root.value(QLatin1String("notes")).toArray();
    NodeList result;
    result.Reserve(array.size());
    // A double holds each of these 32-bit limits exactly, so the range tests have no rounding at
    // the edges.
    constexpr double kMaxDWord = std::numeric_limits<quint32>::max();
    constexpr double kMinLong = std::numeric_limits<qint32>::min();
    constexpr double kMaxLong = std::numeric_limits<qint32>::max();

    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString at = QStringLiteral("notes[%1]").arg(i);
        if (!array[i].isObject()) {
            error = QStringLiteral("%1: expected an object").arg(at);
            return false;
        }
        const QJsonObject obj = array[i].toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            static const QStringList known = {
                QStringLiteral("title"), QStringLiteral("text"),     QStringLiteral("level"),
                QStringLiteral("icon"),  QStringLiteral("reserved"),
            };
            // This runs before the required keys are checked, so a misspelt "titel" is reported by
            // its own name rather than as a missing title.
            if (!known.contains(it.key())) {
                error = QStringLiteral("%1: unknown key \"%2\"").arg(at, it.key());
                return false;
            }
        }

        // Returns false so that a check can report and leave in one statement, giving for example
        // "notes[2].level: expected an integer from 0 to 4294967295".
        auto fail = [&](const char* key, const char* expected) {
            error = QStringLiteral("%1.%2: expected %3")
                        .arg(at, QLatin1String(key), QLatin1String(expected));
            return false;
        };
        const QJsonValue title = obj.value(QLatin1String("title"));
        const QJsonValue text = obj.value(QLatin1String("text"));
        qint64 level = 0;
        qint64 icon = 0;
        if (!title.isString())
            return fail("title", "a string");
        if (!text.isString())
            return fail("text", "a string");
        if (!ReadInteger(obj.value(QLatin1String("level")), 0, kMaxDWord, level))
            return fail("level", "an integer from 0 to 4294967295");
        if (!ReadInteger(obj.value(QLatin1String("icon")), 0, kMaxDWord, icon))
            return fail("icon", "an integer from 0 to 4294967295");

        auto node = std::make_unique<CTreeNode>();
        node->SetTitle(title.toString());
        node->SetText(text.toString());
        node->SetLevel(static_cast<quint32>(level));
        node->SetIcon(static_cast<quint32>(icon));
        qint64 number = 0;
        const QJsonValue reserved = obj.value(QLatin1String("reserved"));
        // Only an absent key is skipped, and the node then keeps the value it was constructed
        // with. An explicit null is not undefined, so it is refused as a non-integer.
        if (!reserved.isUndefined()) {
            if (!ReadInteger(reserved, kMinLong, kMaxLong, number))
                return fail("reserved", "an integer from -2147483648 to 2147483647");
            node->SetReserved(static_cast<qint32>(number));
        }
        result.AddTail(std::move(node));
    }
    nodes = std::move(result);
    return true;
}
