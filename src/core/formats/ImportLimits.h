// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>

class Note;

// How far an import may grow beyond the file it reads: a small file must never become a huge
// outline without a word, nor fill the memory before it is refused. Each reader checks these as
// it reads, not after.

// The outline may cost at most this many times the bytes read, plus a fixed allowance (which lets
// any outline of a few hundred thousand short notes through, however small its file).
constexpr qint64 kImportGrowth = 16;
constexpr qint64 kImportAllowance = qint64(64) << 20;
// What one note costs in memory and in the document besides its texts: the node, its place in the
// list, the headers of its two strings.
constexpr qint64 kImportNoteCost = 128;
// A compressed file may unpack to at most this many times its compressed size, plus the
// allowance.
constexpr qint64 kImportUnpackGrowth = 64;
// No element of an XML file may carry more attributes than this: the XML reader checks them for
// duplicates in a time that grows with the square of their number.
constexpr qint64 kImportMostAttributes = 1000;

// The outline being built, weighed against the input read so far.
class OutlineBudget
{
public:
    // The bytes of the input read so far (for a compressed file, as unpacked).
    void SetInput(qint64 bytes) { m_input = qMax(m_input, bytes); }
    qint64 Input() const { return m_input; }
    // Counts a note with texts of these lengths (UTF-16 units); false once the outline has grown
    // past the limit.
    bool Add(qint64 titleLength, qint64 textLength);
    bool Add(const Note& note);
    // Whether `moreBytes` could still be added: for a text being built, before it is.
    bool Fits(qint64 moreBytes) const { return m_used + moreBytes <= Limit(); }
    qint64 Used() const { return m_used; }
    qint64 Limit() const { return kImportGrowth * m_input + kImportAllowance; }
    // Why the import stops, naming the limit.
    QString Message() const;

private:
    qint64 m_input = 0;
    qint64 m_used = 0;
};

// An XML document's bytes as the XML reader takes them, counted and watched: an element with more
// than kImportMostAttributes attributes, or (where a limit is given) a tag longer than
// `longestTag` bytes, is refused as it comes in, before the reader has taken it whole. The
// reader then sees a read error; Refusal() says why, as words that follow the document's name
// ("has an element with ...").
class XmlInputGuard : public QIODevice
{
public:
    explicit XmlInputGuard(QIODevice& in, qint64 longestTag = 0);
    bool isSequential() const override { return true; }
    // The bytes passed on so far.
    qint64 BytesRead() const { return m_read; }
    bool Refused() const { return !m_refusal.isEmpty(); }
    const QString& Refusal() const { return m_refusal; }
    // The line (from 1) the refused tag starts on.
    qint64 RefusedLine() const { return m_tagLine; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_in;
    qint64 m_longestTag;
    qint64 m_read = 0;
    qint64 m_line = 1;
    qint64 m_tagLine = 0;
    bool m_inTag = false;
    bool m_markup = false; // a comment, declaration or processing instruction: nothing to count
    char m_quote = 0;      // the quote of the attribute value being passed, or 0
    qint64 m_tagLength = 0;
    qint64 m_attributes = 0;
    QString m_refusal;
};

// A private folder for the temporary files of one import, removed with everything in it when the
// import is done. Its name carries the process id, so a folder left by a process that was killed
// is removed by the next import.
class ImportScratchFolder
{
public:
    ImportScratchFolder();
    ~ImportScratchFolder();
    ImportScratchFolder(const ImportScratchFolder&) = delete;
    ImportScratchFolder& operator=(const ImportScratchFolder&) = delete;

    bool IsValid() const { return !m_path.isEmpty(); }
    const QString& Path() const { return m_path; }
    // What went wrong when it could not be made.
    const QString& Error() const { return m_error; }

    // The start of the names of these folders in the temporary folder.
    static QString Prefix();
    // Removes the folders left by processes that no longer run; returns how many.
    static int RemoveStale();

private:
    QString m_path;
    QString m_error;
};
