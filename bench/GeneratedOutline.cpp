// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratedOutline.h"

#include "core/io/Archive.h"
#include "core/io/ArchiveFile.h"
#include "core/outline/NoteArchive.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

// Builds a pseudo-random outline in memory and can store it as an archive file. Titles, texts,
// levels and icons all draw from one random engine, so the order of the draws is part of the
// result: adding, dropping or swapping one shifts what follows. makeOutline feeds each note's
// level back in to bound the next, and writeOutlineFile saves the finished list.
constexpr quint32 kMaxDepth = 6;
constexpr double kMeanTextLength = 300;

const char16_t* const kAsciiWords[] = {
    u"milk",  u"meeting", u"call",  u"the",      u"and",  u"project", u"notes", u"buy",
    u"check", u"draft",   u"ideas", u"tomorrow", u"list", u"report",  u"with",  u"for",
};
// Accented Latin, the euro sign, Cyrillic, Greek, CJK and a pair outside the BMP.
const char16_t* const kOtherWords[] = {
    u"café", u"Grüße", u"naïve", u"5 €", u"Привет", u"Ωμέγα", u"東京", u"会議", u"🙂",
};

class Generator
{
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    QString words(qsizetype length, bool lineBreaks)
    {
        QString s;
        // The last word may overshoot before the cut: at most length - 1, plus a two-unit line
        // break and an eight-letter word, is length + 9, within the reserve.
        s.reserve(length + 16);
        while (s.size() < length) {
            if (!s.isEmpty()) {
                if (lineBreaks && chance(0.04))
                    s += u"\r\n";
                else
                    s += u' ';
            }
            s += chance(0.08) ? pick(kOtherWords) : pick(kAsciiWords);
        }
        s.truncate(length);
        // Truncation may split a surrogate pair; a file can hold that, but real notes do not.
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
        return s;
    }

    std::unique_ptr<Note> node(quint32 previousLevel)
    {
        auto node = std::make_unique<Note>();
        node->setTitle(words(uniform(3, 24), false));
        std::exponential_distribution<double> textLength(1.0 / kMeanTextLength);
        // The exponential draw has no upper bound, hence the cap at 8000; a draw below 1 becomes 0
        // and leaves the text empty.
        node->setText(words(std::min<qsizetype>(qsizetype(textLength(m_rng)), 8000), true));
        // After level 2 the next note gets 1 to 3; after level 6 the cap keeps it at 1 to 6.
        const quint32 deepest = std::min(previousLevel + 1, kMaxDepth);
        node->setLevel(quint32(uniform(1, deepest)));
        node->setIcon(quint32(uniform(0, 11)));
        return node;
    }

private:
    qsizetype uniform(qsizetype low, qsizetype high)
    {
        return std::uniform_int_distribution<qsizetype>(low, high)(m_rng);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }
    template <size_t N> const char16_t* pick(const char16_t* const (&words)[N])
    {
        // Both ends of uniform() are included, so N - 1 is the last index: 0 to 15 for the sixteen
        // ASCII words.
        return words[uniform(0, N - 1)];
    }

    std::mt19937 m_rng;
};

} // namespace

// The count never reaches the generator, so with one seed a shorter outline equals the beginning
// of a longer one.
NoteList makeOutline(qsizetype count, quint32 seed)
{
    Generator gen(seed);
    NoteList list;
    list.reserve(count);
    quint32 level = 0; // the first note can only be at level 1
    for (qsizetype i = 0; i < count; ++i) {
        auto node = gen.node(level);
        level = node->level();
        list.addTail(std::move(node));
    }
    return list;
}

qint64 writeOutlineFile(const QString& path, qsizetype count)
{
    NoteList list = makeOutline(count);
    const FileOutcome outcome =
        storeArchiveFile(path, [&](Archive& ar) { NoteArchive::writeNotes(ar, list); });
    if (!outcome.isOk())
        throw std::runtime_error(outcome.message(path, false).toStdString());
    return QFileInfo(path).size();
}
