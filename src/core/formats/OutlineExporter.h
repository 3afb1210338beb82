// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/io/FileException.h"
#include "core/io/NativePath.h"

#include <QString>
#include <QtGlobal>

class NoteList;
class QIODevice;

// Writes the whole outline, every note's heading and text in outline order, as plain text, as a
// note file (the same bytes as text), as a simple HTML page, as the UTF-16 clipboard text, or as
// an OPML, Markdown or web page file (always UTF-8; they number nothing). The other files are
// ISO-8859-1 when every character fits in it and UTF-8 otherwise, unless an encoding is set; the
// HTML page declares its encoding and shows titles and texts as text, never as markup. It holds no
// window and no file: the window command and the command-line tool both open their own output and
// hand it over.
class OutlineExporter
{
public:
    enum Kind
    {
        Clipboard = 0, // UTF-16 text, built in memory
        TextFile = 1,
        NoteFile = 2, // byte for byte the same as TextFile
        HtmlFile = 3,
        OpmlFile = 4,     // OPML 2.0, UTF-8 (see OpmlFormat.h)
        MarkdownFile = 5, // one Markdown file, UTF-8 (see MarkdownFormat.h)
        WebFile = 6,      // a web page with a table of contents, UTF-8 (see WebPageFormat.h)
    };

    // How the file kinds encode their text. The clipboard text is UTF-16 whatever is chosen.
    enum class Encoding
    {
        Automatic,  // ISO-8859-1 when every character of the outline fits in it, UTF-8 otherwise
        SingleByte, // ISO-8859-1; a character beyond U+00FF is written as '?'
        Utf8,
    };

    // Heading numbers keep one counter per level, so a foreign file's absurd level (up to
    // 4,294,967,295) would grow them without end. A numbered export of a note deeper than this
    // fails with an error before anything is written; without numbers any level is fine.
    static constexpr quint32 kMaxNumberedLevel = 1000;

    // How writing an export file ended.
    struct ExportOutcome
    {
        bool ok = false;
        // Why the file could not be created or written; none when the export itself was refused
        // (a level too deep to number) or succeeded.
        FileException::Cause cause = FileException::none;
        // The system's reason for a file failure, or the exporter's own message.
        QString reason;
        // What the user should know beyond the file-error message (why the file was refused, or
        // where the copy of a file written in place is kept).
        QString detail;
        // Characters the format could not carry, left out of a file that was written.
        qint64 leftOut = 0;

        // The message for the user: the file-error message naming `path`, or the reason.
        QString message(const QString& path) const;
    };

    explicit OutlineExporter(const NoteList& nodeList) : m_nodeList(nodeList) {}

    void setNumberHeadings(bool on) { m_numberHeadings = on; }
    bool numberHeadings() const { return m_numberHeadings; }
    // Applies to the file kinds only; the clipboard text is always UTF-16.
    void setEncoding(Encoding encoding) { m_encoding = encoding; }
    Encoding encoding() const { return m_encoding; }
    // The outline's name, for the formats that record one (OPML's head title, the web page's).
    void setTitle(const QString& title) { m_title = title; }
    // How many characters the last export had to leave out because its format cannot carry them
    // (control characters in OPML and the web page).
    qint64 leftOut() const { return m_leftOut; }
    // What a file export writes: the encoding set, with Automatic decided for this outline
    // (SingleByte or Utf8).
    Encoding fileEncoding() const;

    // Writes `kind` to an open `device` in large blocks. Clipboard writes the clipboard text as
    // UTF-16LE without a terminating null. On failure returns false with the reason in `error`;
    // the device may then hold part of the export.
    bool write(Kind kind, QIODevice* device, QString* error = nullptr) const;

    // Writes `kind` to the file at `path`. A regular file (or a new one) is replaced only once the
    // export is complete; in a folder that refuses new files it is written directly. A target
    // that exists and is no regular file (a pipe, a device) is written directly and kept.
    // Nothing is created when the export is refused before writing.
    ExportOutcome exportToFile(Kind kind, const QString& path) const;
    // The same for a name given as the system's bytes (normalizeExportPath is not applied).
    ExportOutcome exportToFile(Kind kind, const NativePath& path) const;

    // The clipboard text (kind 0). Fails only on a level too deep to number.
    bool buildClipboardText(QString* text, QString* error = nullptr) const;
    // The same lines for the `count` notes from position `first` on (1: the first note), with
    // the numbers they have in the whole outline's text.
    bool buildClipboardText(qsizetype first, qsizetype count, QString* text,
                            QString* error = nullptr) const;

    // A handheld path that begins with two backslashes is left with one. Nothing else changes:
    // elsewhere a second character that is a separator belongs to the path (`a\out.txt`).
    static QString normalizeExportPath(const QString& path);

private:
    // Whether the notes up to position `last` (all of them when negative) can be numbered.
    bool checkLevels(QString* error, qsizetype last = -1) const;

    const NoteList& m_nodeList;
    bool m_numberHeadings = false;
    Encoding m_encoding = Encoding::Automatic;
    QString m_title;
    mutable qint64 m_leftOut = 0;
};
