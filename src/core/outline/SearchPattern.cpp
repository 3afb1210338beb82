// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/SearchPattern.h"

namespace {

// Lets ^ and $ stand at every line break of a note, CR LF included.
const QString kLineBreaks = QStringLiteral("(*ANYCRLF)");

char32_t codePointBefore(QStringView text, qsizetype at)
{
    // Zero stands for no character. isWordCodePoint refuses it, so the start and the end of a text
    // count as word edges.
    if (at <= 0)
        return 0;
    const QChar ch = text.at(at - 1);
    // A surrogate pair is read as one character, so that letters beyond the 16-bit range count as
    // letters. A lone surrogate is returned as it is.
    if (ch.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), ch);
    return ch.unicode();
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    const QChar ch = text.at(at);
    if (ch.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(ch, text.at(at + 1));
    return ch.unicode();
}

bool isWordCodePoint(char32_t ch)
{
    // Marks belong to words, so a letter followed by a combining accent does not end the word
    // between the two.
    return ch != 0 && (QChar::isLetterOrNumber(ch) || QChar::isMark(ch) || ch == U'_');
}

} // namespace

// Only one of the two matchers is set up: for a regular expression the plain one gets an empty
// string, and rawFind does not ask it. An empty search string leaves m_regex without a pattern,
// and isValid answers for that case.
SearchPattern::SearchPattern(const QString& find, const SearchOptions& options)
    : m_find(find), m_options(options),
      m_matcher(options.regex ? QString() : find, options.matchCase)
{
    if (!options.regex || find.isEmpty())
        return;
    // With Unicode properties, \w, \d and \b go by all letters and digits, not just the ASCII
    // ones.
    QRegularExpression::PatternOptions flags =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_regex.setPatternOptions(flags);
    // The line break setting is taken only at the very start of a pattern, so it must come before
    // the user's text.
    m_regex.setPattern(kLineBreaks + find);
    if (m_regex.isValid())
        m_regex.optimize();
}

bool SearchPattern::isValid() const
{
    return !m_find.isEmpty() && (!m_options.regex || m_regex.isValid());
}

QString SearchPattern::errorString() const
{
    if (!m_options.regex || m_find.isEmpty() || m_regex.isValid())
        return QString();
    // The offset counts the ten characters put before the user's pattern: an error at 13 is at 3
    // in what the user typed, shown as character 4. An error inside the prefix is held at the
    // first character.
    const qsizetype at = qMax<qsizetype>(0, m_regex.patternErrorOffset() - kLineBreaks.size());
    return QStringLiteral("%1 at character %2").arg(m_regex.errorString()).arg(at + 1);
}

bool SearchPattern::isWholeWord(QStringView text, qsizetype start, qsizetype end) const
{
    // An edge of the match that is part of a word must not run on into more of that word.
    if (isWordCodePoint(codePointAt(text, start)) && isWordCodePoint(codePointBefore(text, start)))
        return false;
    // In "cats", a match of "cat" is refused because t and s are both part of a word. An edge that
    // is no word character sets no condition: "(cat" is accepted in "x(cat".
    return !(isWordCodePoint(codePointBefore(text, end)) &&
             isWordCodePoint(codePointAt(text, end)));
}

SearchResult SearchPattern::rawFind(QStringView text, qsizetype from, TextMatch& match) const
{
    if (!m_options.regex) {
        const qsizetype at = m_matcher.indexIn(text, from);
        if (at < 0)
            return SearchResult::NoMatch;
        match = {at, m_find.size()};
        return SearchResult::Match;
    }
    // Each round starts further on, so a pattern that can match nothing still comes to an end: x*
    // in "aax" gives empty matches at 0 and 1, then the x at 2.
    while (from <= text.size()) {
        const QRegularExpressionMatch found = m_regex.match(text, from);
        // A match that is not valid is the matcher giving up, not the text lacking a match.
        if (!found.isValid())
            return SearchResult::TooComplex;
        if (!found.hasMatch())
            return SearchResult::NoMatch;
        if (found.capturedLength() > 0) {
            match = {found.capturedStart(), found.capturedLength()};
            return SearchResult::Match;
        }
        // Nothing matched here: go on one character further, a surrogate pair being one.
        from = found.capturedStart() + 1;
        if (from < text.size() && text.at(from).isLowSurrogate() &&
            text.at(from - 1).isHighSurrogate())
            ++from;
    }
    return SearchResult::NoMatch;
}

SearchResult SearchPattern::findIn(QStringView text, qsizetype from, TextMatch& match) const
{
    if (!isValid() || from < 0)
        return SearchResult::NoMatch;
    for (;;) {
        const SearchResult result = rawFind(text, from, match);
        if (result != SearchResult::Match ||
            (!m_options.wholeWords || isWholeWord(text, match.start, match.end())))
            return result;
        // Goes on from just past the start, not the end, as a good match may overlap the refused
        // one. Seeking "a a" in "ba a a", the match at 1 is refused for the b before it; the one
        // at 3 is accepted, and a search from 4 would miss it.
        from = match.start + 1;
    }
}

SearchResult SearchPattern::findLastIn(QStringView text, qsizetype before, TextMatch& match) const
{
    SearchResult found = SearchResult::NoMatch;
    TextMatch next;
    // Walks forward from the start because matches depend on where the one before ended: for "aa"
    // in "aaa" the only match is at 0, where a search backwards would give 1. As no match is
    // empty, each round moves on.
    for (qsizetype from = 0;; from = next.end()) {
        const SearchResult result = findIn(text, from, next);
        if (result == SearchResult::TooComplex)
            return result;
        if (result == SearchResult::NoMatch || next.start >= before)
            return found;
        // `match` is written only here, so it stays as the caller had it when no match starts
        // before `before`.
        match = next;
        found = SearchResult::Match;
    }
}

std::optional<QString> SearchPattern::replacement(QStringView text, const TextMatch& match,
                                                  const QString& replace) const
{
    if (!m_options.regex || !replace.contains(QLatin1Char('\\')))
        return replace;
    // The groups of this very match: anchored where it was found.
    const QRegularExpressionMatch found =
        m_regex.match(text, match.start, QRegularExpression::NormalMatch,
                      QRegularExpression::AnchorAtOffsetMatchOption);
    if (!found.isValid())
        return std::nullopt;
    QString result;
    result.reserve(replace.size());
    for (qsizetype i = 0; i < replace.size(); ++i) {
        const QChar ch = replace.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (ch != QLatin1Char('\\') || i + 1 == replace.size()) {
            result += ch;
            continue;
        }
        const QChar next = replace.at(++i);
        // Only one digit is read: \12 is group 1 followed by a 2. A group the pattern does not
        // have adds nothing.
        if (next >= QLatin1Char('0') && next <= QLatin1Char('9'))
            result += found.captured(next.unicode() - u'0');
        else if (next == QLatin1Char('n'))
            result += QStringLiteral("\r\n");
        else if (next == QLatin1Char('t'))
            result += QLatin1Char('\t');
        else
            result += next;
    }
    return result;
}

std::optional<qsizetype> SearchPattern::replaceAll(QString& text, const QString& replace,
                                                   qsizetype from, qsizetype to) const
{
    if (to < 0)
        to = text.size();
    QString result;
    qsizetype count = 0;
    qsizetype done = 0;
    TextMatch match;
    for (qsizetype at = from;; at = match.end()) {
        // Searches the original text while the new one grows in `result`, so offsets stay valid
        // and replacements are not searched again.
        const SearchResult found = findIn(text, at, match);
        if (found == SearchResult::TooComplex)
            return std::nullopt;
        if (found == SearchResult::NoMatch || match.end() > to)
            break;
        const std::optional<QString> replacement = this->replacement(text, match, replace);
        if (!replacement)
            return std::nullopt;
        if (count == 0)
            result.reserve(text.size() + replace.size());
        // Copies what lies between the last match and this one; the first time that includes
        // everything before `from`. For "a-b-c" with - replaced by +, the rounds add "a+" and
        // "b+", and the rest after the loop adds "c".
        result += QStringView(text).mid(done, match.start - done);
        result += *replacement;
        done = match.end();
        ++count;
    }
    if (count > 0) {
        result += QStringView(text).mid(done);
        // The text changes only here, after the last match, so the early returns above leave it
        // untouched.
        text = result;
    }
    return count;
}
