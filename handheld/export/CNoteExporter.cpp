#include "export/CNoteExporter.h"

#include "document/NodeList.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QStringEncoder>
#include <QtEndian>

#include <cerrno>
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

// Gathers the output and hands it to the device in large blocks, in the form the export asks for.
class BlockWriter
{
public:
    enum class Form
    {
        SingleByte,
        Utf8,
        Utf16Le, // the clipboard text as bytes
    };

    BlockWriter(QIODevice* device, Form form)
        : m_device(device), m_form(form),
          m_utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless)
    {
        m_buffer.reserve(kBlockSize + 4096);
    }

    void Append(QStringView s)
    {
        const qsizetype old = m_buffer.size();
        switch (m_form) {
        case Form::Utf8: {
            m_buffer.resize(old + m_utf8.requiredSpace(s.size()));
            char* end = m_utf8.appendToBuffer(m_buffer.data() + old, s);
            m_buffer.resize(end - m_buffer.constData());
            break;
        }
        case Form::SingleByte: {
            m_buffer.resize(old + s.size());
            char* out = m_buffer.data() + old;
            const char16_t* in = s.utf16();
            for (qsizetype i = 0; i < s.size(); ++i)
                out[i] = static_cast<char>(in[i] & 0xFF);
            break;
        }
        case Form::Utf16Le:
            m_buffer.resize(old + s.size() * 2);
            qToLittleEndian<char16_t>(s.utf16(), s.size(), m_buffer.data() + old);
            break;
        }
    }
    // ASCII text, the same in every form but UTF-16.
    void Append(const char* ascii, qsizetype size)
    {
        if (m_form != Form::Utf16Le) {
            m_buffer.append(ascii, size);
            return;
        }
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + size * 2);
        char* out = m_buffer.data() + old;
        for (qsizetype i = 0; i < size; ++i) {
            out[2 * i] = ascii[i];
            out[2 * i + 1] = 0;
        }
    }
    template <size_t N> void Append(const char (&ascii)[N]) { Append(ascii, N - 1); }

    void AppendNumber(const HeadingCounters& counters)
    {
        m_number.clear();
        counters.AppendNumber(m_number);
        Append(m_number.constData(), m_number.size());
    }

    // The string, then a line feed; an empty string writes nothing at all.
    void WriteLine(QStringView s)
    {
        if (s.isEmpty())
            return;
        Append(s);
        Append("\n");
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
    Form m_form;
    QStringEncoder m_utf8;
    QByteArray m_buffer;
    QByteArray m_number;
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
    if (!CheckLevels(error))
        return false;
    using Form = BlockWriter::Form;
    const Form form = kind == Clipboard              ? Form::Utf16Le
                      : m_encoding == Encoding::Utf8 ? Form::Utf8
                                                     : Form::SingleByte;
    BlockWriter writer(device, form);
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
            writer.AppendNumber(counters);
            writer.Append("\t");
        }
        writer.Append(node.GetTitle());
        if (html) {
            writer.Append("</B></P>\n");
            writer.WriteLine(node.GetText());
            writer.Append("\n<P></P>\n");
        } else if (kind == Clipboard) {
            writer.Append("\r\n");
            writer.Append(node.GetText());
            writer.Append("\r\n\r\n");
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

CNoteExporter::ExportOutcome CNoteExporter::ExportToFile(Kind kind, const QString& path) const
{
    ExportOutcome outcome;
    if (!CheckLevels(&outcome.reason))
        return outcome;
    const QString target = NormalizeExportPath(path);
    const QFileInfo info(target);

    const auto failed = [&](const QFileDevice& file, int savedErrno) {
        outcome.cause = CFileException::CauseFromDevice(file, savedErrno);
        if (outcome.cause == CFileException::none)
            outcome.cause = CFileException::genericException;
        outcome.reason = savedErrno != 0 ? qt_error_string(savedErrno) : file.errorString();
        return outcome;
    };

    if (info.isDir()) {
        outcome.cause = CFileException::accessDenied;
        outcome.reason = qt_error_string(EISDIR);
        return outcome;
    }

    // A pipe, a device or a terminal is written as it is: replacing it with a new file would
    // break whatever reads it.
    if (info.exists() && !info.isFile()) {
        QFile file(target);
        errno = 0;
        if (!file.open(QIODevice::WriteOnly))
            return failed(file, errno);
        errno = 0;
        if (!Export(kind, &file, &outcome.reason))
            return failed(file, errno);
        outcome.ok = true;
        return outcome;
    }

    // A regular file is written through a temporary copy beside it and replaced only when the
    // export is complete, so a failure part-way never leaves a truncated file that looks whole.
    // In a folder that refuses new files the file is written directly instead: an export can be
    // done again, and no document is at stake.
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int savedErrno = errno;
        failed(file, savedErrno);
        // Qt refuses a read-only file before it touches the disk, leaving errno alone.
        if (info.exists() && !info.isWritable()) {
            outcome.cause = CFileException::accessDenied;
            outcome.reason = qt_error_string(EACCES);
        }
        return outcome;
    }
    errno = 0;
    if (!Export(kind, &file, &outcome.reason)) {
        const int savedErrno = errno;
        file.cancelWriting();
        return failed(file, savedErrno);
    }
    errno = 0;
    if (!file.commit())
        return failed(file, errno);
    outcome.ok = true;
    return outcome;
}

QString CNoteExporter::ExportOutcome::GetMessage(const QString& path) const
{
    if (ok)
        return {};
    if (cause == CFileException::none)
        return reason;
    return CFileException::MessageFor(cause, path);
}

QString CNoteExporter::NormalizeExportPath(const QString& path)
{
    if (path.startsWith(QLatin1StringView("\\\\")))
        return path.mid(1);
    return path;
}
