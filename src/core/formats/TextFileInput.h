// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/OutlineReader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <vector>

class QIODevice;

// A text file read whole for the line-based readers: first its bytes, then its text (a file that
// is not valid UTF-8 is taken as ISO-8859-1) and its lines without their line breaks (CR LF, CR
// or LF, as Markdown counts them).
struct TextFileInput
{
    QByteArray utf8; // until Decode
    QString text;
    std::vector<QStringView> lines;

    // Both steps. False, with the reason in `error`, when the device fails or the file holds a
    // zero byte (a binary file, whatever its name says).
    bool read(QIODevice& in, OutlineReadError& error);
    bool readBytes(QIODevice& in, OutlineReadError& error);
    // Makes the text and (unless `withLines` is false) the lines, and lets go of the bytes.
    void decode(bool withLines = true);
    // The line of `text` that starts at `at`, without its line break; moves `at` past the break.
    // False at the end.
    static bool nextLine(QStringView text, qsizetype& at, QStringView& line);
};

// The file's name without folder and extension, for a note titled after it.
QString titleFromFileName(const QString& sourceName);

// Line breaks as the text pane stores them: every CR LF, lone CR and lone LF becomes CR LF.
QString withCrLf(QStringView text);
