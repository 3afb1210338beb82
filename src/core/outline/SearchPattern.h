// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/TextMatcher.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

// What the find and replace dialogs ask for besides the string.
struct SearchOptions
{
    bool matchCase = false;
    bool wholeWords = false;
    bool regex = false;
};

// One match in a text: where it starts and how long it is.
struct TextMatch
{
    qsizetype start = -1;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
};

// What searching one text came to. A regular expression can give up on a text, when its matcher
// reaches the limit of the work it may do there (nested repetitions on a long text): that is no
// answer at all, neither a match nor the lack of one, and the search must stop and say so.
enum class SearchResult
{
    NoMatch,
    Match,
    TooComplex,
};

// A search string with its options, prepared once for searching many texts: a plain string (as
// TextMatcher finds it) or a regular expression, each optionally only as a whole word. A match
// never has zero length: a pattern that matches nothing at a place is passed over there. Texts
// are searched as a whole from an offset, so what stands before the offset still counts for
// whole words and look-behinds.
class SearchPattern
{
public:
    SearchPattern(const QString& find, const SearchOptions& options);

    // False for an empty string or a regular expression that does not compile.
    bool isValid() const;
    bool isRegularExpression() const { return m_options.regex; }
    // Why the regular expression does not compile, for the user; empty when it does.
    QString errorString() const;

    // The first match that starts at or after `from`.
    SearchResult findIn(QStringView text, qsizetype from, TextMatch& match) const;
    // The last of the matches findIn gives one after the other from the start whose start lies
    // before `before`: Find Previous visits the same matches as Find Next.
    SearchResult findLastIn(QStringView text, qsizetype before, TextMatch& match) const;
    // What `match`, found in `text`, is replaced with: for a regular expression, \0 to \9 in
    // `replace` stand for the match and its groups, \n for a line break (CR LF, as note texts
    // keep them), \t for a tab and \\ for a backslash; a plain string's replacement is taken as
    // it is. Nothing when the matcher gives up finding the match's groups again.
    std::optional<QString> replacement(QStringView text, const TextMatch& match,
                                       const QString& replace) const;
    // Replaces, left to right, every match that starts at or after `from` and ends by `to` (-1:
    // the end): each match of the original text once, even when the replacement holds the
    // string. Returns how many; nothing, and `text` as it was, when the matcher gives up.
    std::optional<qsizetype> replaceAll(QString& text, const QString& replace, qsizetype from = 0,
                                        qsizetype to = -1) const;

private:
    bool isWholeWord(QStringView text, qsizetype start, qsizetype end) const;
    SearchResult rawFind(QStringView text, qsizetype from, TextMatch& match) const;

    QString m_find;
    SearchOptions m_options;
    TextMatcher m_matcher;
    QRegularExpression m_regex; // used only for a regular expression
};
