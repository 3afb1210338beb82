// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/TextFileInput.h"

#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

// Loads a device into memory in two steps, bytes and then text with its lines, and offers helpers
// for titles and line breaks. readBytes must succeed before decode, which uses up the bytes. The
// lines are views into `text`, so they hold only while `text` is unchanged.
bool TextFileInput::read(QIODevice& in, OutlineReadError& error)
{
    if (!readBytes(in, error))
        return false;
    decode();
    return true;
}

bool TextFileInput::readBytes(QIODevice& in, OutlineReadError& error)
{
    utf8.clear();
    char block[64 * 1024];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) {
            error.message = QStringLiteral("it could not be read (%1).").arg(in.errorString());
            return false;
        }
        if (n == 0)
            break;
        utf8.append(block, n);
    }
    if (const qsizetype zero = utf8.indexOf('\0'); zero >= 0) {
        error.message = QStringLiteral("it is not a text file: it holds a zero byte.");
        error.line = utf8.first(zero).count('\n') + 1;
        return false;
    }
    return true;
}

void TextFileInput::decode(bool withLines)
{
    // Stateless makes a character cut off at the end of the file an error instead of input
    // awaiting more, so such a file also falls back to ISO-8859-1.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    text = decoder(utf8);
    if (decoder.hasError())
        text = QString::fromLatin1(utf8);
    // The text holds it all from here on.
    utf8 = QByteArray();
    // Must come before the lines are split, since removing a character shifts the text under their
    // views.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    lines.clear();
    if (!withLines)
        return;
    qsizetype at = 0;
    QStringView line;
    while (nextLine(text, at, line))
        lines.push_back(line);
}

// A final break opens no further line: "a\n" is one line, "\n\n" two empty ones. After a last line
// without a break `at` is one past the size, hence the >= test.
bool TextFileInput::nextLine(QStringView text, qsizetype& at, QStringView& line)
{
    if (at >= text.size())
        return false;
    qsizetype i = at;
    while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
        ++i;
    line = text.sliced(at, i - at);
    if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    at = i + 1;
    return true;
}

QString titleFromFileName(const QString& sourceName)
{
    const QString base = QFileInfo(sourceName).completeBaseName();
    // Only the last extension goes: "a.b.md" gives "a.b". A name like ".md" has no base and is
    // used whole.
    return base.isEmpty() ? QFileInfo(sourceName).fileName() : base;
}

QString withCrLf(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
        ++i;
    if (i == text.size())
        return text.toString();
    QString out;
    out.reserve(text.size() + 16);
    out += text.first(i);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += u"\r\n";
            // Skips the LF of a CR LF pair, which would otherwise become a second break.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}
