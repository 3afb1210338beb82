// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineFilterModel.h"

#include "core/outline/OutlineModel.h"
#include "core/outline/OutlineRules.h"

#include <algorithm>

// Decides which outline rows the view shows from one mark byte per outline position, with the root
// at 0. setFilterText searches the notes, fills the marks through recompute and invalidates the
// proxy, which then asks filterAcceptsRow about the rows. When the source inserts, removes or
// moves rows, the handlers of connectSource shift the marks, so that a position and its mark stay
// paired. That pairing needs connectSource before setSourceModel, because Qt calls slots in the
// order they were connected.
OutlineFilterModel::OutlineFilterModel(OutlineModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_outline(source)
{
    // A note is shown or not by the marks alone, which change only with the string: an edit to a
    // shown note keeps it in place.
    setDynamicSortFilter(false);
    setRecursiveFilteringEnabled(false);
    // The marks must follow each change before the proxy maps the changed rows through them, so
    // this model hears of the change first.
    connectSource();
    setSourceModel(source);
}

void OutlineFilterModel::connectSource()
{
    OutlineModel* source = m_outline;
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!isFiltering())
                    return;
                // The rows are in the outline already, so their span can be read now. A note added
                // at the very end gives `from` equal to the old size: with 5 notes there are 6
                // marks, and the new note at 6 gets its mark appended.
                const auto [from, end] = spanOf(parent, first, last);
                if (from > 0 && from <= qsizetype(m_marks.size()))
                    m_marks.insert(m_marks.begin() + from, size_t(end - from), Shown);
            });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                // The span is taken while the rows still exist; by rowsRemoved the outline can no
                // longer say which positions they covered.
                m_pendingSpan = spanOf(parent, first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
        const auto [from, end] = m_pendingSpan;
        if (isFiltering() && from > 0 && end <= qsizetype(m_marks.size()))
            m_marks.erase(m_marks.begin() + from, m_marks.begin() + end);
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex& parent, int first, int last, const QModelIndex& to, int row) {
                m_pendingSpan = spanOf(parent, first, last);
                const qsizetype toPos = m_outline->positionOf(to);
                // The target is a position in the outline as it stands before the move. A row past
                // the last child means behind the whole sub-tree of the new parent.
                m_pendingTo = row < m_outline->childCount(toPos) ? m_outline->childAt(toPos, row)
                                                                 : m_outline->subtreeEnd(toPos);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] {
        const auto [pos, end] = m_pendingSpan;
        const qsizetype to = m_pendingTo;
        if (!isFiltering() || pos <= 0 || end > qsizetype(m_marks.size()) ||
            to > qsizetype(m_marks.size()))
            return;
        // The block [pos, end) changes places with the notes between it and the target. With pos
        // 2, end 4 and to 6, the marks at 4 and 5 slide to 2 and 3 and the block lands at 4 and 5.
        // A target equal to pos or end leaves the outline order as it was, so no mark moves.
        const auto at = [this](qsizetype p) { return m_marks.begin() + p; };
        if (to < pos)
            std::rotate(at(to), at(pos), at(end));
        else if (to > end)
            std::rotate(at(pos), at(end), at(to));
    });
    // A change the marks cannot follow: the string is looked for again.
    const auto again = [this] {
        if (isFiltering())
            recompute(false);
    };
    connect(source, &QAbstractItemModel::modelReset, this, again);
    connect(source, &QAbstractItemModel::layoutChanged, this, again);
}

std::pair<qsizetype, qsizetype> OutlineFilterModel::spanOf(const QModelIndex& parent, int first,
                                                           int last) const
{
    // Turns sibling rows into one run of positions that includes everything below them. If row 0
    // is at 1 with children at 2 and 3, and row 1 is at 4 without any, rows 0 to 1 give {1, 5}.
    // The {0, 0} for rows not found is turned away by the callers' tests for a start above 0.
    const qsizetype parentPos = m_outline->positionOf(parent);
    const qsizetype from = m_outline->childAt(parentPos, first);
    const qsizetype lastTop = m_outline->childAt(parentPos, last);
    if (from < 1 || lastTop < 1)
        return {0, 0};
    return {from, m_outline->subtreeEnd(lastTop)};
}

void OutlineFilterModel::setFilterText(const QString& text)
{
    if (text == m_filter)
        return;
    // Must be worked out before m_filter is overwritten. The old string may stand anywhere in the
    // new one: going from "lan" to "Plans" narrows, going from "plans" to "plan" does not and
    // searches every note.
    const bool narrow = isFiltering() && !text.isEmpty() &&
                        upperSameLength(text).contains(upperSameLength(m_filter));
    m_filter = text;
    if (text.isEmpty()) {
        m_matcher.reset();
        m_marks.clear();
        m_matches = 0;
    } else {
        // The matcher has to be in place before recompute, which reads it without a check.
        m_matcher.emplace(text, false);
        recompute(narrow);
    }
    // New marks alone change no row; the proxy keeps its old mapping until it is invalidated.
    invalidate();
}

bool OutlineFilterModel::holds(const TextMatcher& matcher, qsizetype pos) const
{
    const Note* node = m_outline->nodeAt(pos);
    return node && (matcher.indexIn(node->title()) >= 0 || matcher.indexIn(node->text()) >= 0);
}

void OutlineFilterModel::recompute(bool narrow)
{
    // The new marks are built beside the old ones, since a narrowed search still reads the old
    // Matched bits. Old marks whose number does not fit the outline are not used, and every note
    // is searched.
    const qsizetype count = m_outline->count();
    // Only a note that held the shorter string can hold the longer one.
    const bool onlyMatched = narrow && qsizetype(m_marks.size()) == count + 1;
    std::vector<quint8> marks(size_t(count + 1), Hidden);
    marks[0] = Shown;
    qsizetype matches = 0;
    for (qsizetype pos = 1; pos <= count; ++pos) {
        if (onlyMatched && !(m_marks[size_t(pos)] & Matched))
            continue;
        if (holds(*m_matcher, pos)) {
            marks[size_t(pos)] = Shown | Matched;
            ++matches;
        }
    }
    // Each match shows its ancestors; the climb stops at one shown already, so each note is
    // climbed through once.
    for (qsizetype pos = 1; pos <= count; ++pos) {
        // Going upwards in position matters here. A matching ancestor is Shown from the first
        // loop, but it stands at a lower position, so its own climb is already done and stopping
        // at it leaves no gap. If 5 matches below 3 below 1, then 3 and 1 are marked; a match at 6
        // below 3 stops at once.
        if (!(marks[size_t(pos)] & Matched))
            continue;
        for (qsizetype up = m_outline->parentOf(pos); up > 0 && !(marks[size_t(up)] & Shown);
             up = m_outline->parentOf(up))
            marks[size_t(up)] |= Shown;
    }
    m_marks = std::move(marks);
    m_matches = matches;
}

void OutlineFilterModel::showWithAncestors(qsizetype pos)
{
    // Only the Shown bit is added, so a note brought in this way does not count as a match.
    for (qsizetype up = pos;
         up > 0 && up < qsizetype(m_marks.size()) && !(m_marks[size_t(up)] & Shown);
         up = m_outline->parentOf(up))
        m_marks[size_t(up)] |= Shown;
}

void OutlineFilterModel::reveal(qsizetype pos)
{
    if (!isFiltering() || pos < 1 || pos >= qsizetype(m_marks.size()) ||
        (m_marks[size_t(pos)] & Shown))
        return;
    // A note that is shown already never gets here, which spares the view a needless rebuild.
    showWithAncestors(pos);
    invalidate();
}

std::vector<qsizetype> OutlineFilterModel::rowsToExpand(qsizetype rows, quint32 maxDepth,
                                                        bool* deepFolded) const
{
    *deepFolded = false;
    const qsizetype count = m_outline->count();
    // Marks out of step with the outline cannot be indexed by position, so just the root is
    // opened.
    if (!isFiltering() || qsizetype(m_marks.size()) != count + 1)
        return {0};
    const auto shown = [this](qsizetype pos) { return (m_marks[size_t(pos)] & Shown) != 0; };
    std::vector<qsizetype> shownChildren(size_t(count + 1), 0);
    // Only shown children are counted, as the hidden ones take up no rows.
    for (qsizetype pos = 1; pos <= count; ++pos) {
        if (shown(pos))
            ++shownChildren[size_t(m_outline->parentOf(pos))];
    }
    std::vector<bool> open(size_t(count + 1), false);
    open[0] = true;
    std::vector<qsizetype> result{0};
    qsizetype opened = 0;
    // Parents come before their children in outline order, so `open` is settled for the parent
    // when a note is reached. With `rows` 5, a first note with 3 shown children opens and uses 3;
    // a next one with 4 would make 7, so the loop ends there.
    for (qsizetype pos = 1; pos <= count; ++pos) {
        const qsizetype children = shownChildren[size_t(pos)];
        if (children == 0 || !shown(pos) || !open[size_t(m_outline->parentOf(pos))])
            continue;
        if (m_outline->depth(pos) >= maxDepth) {
            *deepFolded = true;
            continue;
        }
        // Stopping at the first that does not fit keeps what is open one run from the top.
        if (opened + children > rows)
            break;
        open[size_t(pos)] = true;
        opened += children;
        result.push_back(pos);
    }
    return result;
}

bool OutlineFilterModel::isMatch(qsizetype pos) const
{
    return pos > 0 && pos < qsizetype(m_marks.size()) && (m_marks[size_t(pos)] & Matched);
}

qsizetype OutlineFilterModel::firstMatch(qsizetype from, qsizetype end) const
{
    const qsizetype size = qsizetype(m_marks.size());
    // Position 0 is the root and is never a match. A negative `end` means up to the last mark, and
    // a larger one is cut down to it.
    from = qMax<qsizetype>(1, from);
    end = end < 0 ? size : qMin(end, size);
    if (m_matches == 0 || from >= end)
        return -1;
    const auto last = m_marks.begin() + end;
    const auto it = std::find_if(m_marks.begin() + from, last,
                                 [](quint8 mark) { return (mark & Matched) != 0; });
    return it == last ? -1 : qsizetype(it - m_marks.begin());
}

std::optional<std::pair<qsizetype, qsizetype>>
OutlineFilterModel::matchIn(const QString& title) const
{
    if (!m_matcher)
        return std::nullopt;
    const qsizetype at = m_matcher->indexIn(title);
    if (at < 0)
        return std::nullopt;
    // The first place in the title is given, and its length is that of the string sought.
    return std::make_pair(at, m_matcher->length());
}

QModelIndex OutlineFilterModel::indexAt(qsizetype pos) const
{
    const QModelIndex source = m_outline->indexAt(pos);
    return source.isValid() ? mapFromSource(source) : QModelIndex();
}

qsizetype OutlineFilterModel::positionOf(const QModelIndex& index) const
{
    // mapToSource takes only this proxy's own indexes, so one from another model is turned away
    // first.
    if (!index.isValid() || index.model() != this)
        return -1;
    return m_outline->positionOf(mapToSource(index));
}

bool OutlineFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The root row stands for the document and is always there.
    if (!sourceParent.isValid() || !isFiltering())
        return true;
    // With a branch top set, its ancestors and the top itself pass whatever their marks say, and
    // notes outside the branch fail. If 2 has children 3 and 4, 4 has child 5 and the top is 4,
    // then 2 and 4 are rows, 3 is not, and 5 depends on its mark.
    const qsizetype pos = m_outline->childAt(m_outline->positionOf(sourceParent), sourceRow);
    if (m_branchTop.isValid()) {
        const qsizetype top = m_outline->positionOf(m_branchTop);
        if (OutlineRules::isInSubtree(*m_outline, top, pos))
            return true; // the top and its ancestors hold the branch up
        if (!OutlineRules::isInSubtree(*m_outline, pos, top))
            return false;
    }
    return pos > 0 && pos < qsizetype(m_marks.size()) && (m_marks[size_t(pos)] & Shown);
}

void OutlineFilterModel::setBranchTop(qsizetype top)
{
    const QModelIndex index = top > 0 ? m_outline->indexAt(top) : QModelIndex();
    if (QModelIndex(m_branchTop) == index)
        return;
    // Kept as a persistent index, so it stays with its note when edits shift the positions.
    // Without a string every row is accepted, so there is nothing to invalidate then.
    m_branchTop = index;
    if (isFiltering())
        invalidate();
}
