// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineFilter.h"

#include "app/ActionRegistry.h"
#include "app/outline/GoToNoteDialog.h"
#include "app/outline/OutlineFilterModel.h"
#include "app/outline/OutlineView.h"
#include "core/outline/OutlineBranch.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QKeyEvent>

OutlineFilter::OutlineFilter(OutlineView* view, QObject* parent) : OutlineCommands(view, parent)
{
    connect(view, &OutlineView::stateChanged, this, &OutlineFilter::updateActions);
    // The pane drops the filter by itself when its notes go: nothing is given back then.
    connect(view, &OutlineView::filterChanged, this, [this](const QString& text) {
        if (text.isEmpty()) {
            m_expandedBeforeFilter.clear();
            m_beforeFilter = QPersistentModelIndex();
        }
        Q_EMIT filterChanged(text);
    });
    view->installEventFilter(this);
}

void OutlineFilter::connectActions(const ActionRegistry& actions)
{
    m_goToNote = actions.action("editGoToNote");
    connect(m_goToNote, &QAction::triggered, this, [this] {
        showGoToNote();
        m_view->updateActions();
    });
    updateActions();
}

void OutlineFilter::updateActions()
{
    if (m_goToNote)
        m_goToNote->setEnabled(m_view->outlineModel()->count() > 0);
}

bool OutlineFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && isFiltered()) {
            clear();
            event->accept();
            return true;
        }
    }
    return false;
}

bool OutlineFilter::isFiltered() const
{
    return m_view->isFiltered();
}

QString OutlineFilter::text() const
{
    return m_view->filterText();
}

void OutlineFilter::setText(const QString& text)
{
    if (text.isEmpty()) {
        clear();
        return;
    }
    OutlineModel* model = m_view->outlineModel();
    OutlineFilterModel* filter = m_view->filterModel();
    if (!model->nodeList() || text == this->text())
        return;
    if (!isFiltered()) {
        // What the whole outline looks like now, to be given back when the filter goes: the
        // expanded notes are looked for only where they can be seen.
        m_beforeFilter = model->indexAt(m_view->currentPos());
        m_expandedBeforeFilter.clear();
        for (qsizetype pos = 0, count = model->count(); pos <= count;) {
            const bool open = model->childCount(pos) > 0 && m_view->isExpanded(model->indexAt(pos));
            if (open)
                m_expandedBeforeFilter.push_back(model->nodeAt(pos));
            pos = open ? pos + 1 : model->subtreeEnd(pos);
        }
        filter->setFilterText(text);
        m_view->showFiltered(true);
    } else {
        const auto quiet = m_view->quietSelection();
        // Every row is expanded again below: dropping the old ones first spares the filter
        // carrying each expanded row over to the new rows.
        m_view->collapseAll();
        filter->setFilterText(text);
    }
    // Laying out a row costs the same whether it is in sight or not, so a string that almost
    // every note holds would take seconds to show fully opened: the top of the outline is opened
    // up to a number of rows, the rest stays folded for the user to open.
    const QModelIndex root = m_view->rootItem();
    // With a layout pending the view only records each expansion and lays out once after them;
    // otherwise each would shift every row after it.
    m_view->layOutLater();
    bool deepFolded = false;
    for (const qsizetype pos :
         filter->rowsToExpand(OutlineView::kMaxFilterRowsExpanded,
                              quint32(OutlineView::kMaxExpandLevel), &deepFolded))
        m_view->expand(m_view->indexAtPosition(pos));
    if (deepFolded)
        m_view->reportExpandLimit();

    // The note shown stays selected where the filter shows it; otherwise the root is.
    const QModelIndex shown = m_view->indexAtPosition(m_view->currentPos());
    if (shown.isValid())
        m_view->selectQuietly(shown);
    else
        m_view->selectRow(root);
    m_view->scrollTo(m_view->currentIndex());
    Q_EMIT filterChanged(text);
}

bool OutlineFilter::selectFirstMatch()
{
    if (!isFiltered())
        return false;
    const auto [from, end] = OutlineBranch::range(*m_view->outlineModel(), m_view->focusPos());
    const QModelIndex first =
        m_view->indexAtPosition(m_view->filterModel()->firstMatch(qMax<qsizetype>(1, from), end));
    if (!first.isValid())
        return false;
    m_view->selectRow(first);
    m_view->scrollTo(first);
    m_view->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void OutlineFilter::clear()
{
    if (!isFiltered())
        return;
    OutlineModel* model = m_view->outlineModel();
    // The note selected in the filter, or the one selected before it when none was.
    const qsizetype current = m_view->currentPos();
    qsizetype keep = current;
    if (keep == 0)
        keep = qMax<qsizetype>(0, model->positionOf(m_beforeFilter));
    m_view->showFiltered(false);
    m_view->filterModel()->setFilterText(QString());
    for (const Note* node : std::as_const(m_expandedBeforeFilter)) {
        const qsizetype pos = node ? model->positionOfNode(node) : 0;
        if (pos >= 0 &&
            m_view->itemLevel(m_view->indexAtPosition(pos)) < OutlineView::kMaxExpandLevel)
            m_view->expand(m_view->indexAtPosition(pos));
    }
    m_expandedBeforeFilter.clear();
    m_beforeFilter = QPersistentModelIndex();
    const QModelIndex row = m_view->indexAtPosition(keep);
    if (row.isValid()) {
        if (qsizetype(m_view->currentPos()) == keep)
            m_view->selectQuietly(row);
        else
            m_view->selectRow(row);
        m_view->scrollTo(row, QAbstractItemView::PositionAtCenter);
    }
    Q_EMIT filterChanged(QString());
}

void OutlineFilter::goToNote(qsizetype pos)
{
    if (isFiltered() && !m_view->indexAtPosition(pos).isValid())
        clear();
    const QModelIndex row = m_view->indexAtPosition(pos);
    if (!row.isValid())
        return;
    m_view->selectRow(row);
    m_view->scrollTo(row, QAbstractItemView::PositionAtCenter);
    m_view->setFocus(Qt::ShortcutFocusReason);
}

void OutlineFilter::showGoToNote()
{
    OutlineModel* model = m_view->outlineModel();
    if (model->count() == 0)
        return;
    GoToNoteDialog dialog(model, m_view);
    if (m_view->isFocused()) {
        const auto [from, end] = OutlineBranch::range(*model, m_view->focusPos());
        dialog.keepTo(from, end);
    }
    if (dialog.exec() == QDialog::Accepted)
        goToNote(dialog.chosenPosition());
}
