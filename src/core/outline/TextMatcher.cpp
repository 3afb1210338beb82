// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/TextMatcher.h"

namespace {

// The capital of one code unit as upperSameLength gives it, without capitalising the text.
char16_t upperUnitAt(QStringView text, qsizetype i)
{
    const QChar ch = text.at(i);
    // Each half works out the capital of the whole pair and returns its own half of it. A capital
    // that is a single unit is not used, so both halves stay.
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(ch, text.at(i + 1)));
        return QChar::requiresSurrogates(up) ? QChar::highSurrogate(up) : ch.unicode();
    }
    if (ch.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) {
        const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(text.at(i - 1), ch));
        return QChar::requiresSurrogates(up) ? QChar::lowSurrogate(up) : ch.unicode();
    }
    const char32_t up = QChar::toUpper(char32_t(ch.unicode()));
    return QChar::requiresSurrogates(up) ? ch.unicode() : char16_t(up);
}

constexpr qsizetype kMaxFirsts = 8;

} // namespace

QString upperSameLength(const QString& text)
{
    QString upper = text;
    // Reads from text, not upper, so a low half is never paired with a high half already
    // capitalised.
    for (qsizetype i = 0; i < upper.size(); ++i)
        upper[i] = QChar(upperUnitAt(text, i));
    return upper;
}

TextMatcher::TextMatcher(const QString& find, bool matchCase)
    : m_find(find), m_upper(matchCase ? find : upperSameLength(find)), m_matchCase(matchCase)
{
    // With m_firsts empty, indexIn compares every position. A surrogate needs that, as its capital
    // depends on its partner.
    if (matchCase || m_upper.isEmpty() || m_upper.at(0).isSurrogate())
        return;
    // Every code unit outside the surrogates whose capital is the first one.
    const char16_t first = m_upper.at(0).unicode();
    // A char16_t counter would wrap after 0xFFFF and never end the loop. For "sum" this keeps S, s
    // and U+017F, the long s.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const char16_t unit = char16_t(u);
        if (upperUnitAt(QStringView(&unit, 1), 0) == first) {
            // A partial list would miss matches, so a ninth character drops them all. The limit
            // also keeps nextOf in indexIn large enough.
            if (m_firsts.size() == kMaxFirsts) {
                m_firsts.clear();
                return;
            }
            m_firsts.append(QChar(unit));
        }
    }
}

// The caller must ensure that at + m_upper.size() does not pass the end of text.
bool TextMatcher::matchesAt(QStringView text, qsizetype at) const
{
    for (qsizetype j = 0; j < m_upper.size(); ++j) {
        if (upperUnitAt(text, at + j) != m_upper.at(j).unicode())
            return false;
    }
    return true;
}

qsizetype TextMatcher::indexIn(QStringView text, qsizetype from) const
{
    const qsizetype n = m_find.size();
    // A from beyond the end makes the difference negative, so it is refused here too.
    if (n == 0 || from < 0 || text.size() - from < n)
        return -1;
    if (m_matchCase)
        return text.indexOf(m_find, from);
    const qsizetype last = text.size() - n;
    if (m_firsts.isEmpty()) {
        for (qsizetype at = from; at <= last; ++at) {
            if (matchesAt(text, at))
                return at;
        }
        return -1;
    }
    // Jump from one possible first character to the next with the fast single-character search,
    // remembering where each one occurs next so no stretch of text is searched twice.
    qsizetype nextOf[kMaxFirsts];
    for (qsizetype k = 0; k < m_firsts.size(); ++k)
        nextOf[k] = text.indexOf(m_firsts.at(k), from);
    for (;;) {
        qsizetype next = -1;
        for (qsizetype k = 0; k < m_firsts.size(); ++k) {
            if (nextOf[k] >= 0 && (next < 0 || nextOf[k] < next))
                next = nextOf[k];
        }
        if (next < 0 || next > last)
            return -1;
        if (matchesAt(text, next))
            return next;
        for (qsizetype k = 0; k < m_firsts.size(); ++k) {
            // Only the character just tried moves on. For "ab" in "xaAB", a is at 1 and A at 2: 1
            // fails, a is not found again, then 2 matches.
            if (nextOf[k] == next)
                nextOf[k] = text.indexOf(m_firsts.at(k), next + 1);
        }
    }
}

qsizetype indexInText(const QString& text, const QString& find, qsizetype from, bool matchCase)
{
    // Without Match Case, building the matcher can go through all 16-bit units, so keep one
    // TextMatcher for many texts.
    return TextMatcher(find, matchCase).indexIn(text, from);
}

qsizetype replaceAllInText(QString& text, const TextMatcher& matcher, const QString& replace)
{
    const qsizetype n = matcher.length();
    QString result;
    qsizetype count = 0;
    qsizetype done = 0;
    // Going on after the match keeps matches from overlapping: "aa" is found once in "aaa".
    for (qsizetype at = matcher.indexIn(text); at >= 0; at = matcher.indexIn(text, at + n)) {
        if (count == 0)
            result.reserve(text.size() + replace.size());
        result += QStringView(text).mid(done, at - done);
        result += replace;
        done = at + n;
        ++count;
    }
    if (count > 0) {
        result += QStringView(text).mid(done);
        // Assigned only after the last search, because the offsets refer to the unchanged text.
        text = result;
    }
    return count;
}
