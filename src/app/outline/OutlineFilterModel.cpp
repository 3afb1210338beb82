// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineFilterModel.h"

#include "core/outline/OutlineModel.h"

#include <algorithm>

OutlineFilterModel::OutlineFilterModel(OutlineModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_pOutline(source)
{
    // A note is shown or not by the marks alone, which change only with the string: an edit to a
    // shown note keeps it in place.
    setDynamicSortFilter(false);
    setRecursiveFilteringEnabled(false);
    // The marks must follow each change before the proxy maps the changed rows through them, so
    // this model hears of the change first.
    ConnectSource();
    setSourceModel(source);
}

void OutlineFilterModel::ConnectSource()
{
    OutlineModel* source = m_pOutline;
    connect(source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!IsFiltering())
                    return;
                const auto [from, end] = SpanOf(parent, first, last);
                if (from > 0 && from <= qsizetype(m_marks.size()))
                    m_marks.insert(m_marks.begin() + from, size_t(end - from), Shown);
            });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                m_pendingSpan = SpanOf(parent, first, last);
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
        const auto [from, end] = m_pendingSpan;
        if (IsFiltering() && from > 0 && end <= qsizetype(m_marks.size()))
            m_marks.erase(m_marks.begin() + from, m_marks.begin() + end);
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex& parent, int first, int last, const QModelIndex& to, int row) {
                m_pendingSpan = SpanOf(parent, first, last);
                const qsizetype toPos = m_pOutline->PositionOf(to);
                m_pendingTo = row < m_pOutline->ChildCount(toPos) ? m_pOutline->ChildAt(toPos, row)
                                                                  : m_pOutline->SubtreeEnd(toPos);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] {
        const auto [pos, end] = m_pendingSpan;
        const qsizetype to = m_pendingTo;
        if (!IsFiltering() || pos <= 0 || end > qsizetype(m_marks.size()) ||
            to > qsizetype(m_marks.size()))
            return;
        const auto at = [this](qsizetype p) { return m_marks.begin() + p; };
        if (to < pos)
            std::rotate(at(to), at(pos), at(end));
        else if (to > end)
            std::rotate(at(pos), at(end), at(to));
    });
    // A change the marks cannot follow: the string is looked for again.
    const auto again = [this] {
        if (IsFiltering())
            Recompute(false);
    };
    connect(source, &QAbstractItemModel::modelReset, this, again);
    connect(source, &QAbstractItemModel::layoutChanged, this, again);
}

std::pair<qsizetype, qsizetype> OutlineFilterModel::SpanOf(const QModelIndex& parent, int first,
                                                           int last) const
{
    const qsizetype parentPos = m_pOutline->PositionOf(parent);
    const qsizetype from = m_pOutline->ChildAt(parentPos, first);
    const qsizetype lastTop = m_pOutline->ChildAt(parentPos, last);
    if (from < 1 || lastTop < 1)
        return {0, 0};
    return {from, m_pOutline->SubtreeEnd(lastTop)};
}

void OutlineFilterModel::SetFilterText(const QString& text)
{
    if (text == m_strFilter)
        return;
    const bool narrow = IsFiltering() && !text.isEmpty() &&
                        UpperSameLength(text).contains(UpperSameLength(m_strFilter));
    m_strFilter = text;
    if (text.isEmpty()) {
        m_matcher.reset();
        m_marks.clear();
        m_nMatches = 0;
    } else {
        m_matcher.emplace(text, false);
        Recompute(narrow);
    }
    invalidate();
}

bool OutlineFilterModel::Holds(const TextMatcher& matcher, qsizetype pos) const
{
    const Note* node = m_pOutline->NodeAt(pos);
    return node &&
           (matcher.IndexIn(node->GetTitle()) >= 0 || matcher.IndexIn(node->GetText()) >= 0);
}

void OutlineFilterModel::Recompute(bool narrow)
{
    const qsizetype count = m_pOutline->GetCount();
    // Only a note that held the shorter string can hold the longer one.
    const bool onlyMatched = narrow && qsizetype(m_marks.size()) == count + 1;
    std::vector<quint8> marks(size_t(count + 1), Hidden);
    marks[0] = Shown;
    qsizetype matches = 0;
    for (qsizetype pos = 1; pos <= count; ++pos) {
        if (onlyMatched && !(m_marks[size_t(pos)] & Matched))
            continue;
        if (Holds(*m_matcher, pos)) {
            marks[size_t(pos)] = Shown | Matched;
            ++matches;
        }
    }
    // Each match shows its ancestors; the climb stops at one shown already, so each note is
    // climbed through once.
    for (qsizetype pos = 1; pos <= count; ++pos) {
        if (!(marks[size_t(pos)] & Matched))
            continue;
        for (qsizetype up = m_pOutline->ParentOf(pos); up > 0 && !(marks[size_t(up)] & Shown);
             up = m_pOutline->ParentOf(up))
            marks[size_t(up)] |= Shown;
    }
    m_marks = std::move(marks);
    m_nMatches = matches;
}

void OutlineFilterModel::ShowWithAncestors(qsizetype pos)
{
    for (qsizetype up = pos;
         up > 0 && up < qsizetype(m_marks.size()) && !(m_marks[size_t(up)] & Shown);
         up = m_pOutline->ParentOf(up))
        m_marks[size_t(up)] |= Shown;
}

void OutlineFilterModel::Reveal(qsizetype pos)
{
    if (!IsFiltering() || pos < 1 || pos >= qsizetype(m_marks.size()) ||
        (m_marks[size_t(pos)] & Shown))
        return;
    ShowWithAncestors(pos);
    invalidate();
}

std::vector<qsizetype> OutlineFilterModel::RowsToExpand(qsizetype rows, quint32 maxDepth,
                                                        bool* deepFolded) const
{
    *deepFolded = false;
    const qsizetype count = m_pOutline->GetCount();
    if (!IsFiltering() || qsizetype(m_marks.size()) != count + 1)
        return {0};
    const auto shown = [this](qsizetype pos) { return (m_marks[size_t(pos)] & Shown) != 0; };
    std::vector<qsizetype> shownChildren(size_t(count + 1), 0);
    for (qsizetype pos = 1; pos <= count; ++pos) {
        if (shown(pos))
            ++shownChildren[size_t(m_pOutline->ParentOf(pos))];
    }
    std::vector<bool> open(size_t(count + 1), false);
    open[0] = true;
    std::vector<qsizetype> result{0};
    qsizetype opened = 0;
    for (qsizetype pos = 1; pos <= count; ++pos) {
        const qsizetype children = shownChildren[size_t(pos)];
        if (children == 0 || !shown(pos) || !open[size_t(m_pOutline->ParentOf(pos))])
            continue;
        if (m_pOutline->Depth(pos) >= maxDepth) {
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

bool OutlineFilterModel::IsMatch(qsizetype pos) const
{
    return pos > 0 && pos < qsizetype(m_marks.size()) && (m_marks[size_t(pos)] & Matched);
}

qsizetype OutlineFilterModel::FirstMatch() const
{
    if (m_nMatches == 0)
        return -1;
    const auto it = std::find_if(m_marks.begin() + 1, m_marks.end(),
                                 [](quint8 mark) { return (mark & Matched) != 0; });
    return it == m_marks.end() ? -1 : qsizetype(it - m_marks.begin());
}

std::optional<std::pair<qsizetype, qsizetype>>
OutlineFilterModel::MatchIn(const QString& title) const
{
    if (!m_matcher)
        return std::nullopt;
    const qsizetype at = m_matcher->IndexIn(title);
    if (at < 0)
        return std::nullopt;
    return std::make_pair(at, m_matcher->Length());
}

QModelIndex OutlineFilterModel::IndexAt(qsizetype pos) const
{
    const QModelIndex source = m_pOutline->IndexAt(pos);
    return source.isValid() ? mapFromSource(source) : QModelIndex();
}

qsizetype OutlineFilterModel::PositionOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return m_pOutline->PositionOf(mapToSource(index));
}

bool OutlineFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The root row stands for the document and is always there.
    if (!sourceParent.isValid() || !IsFiltering())
        return true;
    const qsizetype pos = m_pOutline->ChildAt(m_pOutline->PositionOf(sourceParent), sourceRow);
    return pos > 0 && pos < qsizetype(m_marks.size()) && (m_marks[size_t(pos)] & Shown);
}
