/*
 * Finds and replaces text by running exact searches, over capitalised copies when case is to be
 * ignored. This relies on UpperSameLength keeping every offset, since matches found in a copy are
 * applied to the original.
 */
#include "document/TextSearch.h"

QString UpperSameLength(const QString& text)
{
    QString upper = text;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const QChar ch = upper.at(i);
        // A surrogate pair is capitalised as one character, and the extra increment below steps
        // over its low half.
        if (ch.isHighSurrogate() && i + 1 < upper.size() && upper.at(i + 1).isLowSurrogate()) {
            const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(ch, upper.at(i + 1)));
            if (QChar::requiresSurrogates(up)) {
                upper[i] = QChar(QChar::highSurrogate(up));
                upper[i + 1] = QChar(QChar::lowSurrogate(up));
            }
            ++i;
            continue;
        }
        const char32_t up = QChar::toUpper(char32_t(ch.unicode()));
        if (!QChar::requiresSurrogates(up))
            upper[i] = QChar(char16_t(up));
    }
    return upper;
}

qsizetype IndexInText(const QString& text, const QString& find, qsizetype from, bool matchCase)
{
    // Also spares the capitalised copies when too little text is left: 10 units from offset 8
    // cannot hold a find of 3.
    if (find.isEmpty() || text.size() - from < find.size())
        return -1;
    if (matchCase)
        return text.indexOf(find, from);
    return UpperSameLength(text).indexOf(UpperSameLength(find), from);
}

qsizetype ReplaceAllInText(QString& text, const QString& find, const QString& replace,
                           bool matchCase)
{
    if (find.isEmpty())
        return 0;
    const QString haystack = matchCase ? text : UpperSameLength(text);
    const QString needle = matchCase ? find : UpperSameLength(find);
    QString result;
    qsizetype count = 0;
    qsizetype done = 0;
    // The search resumes after the whole match, so matches never overlap: replacing "aa" by "b" in
    // "aaa" gives "ba".
    for (qsizetype at = haystack.indexOf(needle); at >= 0;
         at = haystack.indexOf(needle, at + needle.size())) {
        if (count == 0)
            result.reserve(text.size() + 16);
        // Unmatched stretches are taken from the original text, not the haystack, which may be
        // capitalised.
        result += QStringView(text).mid(done, at - done);
        result += replace;
        done = at + needle.size();
        ++count;
    }
    // Without a match the text is left untouched.
    if (count > 0) {
        result += QStringView(text).mid(done);
        text = result;
    }
    return count;
}
