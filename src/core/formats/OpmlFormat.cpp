// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/OpmlFormat.h"

#include "core/formats/FormatOutput.h"
#include "core/formats/ImportLimits.h"
#include "core/formats/OutlineBudget.h"
#include "core/formats/TextFileInput.h"
#include "core/formats/XmlInputGuard.h"
#include "core/outline/NoteList.h"
#include "core/outline/OutlineModel.h"

#include <QXmlStreamReader>

#include <charconv>
#include <memory>

namespace {

// The note's picture in an attribute of this program's own: other programs' files have none and
// their outlines get the imported note's picture.
constexpr QLatin1String kIconAttribute("jotterwickIcon");

quint32 iconOf(const QXmlStreamAttributes& attributes)
{
    bool ok = false;
    const quint32 icon = attributes.value(kIconAttribute).toUInt(&ok);
    return ok ? icon : kImportedNoteIcon;
}

} // namespace

bool readOpml(QIODevice& in, const QString&, NoteList& nodes, OutlineReadError& error)
{
    // No outline's attributes together are longer than this: a note of a gigabyte is refused as
    // it comes in, before the XML reader has built copies of it.
    constexpr qint64 kLongestTag = qint64(64) << 20;
    XmlInputGuard guarded(in, kLongestTag);
    QXmlStreamReader xml(&guarded);
    OutlineBudget budget;
    bool seenRoot = false;
    bool seenBody = false;
    bool inBody = false;
    qint64 open = 0;      // elements open around the reader
    quint32 outlines = 0; // <outline> elements open inside the body
    const auto fail = [&](const QString& message) {
        error.message = message;
        error.line = xml.lineNumber();
        error.column = xml.columnNumber() + 1;
        return false;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!seenRoot) {
                if (xml.name() != u"opml")
                    return fail(QStringLiteral("it is XML, but not OPML: its first element is "
                                               "<%1>, not <opml>.")
                                    .arg(xml.name()));
                seenRoot = true;
                ++open;
                break;
            }
            if (open == 1) {
                // The head's fields and anything else beside the body are not notes.
                if (xml.name() == u"body" && !seenBody) {
                    seenBody = inBody = true;
                    ++open;
                } else {
                    xml.skipCurrentElement();
                }
                break;
            }
            if (!inBody || xml.name() != u"outline") {
                xml.skipCurrentElement();
                break;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            auto node = std::make_unique<Note>();
            QStringView title = attributes.value(QLatin1String("text"));
            if (title.isEmpty())
                title = attributes.value(QLatin1String("title"));
            node->setTitle(title.toString());
            QString text = withCrLf(attributes.value(QLatin1String("_note")));
            for (const char* link : {"url", "htmlUrl", "xmlUrl"}) {
                const QStringView address = attributes.value(QLatin1String(link));
                if (address.isEmpty() || text.contains(address))
                    continue;
                if (!text.isEmpty())
                    text += u"\r\n";
                text += address;
            }
            // A line break given as a character reference (&#10;, &#13;) is one too.
            node->setText(withCrLf(text));
            budget.setInput(guarded.bytesRead());
            if (!budget.add(*node)) {
                fail(budget.message());
                error.line = error.column = 0;
                return false;
            }
            node->setLevel(++outlines);
            node->setIcon(iconOf(attributes));
            nodes.addTail(std::move(node));
            ++open;
            break;
        }
        case QXmlStreamReader::EndElement:
            --open;
            if (inBody && xml.name() == u"outline")
                --outlines;
            else if (inBody && open == 1)
                inBody = false;
            break;
        default:
            break;
        }
    }
    if (guarded.refused()) {
        fail(QStringLiteral("it ") + guarded.refusal());
        error.line = guarded.refusedLine();
        error.column = 0;
        return false;
    }
    if (xml.hasError()) {
        if (!seenRoot && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return fail(QStringLiteral("the file holds no XML."));
        return fail(QStringLiteral("it is not well-formed XML: %1").arg(xml.errorString()));
    }
    if (!seenBody) {
        error.message = QStringLiteral("it is not a complete OPML file: it has no <body>.");
        return false;
    }
    return true;
}

namespace {

// Whether XML 1.0 can carry the unit as it is, in an attribute or in text (not counting the
// surrogates, which need their partner).
constexpr bool isPlainXml(char16_t c)
{
    return c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"' &&
           (c < 0xD800 || (c > 0xDFFF && c < 0xFFFE));
}

// Writes `s` escaped for an attribute value or element text. Line breaks and tabs go out as
// character references, or XML readers would turn them into spaces.
void appendEscaped(FormatOutput& out, QStringView s, qint64& leftOut)
{
    const char16_t* const begin = s.utf16();
    const qsizetype size = s.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = begin[i];
        if (isPlainXml(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(begin[i + 1])) {
            ++i;
            continue;
        }
        out.utf8(QStringView(begin + run, begin + i));
        run = i + 1;
        switch (c) {
        case u'&':
            out.ascii("&amp;");
            break;
        case u'<':
            out.ascii("&lt;");
            break;
        case u'>':
            out.ascii("&gt;");
            break;
        case u'"':
            out.ascii("&quot;");
            break;
        case u'\r':
            out.ascii("&#13;");
            break;
        case u'\n':
            out.ascii("&#10;");
            break;
        case u'\t':
            out.ascii("&#9;");
            break;
        default:
            ++leftOut;
            break;
        }
    }
    out.utf8(QStringView(begin + run, begin + size));
}

// Deep outlines are indented no further than this, so the file grows with the notes alone.
constexpr quint32 kMostIndent = 16;

void indent(FormatOutput& out, quint32 depth)
{
    out.repeat(' ', 2 * qsizetype(qMin(depth + 1, kMostIndent)));
}

} // namespace

bool writeOpml(const NoteList& nodes, const QString& title, QIODevice& device, QString& error,
               qint64& leftOut)
{
    leftOut = 0;
    FormatOutput out(device);
    out.ascii("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n  <head>\n"
              "    <title>");
    appendEscaped(out, title, leftOut);
    out.ascii("</title>\n  </head>\n  <body>\n");
    const std::vector<quint32> depths = OutlineModel::shapeFromLevels(nodes, false);
    char digits[16];
    qsizetype i = 0;
    for (const Note& node : nodes) {
        const quint32 depth = depths[size_t(i)];
        const quint32 next = size_t(i + 1) < depths.size() ? depths[size_t(i + 1)] : 0;
        ++i;
        indent(out, depth);
        out.ascii("<outline text=\"");
        appendEscaped(out, node.title(), leftOut);
        out.putChar('"');
        if (!node.text().isEmpty()) {
            out.ascii(" _note=\"");
            appendEscaped(out, node.text(), leftOut);
            out.putChar('"');
        }
        if (node.icon() != kImportedNoteIcon) {
            out.putChar(' ');
            out.ascii(kIconAttribute.data(), kIconAttribute.size());
            out.ascii("=\"");
            const char* end = std::to_chars(digits, digits + sizeof digits, node.icon()).ptr;
            out.ascii(digits, end - digits);
            out.putChar('"');
        }
        if (next > depth) {
            out.ascii(">\n");
        } else {
            out.ascii("/>\n");
            for (quint32 d = depth; d > next && d > 1; --d) {
                indent(out, d - 1);
                out.ascii("</outline>\n");
            }
        }
        if (!out.flushIfFull(error))
            return false;
    }
    out.ascii("  </body>\n</opml>\n");
    return out.finish(error);
}
