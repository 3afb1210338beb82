// SPDX-License-Identifier: GPL-3.0-or-later
// The outline pane's filter: the notes that hold a string, with their ancestors, shown through an
// OutlineFilterModel in place of the whole outline, and the way back to it.

#include "app/outline/OutlineView.h"

#include "app/outline/GoToNoteDialog.h"
#include "app/outline/OutlineFilterModel.h"
#include "core/document/NoteDocument.h"
#include "core/outline/OutlineModel.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>

bool OutlineView::IsFiltered() const
{
    return model() == m_pFilter;
}

QString OutlineView::GetFilterText() const
{
    return IsFiltered() ? m_pFilter->FilterText() : QString();
}

void OutlineView::InstallModel(QAbstractItemModel* newModel)
{
    // The rows the pane remembers belong to the model shown: they go over by position.
    const qsizetype selected = GetItemPosition(m_hSelected);
    const qsizetype current = GetItemPosition(currentIndex());
    Q_EMIT modelAboutToBeSwapped();
    QItemSelectionModel* old = selectionModel();
    disconnect(old, nullptr, this, nullptr);
    {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        setModel(newModel);
    }
    if (old && old != selectionModel())
        old->deleteLater();
    ConnectSelection();
    Q_EMIT modelSwapped();
    const auto carried = [this](qsizetype pos) {
        return pos < 0 ? QPersistentModelIndex() : QPersistentModelIndex(IndexAt(pos));
    };
    m_hSelected = carried(selected);
    m_dragRow = QPersistentModelIndex();
    m_dropRow = QPersistentModelIndex();
    {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        if (const QModelIndex row = IndexAt(current); row.isValid())
            setCurrentIndex(row);
    }
    // What the commands may do depends on the rows shown.
    updateActions();
}

void OutlineView::SetFilterText(const QString& text)
{
    if (text.isEmpty()) {
        ClearFilter();
        return;
    }
    if (!m_pModel->GetNodeList() || text == GetFilterText())
        return;
    if (!IsFiltered()) {
        // What the whole outline looks like now, to be given back when the filter goes: the
        // expanded notes are looked for only where they can be seen.
        m_hBeforeFilter = m_pModel->IndexAt(m_nCurrentPos);
        m_expandedBeforeFilter.clear();
        for (qsizetype pos = 0, count = m_pModel->GetCount(); pos <= count;) {
            const bool open = m_pModel->ChildCount(pos) > 0 && isExpanded(m_pModel->IndexAt(pos));
            if (open)
                m_expandedBeforeFilter.push_back(m_pModel->NodeAt(pos));
            pos = open ? pos + 1 : m_pModel->SubtreeEnd(pos);
        }
        m_pFilter->SetFilterText(text);
        InstallModel(m_pFilter);
    } else {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        // Every row is expanded again below: dropping the old ones first spares the filter
        // carrying each expanded row over to the new rows.
        collapseAll();
        m_pFilter->SetFilterText(text);
    }
    // Laying out a row costs the same whether it is in sight or not, so a string that almost
    // every note holds would take seconds to show fully opened: the top of the outline is opened
    // up to a number of rows, the rest stays folded for the user to open.
    const QModelIndex root = GetRootItem();
    // With a layout pending the view only records each expansion and lays out once after them;
    // otherwise each would shift every row after it.
    scheduleDelayedItemsLayout();
    bool deepFolded = false;
    for (const qsizetype pos :
         m_pFilter->RowsToExpand(kMaxFilterRowsExpanded, quint32(kMaxExpandLevel), &deepFolded))
        expand(IndexAt(pos));
    if (deepFolded)
        ReportExpandLimit();

    // The note shown stays selected where the filter shows it; otherwise the root is.
    const QModelIndex shown = IndexAt(m_nCurrentPos);
    if (shown.isValid()) {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        setCurrentIndex(shown);
        m_hSelected = shown;
    } else {
        selectRow(root);
    }
    scrollTo(currentIndex());
    Q_EMIT FilterChanged(text);
}

void OutlineView::DropFilter()
{
    if (!IsFiltered())
        return;
    InstallModel(m_pModel);
    m_pFilter->SetFilterText(QString());
    m_expandedBeforeFilter.clear();
    m_hBeforeFilter = QPersistentModelIndex();
    Q_EMIT FilterChanged(QString());
}

QModelIndex OutlineView::RevealedAt(qsizetype pos)
{
    if (IsFiltered() && pos > 0 && !IndexAt(pos).isValid()) {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        m_pFilter->Reveal(pos);
    }
    return IndexAt(pos);
}

bool OutlineView::SelectFirstMatch()
{
    if (!IsFiltered())
        return false;
    const QModelIndex first = IndexAt(m_pFilter->FirstMatch());
    if (!first.isValid())
        return false;
    selectRow(first);
    scrollTo(first);
    setFocus(Qt::ShortcutFocusReason);
    return true;
}

void OutlineView::ClearFilter()
{
    if (!IsFiltered())
        return;
    // The note selected in the filter, or the one selected before it when none was.
    qsizetype keep = m_nCurrentPos;
    if (keep == 0)
        keep = qMax<qsizetype>(0, m_pModel->PositionOf(m_hBeforeFilter));
    InstallModel(m_pModel);
    m_pFilter->SetFilterText(QString());
    for (const Note* node : std::as_const(m_expandedBeforeFilter)) {
        const qsizetype pos = node ? m_pModel->PositionOfNode(node) : 0;
        if (pos >= 0 && ItemLevel(IndexAt(pos)) < kMaxExpandLevel)
            expand(IndexAt(pos));
    }
    m_expandedBeforeFilter.clear();
    m_hBeforeFilter = QPersistentModelIndex();
    const QModelIndex row = IndexAt(keep);
    if (row.isValid()) {
        if (qsizetype(m_nCurrentPos) == keep) {
            const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
            setCurrentIndex(row);
            m_hSelected = row;
        } else {
            selectRow(row);
        }
        scrollTo(row, PositionAtCenter);
    }
    Q_EMIT FilterChanged(QString());
}

void OutlineView::GoToNote(qsizetype pos)
{
    if (IsFiltered() && !IndexAt(pos).isValid())
        ClearFilter();
    const QModelIndex row = IndexAt(pos);
    if (!row.isValid())
        return;
    selectRow(row);
    scrollTo(row, PositionAtCenter);
    setFocus(Qt::ShortcutFocusReason);
}

void OutlineView::OnGoToNote()
{
    if (m_pModel->GetCount() == 0)
        return;
    GoToNoteDialog dialog(m_pModel, this);
    if (dialog.exec() == QDialog::Accepted)
        GoToNote(dialog.ChosenPosition());
}

void OutlineView::RegisterFilterCommands(const ActionRegistry& actions)
{
    m_actions.goToNote = connectAction(actions, "editGoToNote", [this] { OnGoToNote(); });
}
