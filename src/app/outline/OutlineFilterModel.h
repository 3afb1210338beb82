// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/TextMatcher.h"

#include <QSortFilterProxyModel>

#include <optional>
#include <utility>
#include <vector>

class OutlineModel;

// The outline narrowed to the notes whose title or text holds a string (without case), together
// with their ancestors and the root row, over the document's own model: what the view changes
// through it is the document. Whether a note is shown is decided once per filter string, for all
// notes in one pass, and kept by outline position; the model's changes move those marks along
// with their notes. A note that comes in while the filter is on is shown until the string changes,
// and so is a note renamed or edited so that it no longer matches.
class OutlineFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit OutlineFilterModel(OutlineModel* source, QObject* parent = nullptr);

    OutlineModel* outline() const { return m_outline; }

    // Filters by `text` (empty: every note). A string that extends the last one searches only
    // the notes that matched it.
    void setFilterText(const QString& text);
    const QString& filterText() const { return m_filter; }
    bool isFiltering() const { return !m_filter.isEmpty(); }
    // Whether the note at `pos` holds the string itself (not only below it).
    bool isMatch(qsizetype pos) const;
    // The first note in outline order at positions [from, end) that holds the string, or -1.
    qsizetype firstMatch(qsizetype from = 1, qsizetype end = -1) const;
    qsizetype matchCount() const { return m_matches; }
    // While the outline is focused on the note at `top` (0: none), only that note, its ancestors
    // and the notes of its branch that the string shows are rows.
    void setBranchTop(qsizetype top);
    // Shows the note at `pos` and its ancestors until the string changes.
    void reveal(qsizetype pos);
    // The shown notes to expand, in outline order (the root first, always), so that opening them
    // brings no more than `rows` rows below the first level into sight: the top of the outline
    // opens fully and the rest stays folded where it would not fit. Notes at `maxDepth` or deeper
    // are never expanded; `deepFolded` says whether one of them has shown children.
    std::vector<qsizetype> rowsToExpand(qsizetype rows, quint32 maxDepth, bool* deepFolded) const;
    // Where the string stands in `title`: its start and length, or nothing.
    std::optional<std::pair<qsizetype, qsizetype>> matchIn(const QString& title) const;

    // The row of the note at `pos` (0: the root), invalid when the filter hides it.
    QModelIndex indexAt(qsizetype pos) const;
    // The outline position of one of this model's rows, or -1.
    qsizetype positionOf(const QModelIndex& index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    enum Mark : quint8
    {
        Hidden = 0,
        Shown = 1,
        Matched = 2,
    };
    bool holds(const TextMatcher& matcher, qsizetype pos) const;
    void recompute(bool narrow);
    void showWithAncestors(qsizetype pos);
    // The positions [first, end) the source's rows `first..last` below `parent` cover.
    std::pair<qsizetype, qsizetype> spanOf(const QModelIndex& parent, int first, int last) const;
    void connectSource();

    OutlineModel* m_outline;
    QString m_filter;
    std::optional<TextMatcher> m_matcher;
    // By outline position 0..N: Shown, and Matched for a note that holds the string.
    std::vector<quint8> m_marks;
    qsizetype m_matches = 0;
    // What the source announced it is about to remove or move, by position.
    std::pair<qsizetype, qsizetype> m_pendingSpan{0, 0};
    qsizetype m_pendingTo = 0;
    QPersistentModelIndex m_branchTop;
};
