// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineView.h"

#include "app/outline/OutlineFilterModel.h"
#include "app/outline/OutlineItemDelegate.h"
#include "app/ui/CommandFocus.h"
#include "app/ui/Resources.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/formats/OutlineReader.h"
#include "core/outline/InsertNotesCommand.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineBranch.h"
#include "core/outline/OutlineModel.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QUndoStack>

#include <algorithm>
#include <climits>

namespace {

// A file path's last part: the document's name as the root item shows it.
QString fileNamePart(const QString& path)
{
    const qsizetype cut =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    return path.mid(cut + 1);
}

// A note started in place has the picture of a note made without the catalogue.
constexpr quint32 kStartedNoteIcon = kImportedNoteIcon;

} // namespace

OutlineView::OutlineView(QWidget* parent)
    : QTreeView(parent), m_model(new OutlineModel(this)),
      m_filter(new OutlineFilterModel(m_model, this))
{
    setObjectName(QStringLiteral("outline"));
    header()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    // Deep notes run wider than the pane: the one column is as wide as the rows in sight, and
    // the pane scrolls across. Only the rows in sight are measured, so a change costs the same
    // in a short outline as in a long one.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setResizeContentsPrecision(0);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { header()->resizeSections(QHeaderView::ResizeToContents); });
    setIconSize(QSize(16, 16));
    // The lines setting is read when the pane is made: a change shows at the next start.
    m_showLines = Registry::ShowLinesInTree.value() != 0;
    setRootIsDecorated(m_showLines);
    setModel(m_model);

    // Labels are edited in place the way a desktop tree does it: a click on the selected item, or
    // F2 and the Rename command. The edit goes through renameSelected, never straight into the
    // note.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new OutlineItemDelegate(this));

    connectSelection();
    connect(this, &QTreeView::expanded, this, &OutlineView::onItemExpanded);
    // Positions shift with every change of the rows: the selection is worked out again.
    for (QAbstractItemModel* shown :
         {static_cast<QAbstractItemModel*>(m_model), static_cast<QAbstractItemModel*>(m_filter)}) {
        const auto forget = [this] { m_topsValid = false; };
        connect(shown, &QAbstractItemModel::rowsInserted, this, forget);
        connect(shown, &QAbstractItemModel::rowsRemoved, this, forget);
        connect(shown, &QAbstractItemModel::rowsMoved, this, forget);
        connect(shown, &QAbstractItemModel::modelReset, this, forget);
        connect(shown, &QAbstractItemModel::layoutChanged, this, forget);
    }
    // What the commands may do follows the notes there are, as much as the selection.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                // Notes coming in beside the focused one (an Undo) stay out of sight with the
                // rest of its siblings; the filter leaves them out by itself.
                if (m_focused && m_focus.isValid() && !isFiltered() && parent == m_focus.parent()) {
                    for (int row = first; row <= last; ++row) {
                        setRowHidden(row, parent, true);
                        m_hiddenRows.push_back(
                            QPersistentModelIndex(m_model->index(row, 0, parent)));
                    }
                }
                updateActions();
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        // The focused note went (an undo of its insert): the pane shows what held it.
        if (m_focused && !m_focus.isValid())
            leaveFocus();
        updateActions();
    });
    connect(m_model, &QAbstractItemModel::rowsMoved, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { updateActions(); });
}

void OutlineView::updateActions()
{
    Q_EMIT stateChanged();
}

OutlineView::~OutlineView()
{
    // The history's steps act through the model: none is taken without it.
    if (NoteDocument* doc = document(); doc && doc->outlineModel() == m_model) {
        doc->setOutlineModel(nullptr);
        const QSignalBlocker quiet(&doc->history());
        doc->history().clear();
    }
    // The model goes with the widget's children, after this part of the object is gone.
    disconnect(selectionModel(), nullptr, this, nullptr);
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_filter, nullptr, this, nullptr);
}

void OutlineView::connectSelection()
{
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // With no row selected the current note stands for the selection.
                m_topsValid = false;
                if (m_quietSelection)
                    return;
                onSelChanged(current);
                Q_EMIT selectionMoved();
            });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_topsValid = false;
        updateActions();
    });
}

void OutlineView::setDocument(NoteDocument* doc)
{
    if (m_document == doc)
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = doc;
    if (doc)
        connect(doc, &NoteDocument::notesReset, this, &OutlineView::onInitialUpdate);
}

NoteDocument* OutlineView::document() const
{
    return m_document;
}

void OutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (m_showLines) {
        // Dotted lines joining each item to its parent and siblings, as a desktop tree draws them.
        painter->save();
        QPen pen(palette().color(QPalette::Mid));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        const int indent = indentation();
        const int midY = rect.center().y();
        int column = rect.right() + 1 - indent;
        const auto hasNextSibling = [](const QModelIndex& i) {
            return i.sibling(i.row() + 1, 0).isValid();
        };
        int mid = column + indent / 2;
        painter->drawLine(mid, rect.top(), mid, hasNextSibling(index) ? rect.bottom() : midY);
        painter->drawLine(mid, midY, column + indent, midY);
        for (QModelIndex up = index.parent(); up.isValid() && column > rect.left();
             up = up.parent()) {
            column -= indent;
            mid = column + indent / 2;
            if (hasNextSibling(up))
                painter->drawLine(mid, rect.top(), mid, rect.bottom());
        }
        painter->restore();
    }
    QTreeView::drawBranches(painter, rect, index);
}

QString OutlineView::toolTipAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const QString title = index.data().toString();
    const QRect rect = visualRect(index);
    const int spacing = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) * 2 + 4;
    const int right =
        rect.left() + iconSize().width() + spacing + fontMetrics().horizontalAdvance(title);
    return right > qMin(rect.right(), viewport()->width()) ? title : QString();
}

bool OutlineView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(),
                               visualRect(indexAt(help->pos())));
        return true;
    }
    if (event->type() == QEvent::Paint && !m_dropLine.isNull()) {
        const bool handled = QTreeView::viewportEvent(event);
        // The drop line goes over the rows, with a dot where the notes' level starts.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = palette().color(QPalette::Highlight);
        painter.setPen(QPen(colour, 2));
        painter.drawLine(m_dropLine);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawEllipse(QPointF(m_dropLine.p1()), 3, 3);
        return handled;
    }
    return QTreeView::viewportEvent(event);
}

// --- framework

void OutlineView::onInitialUpdate()
{
    const bool first = m_firstUpdate;
    if (!first)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    NoteDocument* doc = document();
    if (doc) {
        doc->setOutlineModel(m_model);
        // Nothing that happens to the old rows may write text into the new document.
        m_currentPos = 0;
        doc->setShownNote(0);
        {
            const QScopedValueRollback<bool> quiet(m_quietSelection, true);
            dropFilter();
            if (!first)
                collapseRoot();
            m_selected = QModelIndex();
            leaveFocus();
            m_model->setNodeList(nullptr);
            if (doc->isDocumentOpen())
                rebuildTree();
        }

        doc->setSwitching(false);
        m_dragging = false;
        m_currentPos = 0;
        m_dragRow = QModelIndex();
        m_dropRow = QModelIndex();
        m_dropLine = QLine();
        Q_EMIT outlineReset();
        doc->setShownNote(0);

        const QModelIndex root = rootItem();
        const QModelIndex select = m_model->childCount(0) > 0 ? indexAtPosition(1) : root;
        {
            const QScopedValueRollback<bool> quiet(m_quietSelection, true);
            setCurrentIndex(select);
        }
        if (select.isValid())
            onSelChanged(select);
    }

    if (first) {
        m_firstUpdate = false;
        if (doc)
            doc->setFirstDisplayDone();
    } else {
        QApplication::restoreOverrideCursor();
    }
    updateActions();
}

void OutlineView::onDocumentPathChanged()
{
    NoteDocument* doc = document();
    if (!doc)
        return;
    m_rootPath = doc->docPath();
    m_model->setRootLabel(doc->importSource().isEmpty() ? fileNamePart(m_rootPath)
                                                        : doc->displayName());
    saveCurrentNote();
}

void OutlineView::onSelChanged(const QModelIndex& current)
{
    NoteDocument* doc = document();
    if (!doc || doc->isSwitching())
        return;
    doc->setShownNote(m_currentPos);
    m_selected = current;
    m_currentPos = unsigned(qMax<qsizetype>(0, itemPosition(current)));
    Q_EMIT currentNoteChanged(m_currentPos);
    updateActions();
}

void OutlineView::selectRow(const QModelIndex& index)
{
    if (currentIndex() == index)
        onSelChanged(index);
    else
        setCurrentIndex(index);
}

void OutlineView::selectPosition(qsizetype pos)
{
    const QModelIndex index = revealedAt(pos);
    if (index.isValid())
        selectRow(index);
}

std::vector<qsizetype> OutlineView::selectedPositions() const
{
    std::vector<qsizetype> positions;
    if (const QItemSelectionModel* selection = selectionModel()) {
        for (const QItemSelectionRange& range : selection->selection()) {
            const QModelIndex parent = range.parent();
            if (!isFiltered()) {
                // Siblings follow each other's sub-trees: no row needs an index of its own.
                qsizetype pos = itemPosition(range.topLeft());
                for (int row = range.top(); row <= range.bottom() && pos > 0; ++row) {
                    positions.push_back(pos);
                    pos = m_model->subtreeEnd(pos);
                }
                continue;
            }
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const qsizetype pos = itemPosition(model()->index(row, 0, parent));
                if (pos > 0)
                    positions.push_back(pos);
            }
        }
    }
    // The focused note stands for the whole branch as the root does for the outline.
    if (const qsizetype top = focusPos(); top > 0)
        positions.erase(std::remove(positions.begin(), positions.end(), top), positions.end());
    if (positions.empty() && m_selected.isValid() && m_currentPos > 0 &&
        qsizetype(m_currentPos) != focusPos())
        positions.push_back(m_currentPos);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

const std::vector<qsizetype>& OutlineView::selectedTops() const
{
    if (!m_topsValid) {
        m_tops = OutlineRules::topMost(*m_model, selectedPositions());
        m_topsValid = true;
    }
    return m_tops;
}

void OutlineView::selectPositions(const std::vector<qsizetype>& positions, qsizetype current)
{
    // Siblings side by side are one range: a block of thousands costs two rows to find. The
    // filter may hide some of them: there each row shown is found on its own.
    QItemSelection selection;
    if (isFiltered()) {
        for (const qsizetype pos : positions) {
            const QModelIndex index = indexAtPosition(pos);
            if (index.isValid())
                selection.append(QItemSelectionRange(index));
        }
    }
    for (const OutlineRules::Run& run : isFiltered()
                                            ? std::vector<OutlineRules::Run>()
                                            : OutlineRules::siblingRuns(*m_model, positions)) {
        const QModelIndex first = indexAtPosition(run.pos);
        const qsizetype parentPos = m_model->parentOf(run.pos);
        const QModelIndex last = run.siblings == 1
                                     ? first
                                     : indexAtPosition(m_model->childAt(
                                           parentPos, m_model->rowOf(run.pos) + run.siblings - 1));
        if (first.isValid() && last.isValid() && first.parent() == last.parent())
            selection.append(QItemSelectionRange(first, last));
        else if (first.isValid())
            selection.append(QItemSelectionRange(first));
    }
    const QModelIndex shown = revealedAt(current);
    if (shown.isValid()) {
        if (currentIndex() == shown)
            onSelChanged(shown);
        else
            selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void OutlineView::dropSelectionBeforeChange()
{
    // The selection model keeps a persistent index for every selected row across a move; the
    // caller selects the notes again afterwards, so there is nothing to keep.
    const QScopedValueRollback<bool> quiet(m_quietSelection, true);
    selectionModel()->clearSelection();
}

QItemSelectionModel::SelectionFlags OutlineView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const
{
    if (!event)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeView::selectionCommand(index, event);
}

void OutlineView::selectAll()
{
    QTreeView::selectAll();
    if (const QModelIndex root = rootItem(); root.isValid())
        selectionModel()->select(root, QItemSelectionModel::Deselect);
}

void OutlineView::saveCurrentNote()
{
    NoteDocument* doc = document();
    if (m_currentPos == 0 || !doc)
        return;
    doc->setShownNote(m_currentPos);
    Q_EMIT noteTextWanted(m_currentPos);
}

// --- building

void OutlineView::releaseNotes()
{
    // Nothing that happens to the old rows may write text into the notes that replace them.
    m_currentPos = 0;
    const QScopedValueRollback<bool> quiet(m_quietSelection, true);
    dropFilter();
    m_selected = QModelIndex();
    leaveFocus();
    m_model->setNodeList(nullptr);
    updateActions();
}

void OutlineView::rebuildTree()
{
    NoteDocument* doc = document();
    if (!doc)
        return;
    m_rootPath = doc->docPath();
    m_model->setRootLabel(doc->importSource().isEmpty() ? fileNamePart(m_rootPath)
                                                        : doc->displayName());
    m_model->setNodeList(&doc->nodeList());
    m_currentPos = 0;
    if (m_model->childCount(0) > 0) {
        const QModelIndex root = rootItem();
        expand(root);
        if (doc->options().autoExpandOverview())
            expandSubtree(root);
    }
}

// --- positions and walks

QModelIndex OutlineView::rootItem() const
{
    return indexAtPosition(focusPos());
}

// --- the focus on a branch

qsizetype OutlineView::focusPos() const
{
    return m_focus.isValid() ? m_model->positionOf(m_focus) : 0;
}

void OutlineView::focusOn(qsizetype pos)
{
    if (pos < 0 || pos > m_model->count() || pos == focusPos())
        return;
    m_focus = pos > 0 ? QPersistentModelIndex(m_model->indexAt(pos)) : QPersistentModelIndex();
    m_focused = m_focus.isValid();
    applyFocus();
    // A selection left outside the branch moves to its top.
    if (!OutlineBranch::contains(*m_model, focusPos(), m_currentPos))
        selectPosition(focusPos());
    else if (m_selected.isValid())
        scrollTo(m_selected);
    m_topsValid = false;
    Q_EMIT focusChanged();
    updateActions();
}

void OutlineView::leaveFocus()
{
    const bool was = m_focused || !m_hiddenRows.empty();
    m_focus = QPersistentModelIndex();
    m_focused = false;
    applyFocus();
    if (was) {
        Q_EMIT focusChanged();
        updateActions();
    }
}

void OutlineView::applyFocus()
{
    for (const QPersistentModelIndex& row : std::as_const(m_hiddenRows)) {
        if (row.isValid())
            setRowHidden(row.row(), row.parent(), false);
    }
    m_hiddenRows.clear();
    const qsizetype top = focusPos();
    // The filter leaves out the rows outside the branch itself, through every change of its
    // string.
    m_filter->setBranchTop(top);
    const QModelIndex row = top > 0 ? indexAtPosition(top) : QModelIndex();
    if (!row.isValid()) {
        setRootIndex(QModelIndex());
        return;
    }
    // The tree view shows the children of its root index: the focused note's parent, with every
    // other child hidden, so the focused note stands alone as the first row. Only its siblings
    // are touched, never the notes of its sub-tree.
    const QModelIndex parent = row.parent();
    const QAbstractItemModel* shown = model();
    const int rows = isFiltered() ? 0 : shown->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        if (r == row.row())
            continue;
        setRowHidden(r, parent, true);
        m_hiddenRows.push_back(QPersistentModelIndex(shown->index(r, 0, parent)));
    }
    setRootIndex(parent);
    expand(row);
}

QModelIndex OutlineView::indexAtPosition(qsizetype pos) const
{
    return isFiltered() ? m_filter->indexAt(pos) : m_model->indexAt(pos);
}

qsizetype OutlineView::itemPosition(const QModelIndex& index) const
{
    return isFiltered() ? m_filter->positionOf(index) : m_model->positionOf(index);
}

unsigned OutlineView::countDescendants(const QModelIndex& index) const
{
    const qsizetype pos = itemPosition(index);
    return pos < 0 ? 0 : unsigned(m_model->descendantCount(pos));
}

QString OutlineView::itemPath(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    QStringList labels;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        labels.prepend(up.data().toString());
    QString path;
    for (const QString& label : std::as_const(labels)) {
        path += label;
        if (!path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('\\');
    }
    return path + index.data().toString();
}

QModelIndex OutlineView::findNextItem(const QModelIndex& index) const
{
    const qsizetype pos = itemPosition(index);
    if (pos < 0)
        return {};
    if (!isFiltered())
        return m_model->indexAt(pos + 1);
    // The filter hides notes between the rows: the next row is found in the rows shown.
    if (model()->rowCount(index) > 0)
        return model()->index(0, 0, index);
    for (QModelIndex up = index; up.isValid(); up = up.parent()) {
        const QModelIndex next = up.sibling(up.row() + 1, 0);
        if (next.isValid())
            return next;
    }
    return {};
}

int OutlineView::itemLevel(const QModelIndex& index) const
{
    return int(qMin<quint32>(m_model->depth(itemPosition(index)), INT_MAX));
}

QIcon OutlineView::pictureOf(const QModelIndex& index) const
{
    const qsizetype pos = itemPosition(index);
    if (pos < 0)
        return {};
    const qint64 icon = index.data(OutlineModel::IconRole).toLongLong();
    // The note icons 2 to 20 have grey copies, 19 pictures further on in the strip: grey in the
    // tree, its own colours while selected.
    if (pos > 0 && icon >= 2 && icon <= 20 && index.data(OutlineModel::CutRole).toBool()) {
        QIcon marked;
        marked.addPixmap(iconStripPicture(icon + 19).pixmap(16, 16), QIcon::Normal);
        marked.addPixmap(iconStripPicture(icon).pixmap(16, 16), QIcon::Selected);
        return marked;
    }
    return iconStripPicture(icon);
}

bool OutlineView::showsChildren(const QModelIndex& index) const
{
    return model()->rowCount(index) > 0 && isExpanded(index);
}

void OutlineView::expandSubtree(const QModelIndex& index)
{
    const qsizetype pos = itemPosition(index);
    if (pos < 0)
        return;
    const int level = itemLevel(index);
    // Each child with its descendants down to the last level that may be expanded.
    const int depth = kMaxExpandLevel - 1 - (level + 1);
    if (depth >= 0) {
        const QScopedValueRollback<bool> expanding(m_expandingSubtree, true);
        for (int i = 0, rows = model()->rowCount(index); i < rows; ++i)
            expandRecursively(model()->index(i, 0, index), depth);
    }

    // Whether a note at the limit has children that stay folded: a note there followed by a
    // deeper one.
    const qsizetype end = m_model->subtreeEnd(pos);
    for (qsizetype q = pos; q + 1 < end; ++q) {
        if (m_model->depth(q) >= quint32(kMaxExpandLevel) &&
            m_model->depth(q + 1) > m_model->depth(q)) {
            reportExpandLimit();
            return;
        }
    }
}

void OutlineView::onItemExpanded(const QModelIndex& index)
{
    if (m_expandingSubtree || itemLevel(index) < kMaxExpandLevel)
        return;
    // Its children are laid out already, one level more than allowed, which the stack can take;
    // the next level could not be, so it is folded again at once.
    collapse(index);
    reportExpandLimit();
}

void OutlineView::reportExpandLimit()
{
    if (NoteDocument* doc = document())
        doc->showStatus(QStringLiteral("Notes more than %1 levels deep are not expanded.")
                            .arg(kMaxExpandLevel));
}

void OutlineView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The view would expand every ancestor of a note it scrolls to. Below the limit the note's
    // ancestor at the limit stands in for it.
    QModelIndex shown = index;
    int level = index.isValid() ? itemLevel(index) : 0;
    if (level > kMaxExpandLevel) {
        for (; level > kMaxExpandLevel; --level)
            shown = shown.parent();
        reportExpandLimit();
    }
    QTreeView::scrollTo(shown, hint);
    // The view scrolls a row wider than the pane back to its start: the note's arrow and as
    // much of its title as fits come into sight instead.
    const QRect rect = visualRect(shown);
    if (!rect.isValid())
        return;
    QScrollBar* bar = horizontalScrollBar();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int left = rect.left() + bar->value() - indentation();
    const int right = rect.left() + bar->value() + itemDelegate()->sizeHint(option, shown).width();
    int value = bar->value();
    if (right - value > viewport()->width())
        value = right - viewport()->width();
    if (left < value)
        value = qMax(0, left);
    if (value > bar->maximum()) {
        // The row came into sight just now: the width it needs is not laid out yet.
        header()->resizeSections(QHeaderView::ResizeToContents);
        updateGeometries();
    }
    bar->setValue(value);
}

int OutlineView::sizeHintForColumn(int column) const
{
    // The rows in sight decide the width, at least the pane's, so a selected row stays lit
    // across the pane; deeper or longer rows out of sight count once they are scrolled to.
    return qMax(QTreeView::sizeHintForColumn(column), viewport()->width());
}

void OutlineView::keyPressEvent(QKeyEvent* event)
{
    // '*' is Expand all's key and reaches the pane only when that command cannot run: the view's
    // own '*' (the selected sub-tree, however deep) must not stand in for it. Nor may its own
    // Copy put the title on the clipboard while the Copy command is unavailable.
    if (event->key() == Qt::Key_Asterisk || event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool OutlineView::hasKeyboardFocus() const
{
    const QWidget* focus = commandFocusWidget();
    return focus && (focus == this || focus == viewport());
}

QLineEdit* OutlineView::renameBoxWithFocus() const
{
    auto* box = qobject_cast<QLineEdit*>(commandFocusWidget());
    return box && isAncestorOf(box) ? box : nullptr;
}

void OutlineView::push(QUndoCommand* command)
{
    if (NoteDocument* doc = document())
        doc->history().push(command);
    else
        delete command;
}

void OutlineView::setDragRows(const QModelIndex& dragged, const QModelIndex& target)
{
    const QModelIndex old = m_dropRow;
    m_dragRow = dragged;
    m_dropRow = target;
    for (const QModelIndex& changed : {old, target}) {
        if (changed.isValid())
            viewport()->update(visualRect(changed));
    }
}

void OutlineView::setDropLine(const QLine& line)
{
    if (line == m_dropLine)
        return;
    // The band around each line, wide enough for its pen and dot.
    const auto band = [](const QLine& l) {
        return QRect(l.p1(), l.p2()).normalized().adjusted(-5, -5, 5, 5);
    };
    if (!m_dropLine.isNull())
        viewport()->update(band(m_dropLine));
    m_dropLine = line;
    if (!line.isNull())
        viewport()->update(band(line));
}

void OutlineView::mousePressEvent(QMouseEvent* event)
{
    // Shift+click on an arrow opens or folds the whole sub-tree.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
        !m_dragging) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (isOnArrow(index, at) && model()->hasChildren(index)) {
            if (isExpanded(index)) {
                collapseSubtree(index);
            } else {
                if (itemLevel(index) < kMaxExpandLevel)
                    expand(index);
                expandSubtree(index);
            }
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

// --- renaming in place

void OutlineView::onEndLabelEdit(const QString& text)
{
    // A note started in place takes its title as part of the step that made it.
    if (m_started.isValid()) {
        const qsizetype pos = itemPosition(m_started);
        if (!text.isEmpty() && pos > 0)
            giveStartedTitle(pos, text);
        return;
    }
    renameSelected(text);
}

void OutlineView::renameSelected(const QString& newName)
{
    NoteDocument* doc = document();
    const QModelIndex item = currentIndex();
    if (!item.isValid() || !doc)
        return;
    // The name is the title as typed, backslashes included.
    if (newName.isEmpty() || m_currentPos == 0 || itemPosition(item) < 1)
        return;
    // An edit closed without a change (a click on the selected note, then a menu) changes nothing.
    if (newName == item.data().toString())
        return;
    saveCurrentNote();
    push(new NoteValueCommand(m_model, QStringLiteral("Rename Note"), m_currentPos,
                              NoteValueCommand::Title, newName));
}

void OutlineView::markItem(const QModelIndex& index, bool mark)
{
    const qsizetype pos = itemPosition(index);
    if (pos < 1)
        return;
    if (mark)
        m_model->setCutNote(pos);
    else if (m_model->cutNote() == pos)
        m_model->setCutNote(0);
}

// --- folding

void OutlineView::onExpand()
{
    if (m_selected.isValid())
        setExpanded(m_selected, !isExpanded(m_selected));
}

void OutlineView::onExpandAll()
{
    const QModelIndex root = rootItem();
    if (!root.isValid())
        return;
    expand(root);
    expandSubtree(root);
}

void OutlineView::onCollapseAll()
{
    const QModelIndex root = rootItem();
    if (!root.isValid())
        return;
    collapseAll();
    expand(root);
    // The selection stays in sight: its top-level note stands for it.
    const qsizetype branchTop = focusPos();
    qsizetype top = m_currentPos;
    while (top > branchTop && m_model->parentOf(top) > branchTop)
        top = m_model->parentOf(top);
    if (top != qsizetype(m_currentPos))
        selectPosition(top);
    scrollTo(currentIndex());
}

void OutlineView::collapseSubtree(const QModelIndex& index)
{
    const qsizetype pos = itemPosition(index);
    if (pos < 0)
        return;
    // Top down: once a note is folded, folding the notes below it lays nothing out again.
    const qsizetype end = m_model->subtreeEnd(pos);
    for (qsizetype q = pos; q < end; ++q) {
        if (m_model->childCount(q) > 0)
            collapse(indexAtPosition(q));
    }
}

bool OutlineView::isOnArrow(const QModelIndex& index, const QPoint& at) const
{
    if (!index.isValid() || (!rootIsDecorated() && !index.parent().isValid()))
        return false;
    const QRect rect = visualRect(index);
    return at.y() >= rect.top() && at.y() <= rect.bottom() && at.x() < rect.left() &&
           at.x() >= rect.left() - indentation();
}

void OutlineView::collapseRoot()
{
    const QModelIndex root = rootItem();
    if (root.isValid())
        collapse(root);
}

// --- the filter's rows

void OutlineView::showFiltered(bool filtered)
{
    installModel(filtered ? static_cast<QAbstractItemModel*>(m_filter) : m_model);
}

void OutlineView::selectQuietly(const QModelIndex& index)
{
    const QScopedValueRollback<bool> quiet(m_quietSelection, true);
    setCurrentIndex(index);
    m_selected = index;
}

bool OutlineView::isFiltered() const
{
    return model() == m_filter;
}

QString OutlineView::filterText() const
{
    return isFiltered() ? m_filter->filterText() : QString();
}

void OutlineView::installModel(QAbstractItemModel* newModel)
{
    // The rows the pane remembers belong to the model shown: they go over by position.
    const qsizetype selected = itemPosition(m_selected);
    const qsizetype current = itemPosition(currentIndex());
    Q_EMIT modelAboutToBeSwapped();
    QItemSelectionModel* old = selectionModel();
    disconnect(old, nullptr, this, nullptr);
    {
        const QScopedValueRollback<bool> quiet(m_quietSelection, true);
        setModel(newModel);
    }
    if (old && old != selectionModel())
        old->deleteLater();
    m_topsValid = false;
    connectSelection();
    m_hiddenRows.clear();
    applyFocus();
    Q_EMIT modelSwapped();
    const auto carried = [this](qsizetype pos) {
        return pos < 0 ? QPersistentModelIndex() : QPersistentModelIndex(indexAtPosition(pos));
    };
    m_selected = carried(selected);
    m_dragRow = QPersistentModelIndex();
    m_dropRow = QPersistentModelIndex();
    m_dropLine = QLine();
    {
        const QScopedValueRollback<bool> quiet(m_quietSelection, true);
        if (const QModelIndex row = indexAtPosition(current); row.isValid())
            setCurrentIndex(row);
    }
    // What the commands may do depends on the rows shown.
    updateActions();
}

void OutlineView::dropFilter()
{
    if (!isFiltered())
        return;
    installModel(m_model);
    m_filter->setFilterText(QString());
    Q_EMIT filterChanged(QString());
}

QModelIndex OutlineView::revealedAt(qsizetype pos)
{
    // A note outside the branch in focus (an Undo of a change there) is shown with the whole
    // outline.
    if (m_focused && pos >= 0 && !OutlineBranch::contains(*m_model, focusPos(), pos))
        focusOn(0);
    if (isFiltered() && pos > 0 && !indexAtPosition(pos).isValid()) {
        const QScopedValueRollback<bool> quiet(m_quietSelection, true);
        m_filter->reveal(pos);
    }
    return indexAtPosition(pos);
}

// --- notes typed in place

// Notes typed in place: Enter starts a blank note below the selected one, Shift+Enter a last
// sub-note of it, and its title is edited at once. Enter in that title goes on to the next note,
// so a list is typed without the mouse; an abandoned note leaves nothing behind.

void OutlineView::startNote(bool sub)
{
    NoteDocument* doc = document();
    if (!doc || !m_selected.isValid() || state() == EditingState)
        return;
    // What is typed in the shown note is its own step, before the new note's.
    saveCurrentNote();
    const qsizetype selectedPos = m_currentPos;
    const QModelIndex selected = m_selected;
    const OutlineRules::Place place =
        keptInBranch(OutlineRules::newNotePlace(*m_model, selectedPos, sub));
    const qsizetype newPos = OutlineRules::positionAt(*m_model, place);
    // The stored level follows the selected note's, as for the catalogue's inserts.
    auto node = std::make_unique<Note>();
    node->stampNew();
    node->setIcon(kStartedNoteIcon);
    node->setLevel(OutlineRules::newNoteLevel(*m_model, selectedPos, sub));
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    const qsizetype before = m_model->count();
    // The title typed goes into this note directly: it is part of this step, and leaves and
    // returns with the note on Undo and Redo.
    auto* step = new InsertNotesCommand(
        m_model, sub ? QStringLiteral("New Sub-Note") : QStringLiteral("New Note"), place.parentPos,
        place.row, std::move(run), {1});
    push(step);
    if (m_model->count() == before)
        return;
    m_startedStep = step;
    m_startedFrom = selected;
    if (place.parentPos == selectedPos)
        expand(selected);
    // Selecting it writes the text of the note that was shown back and shows the new, empty one.
    doc->setShownNote(m_currentPos);
    setCurrentIndex(indexAtPosition(newPos));
    m_started = currentIndex();
    scrollTo(m_started);
    edit(m_started);
}

void OutlineView::endStartedTitle(QWidget* editor, const QString& title, TitleEnd how)
{
    if (title.isEmpty() && how == TitleEnd::Text)
        return;
    const QPersistentModelIndex started = m_started;
    m_started = QModelIndex();
    if (editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    const qsizetype pos = itemPosition(started);
    if (pos < 1)
        return;
    if (title.isEmpty() || how == TitleEnd::Drop) {
        dropStartedNote(started);
        return;
    }
    giveStartedTitle(pos, title);
    switch (how) {
    case TitleEnd::Next:
        startNote(false);
        break;
    case TitleEnd::Child:
        startNote(true);
        break;
    case TitleEnd::Text:
        Q_EMIT textWanted();
        break;
    default:
        break;
    }
}

void OutlineView::giveStartedTitle(qsizetype pos, const QString& title)
{
    NoteDocument* doc = document();
    const void* step = m_startedStep;
    m_startedStep = nullptr;
    if (!doc)
        return;
    // The title joins the step that made the note, unless something came after that step or the
    // document was saved with the note untitled: then it is a change of its own.
    const QUndoStack& history = doc->history();
    const QUndoCommand* last = history.index() > 0 ? history.command(history.index() - 1) : nullptr;
    if (step && last == step && !history.isClean())
        m_model->setTitle(pos, title);
    else
        push(new NoteValueCommand(m_model, QStringLiteral("Rename Note"), pos,
                                  NoteValueCommand::Title, title));
}

void OutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    if (!m_started.isValid())
        return;
    // Closed some other way (the focus went elsewhere): a title that was typed went in through
    // onEndLabelEdit and stays; without one the note goes, once the editor is gone.
    const QPersistentModelIndex started = m_started;
    m_started = QModelIndex();
    if (started.data().toString().isEmpty())
        QMetaObject::invokeMethod(
            this, [this, started] { dropStartedNote(started); }, Qt::QueuedConnection);
    else
        m_startedStep = nullptr;
}

void OutlineView::dropStartedNote(const QPersistentModelIndex& started)
{
    NoteDocument* doc = document();
    const void* step = m_startedStep;
    m_startedStep = nullptr;
    if (!doc || !started.isValid() || !step)
        return;
    // Only while the note's insert is still the last step: anything done since keeps it.
    QUndoStack& history = doc->history();
    const QUndoCommand* last = history.index() > 0 ? history.command(history.index() - 1) : nullptr;
    if (last != step)
        return;
    static_cast<InsertNotesCommand*>(const_cast<QUndoCommand*>(last))->dropOnUndo();
    const QPersistentModelIndex from = m_startedFrom;
    m_currentPos = 0;
    doc->setShownNote(0);
    {
        const QScopedValueRollback<bool> quiet(m_quietSelection, true);
        history.undo();
    }
    selectRow(from.isValid() ? QModelIndex(from) : rootItem());
    scrollTo(currentIndex());
}

bool OutlineView::branchHolds(const OutlineRules::Place& place) const
{
    return OutlineBranch::holds(*m_model, focusPos(), place);
}

OutlineRules::Place OutlineView::keptInBranch(const OutlineRules::Place& place) const
{
    return OutlineBranch::keptInside(*m_model, focusPos(), place);
}
