// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Searching note texts the way the note text pane does: without Match Case each character is
// compared by its capital, one character at a time, so that an offset in the capitalised text is
// the same offset in the original (a character whose capital would change the length stays as it
// is). Every search of note texts goes through here, so they all find the same matches.

QString upperSameLength(const QString& text);

// One search string, prepared once for searching many texts.
class TextMatcher
{
public:
    TextMatcher(const QString& find, bool matchCase);

    // Where the string first occurs in `text` at or after `from`, or -1. An empty string matches
    // nothing.
    qsizetype indexIn(QStringView text, qsizetype from = 0) const;
    qsizetype length() const { return m_find.size(); }

private:
    bool matchesAt(QStringView text, qsizetype at) const;

    QString m_find;
    QString m_upper;
    bool m_matchCase;
    // Without Match Case: the characters whose capital is the string's first one, looked for
    // first; empty when there are too many to be worth it (every position is then compared).
    QList<QChar> m_firsts;
};

// Where `find` first occurs in `text` at or after `from`, or -1.
qsizetype indexInText(const QString& text, const QString& find, qsizetype from, bool matchCase);

// Replaces each occurrence in `text`, left to right, with `replace`: every occurrence of the
// original text once, even when `replace` contains the string. Returns how many.
qsizetype replaceAllInText(QString& text, const TextMatcher& matcher, const QString& replace);
