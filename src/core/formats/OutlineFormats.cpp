// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/OutlineFormats.h"

#include "core/formats/CherryTreeReader.h"
#include "core/formats/IndentedTextReader.h"
#include "core/formats/MarkdownFormat.h"
#include "core/formats/OpmlFormat.h"
#include "core/formats/SaveFileType.h"
#include "core/formats/TreeLineReader.h"
#include "core/io/FileException.h"
#include "core/io/NativeFile.h"
#include "core/outline/NoteList.h"

#include <QFileInfo>

#include <new>

// Keeps one constant table of formats and answers questions about them by walking it: lookups by
// name, exporter kind and file suffix, lists for the help, and dialog filters. Imports run through
// it too: an open device goes straight to runReader, while a path goes through readNativeFile,
// whose callback calls the same runReader. That step calls the row's reader, drops partial notes
// if it fails, and turns the outcome into a message. The lookups hand out pointers into the table,
// which is built on first use and stays in place.
const std::vector<OutlineFormat>& outlineFormats()
{
    // Rows are filled by position, so their values must follow the order of OutlineFormat's
    // fields. The document's row must stay first, because documentFormat() takes the front one.
    static const std::vector<OutlineFormat> formats = {
        {"nte", kDocumentFileLabel, kDocumentExtension, kDocumentSaveTitle, "a Jotterwick document",
         nullptr, nullptr, OutlineFormat::NoWriter},
        {"text", "Text files", "txt", "Export Notes as text", "headings and texts as plain text",
         "indented text, each line a note", readIndentedText, OutlineExporter::TextFile},
        {"note", "Note files", "pwi", "Export to note document",
         "a note file, the same bytes as text", nullptr, nullptr, OutlineExporter::NoteFile},
        {"html", "HTML files", "htm html", "Export Notes as HTML", "a simple HTML page", nullptr,
         nullptr, OutlineExporter::HtmlFile},
        {"clipboard", "Clipboard text", "", "", "the clipboard text, UTF-16LE, no final null",
         nullptr, nullptr, OutlineExporter::Clipboard},
        {"opml", "OPML files", "opml", "Export Notes as OPML", "OPML 2.0 with the notes' texts",
         "OPML 1.0 or 2.0", readOpml, OutlineExporter::OpmlFile},
        {"markdown", "Markdown files", "md markdown", "Export Notes as Markdown",
         "Markdown, each note a heading of its level", "Markdown, each heading a note",
         readMarkdown, OutlineExporter::MarkdownFile},
        {"web", "Web pages", "html htm", "Export Notes as a Web Page",
         "a web page with a table of contents, UTF-8", nullptr, nullptr, OutlineExporter::WebFile},
        {"trln", "TreeLine files", "trln", "", nullptr, "TreeLine 3, also gzip-compressed",
         readTreeLine, OutlineFormat::NoWriter},
        {"ctd", "CherryTree documents", "ctd", "", nullptr, "CherryTree XML document",
         readCherryTreeXml, OutlineFormat::NoWriter},
        {"ctb", "CherryTree databases", "ctb", "", nullptr, "CherryTree SQLite document",
         readCherryTreeDb, OutlineFormat::NoWriter},
        // Known only to say why they cannot be read.
        {"ctz", "Protected CherryTree files", "ctz ctx", "", nullptr,
         "password-protected CherryTree file: refused, with how to get one that can be read",
         readCherryTreeProtected, OutlineFormat::NoWriter},
    };
    return formats;
}

QStringList OutlineFormat::extensionList() const
{
    // Skipping empty parts makes the clipboard's empty string an empty list; otherwise it would
    // yield one empty extension and the pattern "*.".
    return QString::fromLatin1(extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString OutlineFormat::dialogFilter() const
{
    QStringList patterns;
    for (const QString& extension : extensionList())
        patterns << QStringLiteral("*.") + extension;
    // The same patterns serve as the visible text and as the filter itself: "html htm" gives "Web
    // pages (*.html *.htm)|*.html *.htm||".
    const QString joined = patterns.join(QLatin1Char(' '));
    return QStringLiteral("%1 (%2)|%3||").arg(QLatin1String(label), joined, joined);
}

const OutlineFormat& documentFormat()
{
    return outlineFormats().front();
}

// Compares byte for byte, so "OPML" does not find the row "opml".
const OutlineFormat* findOutlineFormat(QByteArrayView name)
{
    for (const OutlineFormat& format : outlineFormats()) {
        if (name == format.name)
            return &format;
    }
    return nullptr;
}

const OutlineFormat* formatWriting(OutlineExporter::Kind kind)
{
    for (const OutlineFormat& format : outlineFormats()) {
        // NoWriter is -1 and no exporter kind has that value, so rows that are only read can never
        // match.
        if (format.writeKind == int(kind))
            return &format;
    }
    return nullptr;
}

// Decides by the name alone, without opening the file. Only the part after the last dot counts:
// "plan.v2.MD" gives "MD" and finds the Markdown row. A suffix that only unreadable rows have,
// such as "htm" or "nte", gives null.
const OutlineFormat* formatForReading(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return nullptr;
    for (const OutlineFormat& format : outlineFormats()) {
        if (format.canRead() && format.extensionList().contains(suffix, Qt::CaseInsensitive))
            return &format;
    }
    return nullptr;
}

std::vector<const char*> readableFormatNames()
{
    std::vector<const char*> names;
    for (const OutlineFormat& format : outlineFormats()) {
        // The protected CherryTree row counts as readable because it has a reader, although that
        // reader is there to refuse the file.
        if (format.canRead())
            names.push_back(format.name);
    }
    return names;
}

std::vector<const char*> readableFormatHelp()
{
    std::vector<const char*> help;
    for (const OutlineFormat& format : outlineFormats()) {
        // Uses the same test and order as readableFormatNames, so entry i here describes name i
        // there. Keep the two conditions alike.
        if (format.canRead())
            help.push_back(format.readHelp);
    }
    return help;
}

std::vector<const char*> writableFormatHelp()
{
    std::vector<const char*> help;
    for (const OutlineFormat& format : outlineFormats()) {
        // This test must match the one in writableFormatNames, which pairs names with these texts
        // by position. It also keeps out the document's row, which has a help text but no writer.
        if (format.canWrite())
            help.push_back(format.writeHelp);
    }
    return help;
}

std::vector<const char*> writableFormatNames()
{
    std::vector<const char*> names;
    for (const OutlineFormat& format : outlineFormats()) {
        if (format.canWrite())
            names.push_back(format.name);
    }
    return names;
}

SaveFileType OutlineFormat::saveType() const
{
    // value(0) gives an empty string when a row has no extensions, where indexing would be out of
    // range. The document flag compares addresses, so it is true only for the row inside the
    // table, not for a copy of it.
    return {QLatin1String(saveTitle), dialogFilter(), extensionList().value(0),
            this == &documentFormat()};
}

QString OutlineFormat::leftOutNote(qint64 count) const
{
    // "OPML files" says "OPML"; a label that names no files ("Web pages") stands as it is.
    const QLatin1String whole(label);
    // The six characters cut off are " files", with the space.
    const QString kind = whole.endsWith(QLatin1String(" files")) ? whole.chopped(6) : whole;
    if (count == 1)
        return QStringLiteral("1 character that %1 cannot carry (a control character) was left "
                              "out.")
            .arg(kind);
    return QStringLiteral("%1 characters that %2 cannot carry (control characters) were left "
                          "out.")
        .arg(count)
        .arg(kind);
}

// Collects the patterns of all readable rows for the first entry and, in the same pass, strings
// together the rows' own entries in table order.
QString importDialogFilter()
{
    QStringList all;
    QString each;
    for (const OutlineFormat& format : outlineFormats()) {
        if (!format.canRead())
            continue;
        for (const QString& extension : format.extensionList())
            all << QStringLiteral("*.") + extension;
        // A row's filter ends in two bars, but the second one ends the whole list. It is cut here
        // so that the next entry can follow, and added once after the last.
        each += format.dialogFilter().chopped(1);
    }
    const QString patterns = all.join(QLatin1Char(' '));
    return QStringLiteral("All outlines (%1)|%1|").arg(patterns) + each + QStringLiteral("|");
}

namespace {

QString readFailure(const QString& display, const OutlineReadError& error)
{
    QString where;
    if (error.line > 0 && error.column > 0)
        where = QStringLiteral(" (line %1, column %2)").arg(error.line).arg(error.column);
    else if (error.line > 0)
        where = QStringLiteral(" (line %1)").arg(error.line);
    // The place goes before the message's final stop: "... not well-formed (line 3, column 7)."
    QString message = error.message;
    const bool stop = message.endsWith(QLatin1Char('.'));
    if (stop)
        message.chop(1);
    // All four values go in with one arg call, so a "%1" inside a file name or message is not
    // taken for a placeholder.
    return QStringLiteral("%1 cannot be imported: %2%3%4")
        .arg(display, message, where, stop ? QStringLiteral(".") : QString());
}

// Shared by both imports. On failure it sets `message`; on success it sets `notice` only if the
// reader left one. Pass an empty list: a failing reader costs the list everything in it, and the
// check for no notes looks at the whole list.
bool runReader(const OutlineFormat& format, QIODevice& in, const QString& display, NoteList& nodes,
               QString& message, QString& notice)
{
    OutlineReadError error;
    bool ok = false;
    try {
        // Only running out of memory is caught here; any other exception from a reader passes on
        // to the caller.
        ok = format.read(in, display, nodes, error);
    } catch (const std::bad_alloc&) {
        nodes.removeAll();
        message = QStringLiteral("Not enough memory to import %1.").arg(display);
        return false;
    }
    if (!ok) {
        nodes.removeAll();
        if (error.message.isEmpty())
            error.message = QStringLiteral("it is not a readable %1 file.")
                                .arg(QLatin1String(format.label).chopped(6));
        message = readFailure(display, error);
        return false;
    }
    // A reader can succeed and still find nothing, so an empty result is turned into a failure
    // here.
    if (nodes.isEmpty()) {
        message = QStringLiteral("%1 cannot be imported: it holds no notes.").arg(display);
        return false;
    }
    if (!error.notice.isEmpty())
        notice = QStringLiteral("%1: %2").arg(display, error.notice);
    return true;
}

} // namespace

OutlineImport importOutline(const OutlineFormat& format, QIODevice& in, const QString& display,
                            NoteList& nodes)
{
    OutlineImport result;
    result.ok = runReader(format, in, display, nodes, result.message, result.notice);
    return result;
}

OutlineImport importOutline(const OutlineFormat& format, const NativePath& path, NoteList& nodes,
                            bool refusePipes)
{
    OutlineImport result;
    if (path.isEmpty()) {
        result.message = QStringLiteral("No file name was given.");
        return result;
    }
    NativeReadOptions options;
    options.refusePipes = refusePipes;
    // Tells a refusal by the reader, which has already set its message, from a failure to open or
    // read the file, for which the message is still to be made.
    bool readerFailed = false;
    const NativeFileResult read = readNativeFile(
        path,
        [&](QIODevice& device, qint64) {
            if (runReader(format, device, path.display(), nodes, result.message, result.notice))
                return true;
            readerFailed = true;
            return false;
        },
        options);
    if (read.kind == NativeFileResult::Ok) {
        result.ok = true;
        return result;
    }
    // Runs for every kind of failure, so no notes stay behind whichever step failed.
    nodes.removeAll();
    // The reader's message says what is wrong with the content, so it must not be replaced by a
    // file error below.
    if (readerFailed)
        return result;
    if (read.kind == NativeFileResult::NotAFile) {
        result.message = QStringLiteral("%1 is %2, not a file that can be imported.")
                             .arg(path.display(), read.what);
        return result;
    }
    FileException::Cause cause = FileException::causeFromErrno(read.error);
    // An error number that maps to no cause would otherwise be reported as "none" although the
    // import failed.
    if (cause == FileException::none)
        cause = FileException::genericException;
    result.message = FileException::messageFor(cause, path.display());
    return result;
}
