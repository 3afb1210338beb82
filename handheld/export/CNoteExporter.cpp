#include "export/CNoteExporter.h"

#include "document/NodeList.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringEncoder>
#include <QtEndian>

#include <charconv>
#include <vector>

namespace {

// Output is gathered and handed to the device in blocks of about this size.
constexpr qsizetype kBlockSize = 1 << 20;

// Heading numbers: one counter per level, level 1 first. A note of level 0 (only a foreign file
// holds one; the outline shows it at the top) counts as level 1, so it takes the next top-level
// number and the counters are never indexed below level 1.
class HeadingCounters
{
public:
    HeadingCounters() : m_counts(11, 0) {}

    void Advance(quint32 level)
    {
        const size_t l = level == 0 ? 1 : level;
        if (l < m_previous)
            std::fill(m_counts.begin() + static_cast<qsizetype>(l),
                      m_counts.begin() + static_cast<qsizetype>(m_previous), 0);
        if (l > m_counts.size())
            m_counts.resize(l, 0);
        ++m_counts[l - 1];
        m_previous = l;
    }

    // "1.2.3." for the note last advanced to.
    void AppendNumber(QByteArray& out) const
    {
        char digits[24];
        for (size_t i = 0; i < m_previous; ++i) {
            const auto end = std::to_chars(digits, digits + sizeof digits, m_counts[i]).ptr;
            out.append(digits, end - digits);
            out.append('.');
        }
    }

private:
    std::vector<quint64> m_counts;
    size_t m_previous = 1;
};

class BlockWriter
{
public:
    BlockWriter(QIODevice* device, CNoteExporter::Encoding encoding)
        : m_device(device), m_encoding(encoding),
          m_utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless)
    {
        m_buffer.reserve(kBlockSize + 4096);
    }

    void Append(QStringView s)
    {
        const qsizetype old = m_buffer.size();
        if (m_encoding == CNoteExporter::Encoding::Utf8) {
            m_buffer.resize(old + m_utf8.requiredSpace(s.size()));
            char* end = m_utf8.appendToBuffer(m_buffer.data() + old, s);
            m_buffer.resize(end - m_buffer.constData());
        } else {
            m_buffer.resize(old + s.size());
            char* out = m_buffer.data() + old;
            const char16_t* in = s.utf16();
            for (qsizetype i = 0; i < s.size(); ++i)
                out[i] = static_cast<char>(in[i] & 0xFF);
        }
    }
    void Append(const char* ascii) { m_buffer.append(ascii); }
    void Append(char c) { m_buffer.append(c); }
    QByteArray& Buffer() { return m_buffer; }

    // The string, then a line feed; an empty string writes nothing at all.
    void WriteLine(QStringView s)
    {
        if (s.isEmpty())
            return;
        Append(s);
        Append('\n');
    }

    bool FlushIfFull(QString* error) { return m_buffer.size() < kBlockSize || Flush(error); }

    bool Flush(QString* error)
    {
        if (!m_buffer.isEmpty() && m_device->write(m_buffer) != m_buffer.size())
            return Fail(error);
        m_buffer.clear();
        return true;
    }

    // A file device keeps its own buffer; its error only shows when that is written out.
    bool Finish(QString* error)
    {
        if (!Flush(error))
            return false;
        if (auto* file = qobject_cast<QFileDevice*>(m_device); file && !file->flush())
            return Fail(error);
        return true;
    }

private:
    bool Fail(QString* error)
    {
        if (error) {
            *error = m_device->errorString();
            if (error->isEmpty())
                *error = QStringLiteral("The export could not be written.");
        }
        return false;
    }

    QIODevice* m_device;
    CNoteExporter::Encoding m_encoding;
    QStringEncoder m_utf8;
    QByteArray m_buffer;
};

} // namespace

bool CNoteExporter::CheckLevels(QString* error) const
{
    if (!m_numberHeadings)
        return true;
    for (const CTreeNode& node : m_nodeList) {
        if (node.GetLevel() > kMaxNumberedLevel) {
            if (error)
                *error = QStringLiteral("Headings cannot be numbered: a note lies at level %1, "
                                        "deeper than the %2 levels numbering allows. Export "
                                        "without heading numbers instead.")
                             .arg(node.GetLevel())
                             .arg(kMaxNumberedLevel);
            return false;
        }
    }
    return true;
}

bool CNoteExporter::BuildClipboardText(QString* text, QString* error) const
{
    if (!CheckLevels(error))
        return false;
    QString out;
    HeadingCounters counters;
    QByteArray number;
    for (const CTreeNode& node : m_nodeList) {
        if (m_numberHeadings) {
            counters.Advance(node.GetLevel());
            number.clear();
            counters.AppendNumber(number);
            out += QLatin1StringView(number);
            out += u'\t';
        }
        out += node.GetTitle();
        out += u"\r\n";
        out += node.GetText();
        out += u"\r\n\r\n";
    }
    *text = out;
    return true;
}

bool CNoteExporter::Export(Kind kind, QIODevice* device, QString* error) const
{
    if (kind == Clipboard) {
        QString text;
        if (!BuildClipboardText(&text, error))
            return false;
        BlockWriter writer(device, m_encoding);
        QByteArray& bytes = writer.Buffer();
        bytes.resize(text.size() * 2);
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
        return writer.Finish(error);
    }

    if (!CheckLevels(error))
        return false;
    BlockWriter writer(device, m_encoding);
    const bool html = kind == HtmlFile;
    if (html) {
        writer.Append("<HTML><HEAD><TITLE>Notes</TITLE></HEAD>\n");
        writer.Append("<BODY>\n");
    }
    HeadingCounters counters;
    for (const CTreeNode& node : m_nodeList) {
        // Every heading line is written whole (prefix or CR LF make it non-empty); only an
        // empty HTML text line is left out.
        if (html)
            writer.Append("<P><B>");
        if (m_numberHeadings) {
            counters.Advance(node.GetLevel());
            counters.AppendNumber(writer.Buffer());
            writer.Append('\t');
        }
        writer.Append(node.GetTitle());
        if (html) {
            writer.Append("</B></P>\n");
            writer.WriteLine(node.GetText());
            writer.Append("\n<P></P>\n");
        } else {
            writer.Append("\r\n\n");
            writer.Append(node.GetText());
            writer.Append("\r\n\r\n\n\n");
        }
        if (!writer.FlushIfFull(error))
            return false;
    }
    if (html)
        writer.Append("</BODY></HTML>\n");
    return writer.Finish(error);
}

QString CNoteExporter::NormalizeExportPath(const QString& path)
{
    if (path.startsWith(QLatin1StringView("\\\\")))
        return path.mid(1);
    return path;
}
