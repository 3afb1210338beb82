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

const std::vector<OutlineFormat>& OutlineFormats()
{
    static const std::vector<OutlineFormat> formats = {
        {"nte", kDocumentFileLabel, kDocumentExtension, kDocumentSaveTitle, "a Jotterwick document",
         nullptr, nullptr, OutlineFormat::NoWriter},
        {"text", "Text files", "txt", "Export Notes as text", "headings and texts as plain text",
         "indented text, each line a note", ReadIndentedText, OutlineExporter::TextFile},
        {"note", "Note files", "pwi", "Export to note document",
         "a note file, the same bytes as text", nullptr, nullptr, OutlineExporter::NoteFile},
        {"html", "HTML files", "htm html", "Export Notes as HTML", "a simple HTML page", nullptr,
         nullptr, OutlineExporter::HtmlFile},
        {"clipboard", "Clipboard text", "", "", "the clipboard text, UTF-16LE, no final null",
         nullptr, nullptr, OutlineExporter::Clipboard},
        {"opml", "OPML files", "opml", "Export Notes as OPML", "OPML 2.0 with the notes' texts",
         "OPML 1.0 or 2.0", ReadOpml, OutlineExporter::OpmlFile},
        {"markdown", "Markdown files", "md markdown", "Export Notes as Markdown",
         "Markdown, each note a heading of its level", "Markdown, each heading a note",
         ReadMarkdown, OutlineExporter::MarkdownFile},
        {"web", "Web pages", "html htm", "Export Notes as a Web Page",
         "a web page with a table of contents, UTF-8", nullptr, nullptr, OutlineExporter::WebFile},
        {"trln", "TreeLine files", "trln", "", nullptr, "TreeLine 3, also gzip-compressed",
         ReadTreeLine, OutlineFormat::NoWriter},
        {"ctd", "CherryTree documents", "ctd", "", nullptr, "CherryTree XML document",
         ReadCherryTreeXml, OutlineFormat::NoWriter},
        {"ctb", "CherryTree databases", "ctb", "", nullptr, "CherryTree SQLite document",
         ReadCherryTreeDb, OutlineFormat::NoWriter},
        // Known only to say why they cannot be read.
        {"ctz", "Protected CherryTree files", "ctz ctx", "", nullptr,
         "password-protected CherryTree file: refused, with how to get one that can be read",
         ReadCherryTreeProtected, OutlineFormat::NoWriter},
    };
    return formats;
}

QStringList OutlineFormat::Extensions() const
{
    return QString::fromLatin1(extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString OutlineFormat::DialogFilter() const
{
    QStringList patterns;
    for (const QString& extension : Extensions())
        patterns << QStringLiteral("*.") + extension;
    const QString joined = patterns.join(QLatin1Char(' '));
    return QStringLiteral("%1 (%2)|%3||").arg(QLatin1String(label), joined, joined);
}

const OutlineFormat& DocumentFormat()
{
    return OutlineFormats().front();
}

const OutlineFormat* FindOutlineFormat(QByteArrayView name)
{
    for (const OutlineFormat& format : OutlineFormats()) {
        if (name == format.name)
            return &format;
    }
    return nullptr;
}

const OutlineFormat* FormatWriting(OutlineExporter::Kind kind)
{
    for (const OutlineFormat& format : OutlineFormats()) {
        if (format.writeKind == int(kind))
            return &format;
    }
    return nullptr;
}

const OutlineFormat* FormatForReading(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return nullptr;
    for (const OutlineFormat& format : OutlineFormats()) {
        if (format.CanRead() && format.Extensions().contains(suffix, Qt::CaseInsensitive))
            return &format;
    }
    return nullptr;
}

std::vector<const char*> ReadableFormatNames()
{
    std::vector<const char*> names;
    for (const OutlineFormat& format : OutlineFormats()) {
        if (format.CanRead())
            names.push_back(format.name);
    }
    return names;
}

std::vector<const char*> ReadableFormatHelp()
{
    std::vector<const char*> help;
    for (const OutlineFormat& format : OutlineFormats()) {
        if (format.CanRead())
            help.push_back(format.readHelp);
    }
    return help;
}

std::vector<const char*> WritableFormatHelp()
{
    std::vector<const char*> help;
    for (const OutlineFormat& format : OutlineFormats()) {
        if (format.CanWrite())
            help.push_back(format.writeHelp);
    }
    return help;
}

std::vector<const char*> WritableFormatNames()
{
    std::vector<const char*> names;
    for (const OutlineFormat& format : OutlineFormats()) {
        if (format.CanWrite())
            names.push_back(format.name);
    }
    return names;
}

SaveFileType OutlineFormat::SaveType() const
{
    return {QLatin1String(saveTitle), DialogFilter(), Extensions().value(0),
            this == &DocumentFormat()};
}

QString OutlineFormat::LeftOutNote(qint64 count) const
{
    // "OPML files" says "OPML"; a label that names no files ("Web pages") stands as it is.
    const QLatin1String whole(label);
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

QString ImportDialogFilter()
{
    QStringList all;
    QString each;
    for (const OutlineFormat& format : OutlineFormats()) {
        if (!format.CanRead())
            continue;
        for (const QString& extension : format.Extensions())
            all << QStringLiteral("*.") + extension;
        each += format.DialogFilter().chopped(1);
    }
    const QString patterns = all.join(QLatin1Char(' '));
    return QStringLiteral("All outlines (%1)|%1|").arg(patterns) + each + QStringLiteral("|");
}

namespace {

QString ReadFailure(const QString& display, const OutlineReadError& error)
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
    return QStringLiteral("%1 cannot be imported: %2%3%4")
        .arg(display, message, where, stop ? QStringLiteral(".") : QString());
}

bool RunReader(const OutlineFormat& format, QIODevice& in, const QString& display, NoteList& nodes,
               QString& message, QString& notice)
{
    OutlineReadError error;
    bool ok = false;
    try {
        ok = format.read(in, display, nodes, error);
    } catch (const std::bad_alloc&) {
        nodes.RemoveAll();
        message = QStringLiteral("Not enough memory to import %1.").arg(display);
        return false;
    }
    if (!ok) {
        nodes.RemoveAll();
        if (error.message.isEmpty())
            error.message = QStringLiteral("it is not a readable %1 file.")
                                .arg(QLatin1String(format.label).chopped(6));
        message = ReadFailure(display, error);
        return false;
    }
    if (nodes.IsEmpty()) {
        message = QStringLiteral("%1 cannot be imported: it holds no notes.").arg(display);
        return false;
    }
    if (!error.notice.isEmpty())
        notice = QStringLiteral("%1: %2").arg(display, error.notice);
    return true;
}

} // namespace

OutlineImport ImportOutline(const OutlineFormat& format, QIODevice& in, const QString& display,
                            NoteList& nodes)
{
    OutlineImport result;
    result.ok = RunReader(format, in, display, nodes, result.message, result.notice);
    return result;
}

OutlineImport ImportOutline(const OutlineFormat& format, const NativePath& path, NoteList& nodes,
                            bool refusePipes)
{
    OutlineImport result;
    if (path.IsEmpty()) {
        result.message = QStringLiteral("No file name was given.");
        return result;
    }
    NativeReadOptions options;
    options.refusePipes = refusePipes;
    bool readerFailed = false;
    const NativeFileResult read = ReadNativeFile(
        path,
        [&](QIODevice& device, qint64) {
            if (RunReader(format, device, path.Display(), nodes, result.message, result.notice))
                return true;
            readerFailed = true;
            return false;
        },
        options);
    if (read.kind == NativeFileResult::Ok) {
        result.ok = true;
        return result;
    }
    nodes.RemoveAll();
    if (readerFailed)
        return result;
    if (read.kind == NativeFileResult::NotAFile) {
        result.message = QStringLiteral("%1 is %2, not a file that can be imported.")
                             .arg(path.Display(), read.what);
        return result;
    }
    FileException::Cause cause = FileException::CauseFromErrno(read.error);
    if (cause == FileException::none)
        cause = FileException::genericException;
    result.message = FileException::MessageFor(cause, path.Display());
    return result;
}
