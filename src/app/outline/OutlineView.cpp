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
#include "core/outline/OutlineModel.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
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

#include <climits>

namespace {

// A file path's last part: the document's name as the root item shows it.
QString FileNamePart(const QString& path)
{
    const qsizetype cut =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    return path.mid(cut + 1);
}

// A note started in place has the picture of a note made without the catalogue.
constexpr quint32 kStartedNoteIcon = kImportedNoteIcon;

} // namespace

OutlineView::OutlineView(QWidget* parent)
    : QTreeView(parent), m_pModel(new OutlineModel(this)),
      m_pFilter(new OutlineFilterModel(m_pModel, this))
{
    setObjectName(QStringLiteral("outline"));
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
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
    m_bShowLines = Registry::ShowLinesInTree.Get() != 0;
    setRootIsDecorated(m_bShowLines);
    setModel(m_pModel);

    // Labels are edited in place the way a desktop tree does it: a click on the selected item, or
    // F2 and the Rename command. The edit goes through RenameSelected, never straight into the
    // note.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new OutlineItemDelegate(this));

    ConnectSelection();
    connect(this, &QTreeView::expanded, this, &OutlineView::OnItemExpanded);
    // What the commands may do follows the notes there are, as much as the selection.
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, [this] { updateActions(); });
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, [this] { updateActions(); });
    connect(m_pModel, &QAbstractItemModel::rowsMoved, this, [this] { updateActions(); });
    connect(m_pModel, &QAbstractItemModel::modelReset, this, [this] { updateActions(); });
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, [this] { updateActions(); });
}

void OutlineView::updateActions()
{
    Q_EMIT stateChanged();
}

OutlineView::~OutlineView()
{
    // The history's steps act through the model: none is taken without it.
    if (NoteDocument* doc = GetDocument(); doc && doc->GetOutlineModel() == m_pModel) {
        doc->SetOutlineModel(nullptr);
        const QSignalBlocker quiet(&doc->GetHistory());
        doc->GetHistory().clear();
    }
    // The model goes with the widget's children, after this part of the object is gone.
    disconnect(selectionModel(), nullptr, this, nullptr);
    disconnect(m_pModel, nullptr, this, nullptr);
    disconnect(m_pFilter, nullptr, this, nullptr);
}

void OutlineView::ConnectSelection()
{
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (m_bQuietSelection)
                    return;
                OnSelChanged(current);
                Q_EMIT SelectionMoved();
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
        connect(doc, &NoteDocument::notesReset, this, &OutlineView::OnInitialUpdate);
}

NoteDocument* OutlineView::GetDocument() const
{
    return m_document;
}

void OutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (m_bShowLines) {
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

QString OutlineView::ToolTipAt(const QPoint& pos) const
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
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(),
                               visualRect(indexAt(help->pos())));
        return true;
    }
    return QTreeView::viewportEvent(event);
}

// --- framework

void OutlineView::OnInitialUpdate()
{
    const bool first = m_bFirstUpdate;
    if (!first)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    NoteDocument* doc = GetDocument();
    if (doc) {
        doc->SetOutlineModel(m_pModel);
        // Nothing that happens to the old rows may write text into the new document.
        m_nCurrentPos = 0;
        doc->SetShownNote(0);
        {
            const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
            DropFilter();
            if (!first)
                CollapseRoot();
            m_hSelected = QModelIndex();
            m_pModel->SetNodeList(nullptr);
            if (doc->IsDocumentOpen())
                RebuildTree();
        }

        doc->SetSwitching(false);
        m_dragging = false;
        m_nCurrentPos = 0;
        m_dragRow = QModelIndex();
        m_dropRow = QModelIndex();
        Q_EMIT outlineReset();
        doc->SetShownNote(0);

        const QModelIndex root = GetRootItem();
        const QModelIndex select = m_pModel->ChildCount(0) > 0 ? IndexAt(1) : root;
        {
            const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
            setCurrentIndex(select);
        }
        if (select.isValid())
            OnSelChanged(select);
    }

    if (first) {
        m_bFirstUpdate = false;
        if (doc)
            doc->SetFirstDisplayDone();
    } else {
        QApplication::restoreOverrideCursor();
    }
    updateActions();
}

void OutlineView::OnDocumentPathChanged()
{
    NoteDocument* doc = GetDocument();
    if (!doc)
        return;
    m_strRootPath = doc->GetDocPath();
    m_pModel->SetRootLabel(doc->GetImportSource().isEmpty() ? FileNamePart(m_strRootPath)
                                                            : doc->DisplayName());
    SaveCurrentNote();
}

void OutlineView::OnSelChanged(const QModelIndex& current)
{
    NoteDocument* doc = GetDocument();
    if (!doc || doc->IsSwitching())
        return;
    doc->SetShownNote(m_nCurrentPos);
    m_hSelected = current;
    m_nCurrentPos = unsigned(qMax<qsizetype>(0, GetItemPosition(current)));
    Q_EMIT currentNoteChanged(m_nCurrentPos);
    updateActions();
}

void OutlineView::selectRow(const QModelIndex& index)
{
    if (currentIndex() == index)
        OnSelChanged(index);
    else
        setCurrentIndex(index);
}

void OutlineView::SelectPosition(qsizetype pos)
{
    const QModelIndex index = RevealedAt(pos);
    if (index.isValid())
        selectRow(index);
}

void OutlineView::SaveCurrentNote()
{
    NoteDocument* doc = GetDocument();
    if (m_nCurrentPos == 0 || !doc)
        return;
    doc->SetShownNote(m_nCurrentPos);
    Q_EMIT noteTextWanted(m_nCurrentPos);
}

// --- building

void OutlineView::ReleaseNotes()
{
    // Nothing that happens to the old rows may write text into the notes that replace them.
    m_nCurrentPos = 0;
    const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
    DropFilter();
    m_hSelected = QModelIndex();
    m_pModel->SetNodeList(nullptr);
    updateActions();
}

void OutlineView::RebuildTree()
{
    NoteDocument* doc = GetDocument();
    if (!doc)
        return;
    m_strRootPath = doc->GetDocPath();
    m_pModel->SetRootLabel(doc->GetImportSource().isEmpty() ? FileNamePart(m_strRootPath)
                                                            : doc->DisplayName());
    m_pModel->SetNodeList(&doc->GetNodeList());
    m_nCurrentPos = 0;
    if (m_pModel->ChildCount(0) > 0) {
        const QModelIndex root = GetRootItem();
        expand(root);
        if (doc->GetOptions().GetAutoExpandOverview())
            ExpandSubtree(root);
    }
}

// --- positions and walks

QModelIndex OutlineView::GetRootItem() const
{
    return IndexAt(0);
}

QModelIndex OutlineView::IndexAt(qsizetype pos) const
{
    return IsFiltered() ? m_pFilter->IndexAt(pos) : m_pModel->IndexAt(pos);
}

qsizetype OutlineView::GetItemPosition(const QModelIndex& index) const
{
    return IsFiltered() ? m_pFilter->PositionOf(index) : m_pModel->PositionOf(index);
}

unsigned OutlineView::CountDescendants(const QModelIndex& index) const
{
    const qsizetype pos = GetItemPosition(index);
    return pos < 0 ? 0 : unsigned(m_pModel->DescendantCount(pos));
}

QString OutlineView::GetItemPath(const QModelIndex& index) const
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

QModelIndex OutlineView::FindNextItem(const QModelIndex& index) const
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 0)
        return {};
    if (!IsFiltered())
        return m_pModel->IndexAt(pos + 1);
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

int OutlineView::ItemLevel(const QModelIndex& index) const
{
    return int(qMin<quint32>(m_pModel->Depth(GetItemPosition(index)), INT_MAX));
}

QIcon OutlineView::PictureOf(const QModelIndex& index) const
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 0)
        return {};
    const qint64 icon = index.data(OutlineModel::IconRole).toLongLong();
    // The note icons 2 to 20 have grey copies, 19 pictures further on in the strip: grey in the
    // tree, its own colours while selected.
    if (pos > 0 && icon >= 2 && icon <= 20 && index.data(OutlineModel::CutRole).toBool()) {
        QIcon marked;
        marked.addPixmap(IconStripPicture(icon + 19).pixmap(16, 16), QIcon::Normal);
        marked.addPixmap(IconStripPicture(icon).pixmap(16, 16), QIcon::Selected);
        return marked;
    }
    return IconStripPicture(icon);
}

bool OutlineView::ShowsChildren(const QModelIndex& index) const
{
    return model()->rowCount(index) > 0 && isExpanded(index);
}

void OutlineView::ExpandSubtree(const QModelIndex& index)
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 0)
        return;
    const int level = ItemLevel(index);
    // Each child with its descendants down to the last level that may be expanded.
    const int depth = kMaxExpandLevel - 1 - (level + 1);
    if (depth >= 0) {
        const QScopedValueRollback<bool> expanding(m_bExpandingSubtree, true);
        for (int i = 0, rows = model()->rowCount(index); i < rows; ++i)
            expandRecursively(model()->index(i, 0, index), depth);
    }

    // Whether a note at the limit has children that stay folded: a note there followed by a
    // deeper one.
    const qsizetype end = m_pModel->SubtreeEnd(pos);
    for (qsizetype q = pos; q + 1 < end; ++q) {
        if (m_pModel->Depth(q) >= quint32(kMaxExpandLevel) &&
            m_pModel->Depth(q + 1) > m_pModel->Depth(q)) {
            ReportExpandLimit();
            return;
        }
    }
}

void OutlineView::OnItemExpanded(const QModelIndex& index)
{
    if (m_bExpandingSubtree || ItemLevel(index) < kMaxExpandLevel)
        return;
    // Its children are laid out already, one level more than allowed, which the stack can take;
    // the next level could not be, so it is folded again at once.
    collapse(index);
    ReportExpandLimit();
}

void OutlineView::ReportExpandLimit()
{
    if (NoteDocument* doc = GetDocument())
        doc->ShowStatus(QStringLiteral("Notes more than %1 levels deep are not expanded.")
                            .arg(kMaxExpandLevel));
}

void OutlineView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The view would expand every ancestor of a note it scrolls to. Below the limit the note's
    // ancestor at the limit stands in for it.
    QModelIndex shown = index;
    int level = index.isValid() ? ItemLevel(index) : 0;
    if (level > kMaxExpandLevel) {
        for (; level > kMaxExpandLevel; --level)
            shown = shown.parent();
        ReportExpandLimit();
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

bool OutlineView::HasKeyboardFocus() const
{
    const QWidget* focus = CommandFocusWidget();
    return focus && (focus == this || focus == viewport());
}

QLineEdit* OutlineView::RenameBoxWithFocus() const
{
    auto* box = qobject_cast<QLineEdit*>(CommandFocusWidget());
    return box && isAncestorOf(box) ? box : nullptr;
}

void OutlineView::Push(QUndoCommand* command)
{
    if (NoteDocument* doc = GetDocument())
        doc->GetHistory().push(command);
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

void OutlineView::mousePressEvent(QMouseEvent* event)
{
    // Shift+click on an arrow opens or folds the whole sub-tree.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
        !m_dragging) {
        const QPoint at = event->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (IsOnArrow(index, at) && model()->hasChildren(index)) {
            if (isExpanded(index)) {
                CollapseSubtree(index);
            } else {
                if (ItemLevel(index) < kMaxExpandLevel)
                    expand(index);
                ExpandSubtree(index);
            }
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

// --- renaming in place

void OutlineView::OnEndLabelEdit(const QString& text)
{
    // A note started in place takes its title as part of the step that made it.
    if (m_hStarted.isValid()) {
        const qsizetype pos = GetItemPosition(m_hStarted);
        if (!text.isEmpty() && pos > 0)
            GiveStartedTitle(pos, text);
        return;
    }
    RenameSelected(text);
}

void OutlineView::RenameSelected(const QString& newName)
{
    NoteDocument* doc = GetDocument();
    const QModelIndex item = currentIndex();
    if (!item.isValid() || !doc)
        return;
    // The name is the title as typed, backslashes included.
    if (newName.isEmpty() || m_nCurrentPos == 0 || GetItemPosition(item) < 1)
        return;
    // An edit closed without a change (a click on the selected note, then a menu) changes nothing.
    if (newName == item.data().toString())
        return;
    SaveCurrentNote();
    Push(new NoteValueCommand(m_pModel, QStringLiteral("Rename Note"), m_nCurrentPos,
                              NoteValueCommand::Title, newName));
}

void OutlineView::MarkItem(const QModelIndex& index, bool mark)
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 1)
        return;
    if (mark)
        m_pModel->SetCutNote(pos);
    else if (m_pModel->GetCutNote() == pos)
        m_pModel->SetCutNote(0);
}

// --- folding

void OutlineView::OnExpand()
{
    if (m_hSelected.isValid())
        setExpanded(m_hSelected, !isExpanded(m_hSelected));
}

void OutlineView::OnExpandAll()
{
    const QModelIndex root = GetRootItem();
    if (!root.isValid())
        return;
    expand(root);
    ExpandSubtree(root);
}

void OutlineView::OnCollapseAll()
{
    const QModelIndex root = GetRootItem();
    if (!root.isValid())
        return;
    collapseAll();
    expand(root);
    // The selection stays in sight: its top-level note stands for it.
    qsizetype top = m_nCurrentPos;
    while (top > 0 && m_pModel->ParentOf(top) > 0)
        top = m_pModel->ParentOf(top);
    if (top != qsizetype(m_nCurrentPos))
        SelectPosition(top);
    scrollTo(currentIndex());
}

void OutlineView::CollapseSubtree(const QModelIndex& index)
{
    const qsizetype pos = GetItemPosition(index);
    if (pos < 0)
        return;
    // Top down: once a note is folded, folding the notes below it lays nothing out again.
    const qsizetype end = m_pModel->SubtreeEnd(pos);
    for (qsizetype q = pos; q < end; ++q) {
        if (m_pModel->ChildCount(q) > 0)
            collapse(IndexAt(q));
    }
}

bool OutlineView::IsOnArrow(const QModelIndex& index, const QPoint& at) const
{
    if (!index.isValid() || (!rootIsDecorated() && !index.parent().isValid()))
        return false;
    const QRect rect = visualRect(index);
    return at.y() >= rect.top() && at.y() <= rect.bottom() && at.x() < rect.left() &&
           at.x() >= rect.left() - indentation();
}

void OutlineView::CollapseRoot()
{
    const QModelIndex root = GetRootItem();
    if (root.isValid())
        collapse(root);
}

// --- the filter's rows

void OutlineView::showFiltered(bool filtered)
{
    InstallModel(filtered ? static_cast<QAbstractItemModel*>(m_pFilter) : m_pModel);
}

void OutlineView::selectQuietly(const QModelIndex& index)
{
    const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
    setCurrentIndex(index);
    m_hSelected = index;
}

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

void OutlineView::DropFilter()
{
    if (!IsFiltered())
        return;
    InstallModel(m_pModel);
    m_pFilter->SetFilterText(QString());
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

// --- notes typed in place

// Notes typed in place: Enter starts a blank note below the selected one, Shift+Enter a last
// sub-note of it, and its title is edited at once. Enter in that title goes on to the next note,
// so a list is typed without the mouse; an abandoned note leaves nothing behind.

void OutlineView::StartNote(bool sub)
{
    NoteDocument* doc = GetDocument();
    if (!doc || !m_hSelected.isValid() || state() == EditingState)
        return;
    // What is typed in the shown note is its own step, before the new note's.
    SaveCurrentNote();
    const qsizetype selectedPos = m_nCurrentPos;
    const QModelIndex selected = m_hSelected;
    const OutlineRules::Place place = OutlineRules::newNotePlace(*m_pModel, selectedPos, sub);
    const qsizetype newPos = OutlineRules::positionAt(*m_pModel, place);
    // The stored level follows the selected note's, as for the catalogue's inserts.
    auto node = std::make_unique<Note>();
    node->SetIcon(kStartedNoteIcon);
    node->SetLevel(OutlineRules::newNoteLevel(*m_pModel, selectedPos, sub));
    std::vector<std::unique_ptr<Note>> run;
    run.push_back(std::move(node));
    const qsizetype before = m_pModel->GetCount();
    // The title typed goes into this note directly: it is part of this step, and leaves and
    // returns with the note on Undo and Redo.
    auto* step = new InsertNotesCommand(
        m_pModel, sub ? QStringLiteral("New Sub-Note") : QStringLiteral("New Note"),
        place.parentPos, place.row, std::move(run), {1});
    Push(step);
    if (m_pModel->GetCount() == before)
        return;
    m_pStartedStep = step;
    m_hStartedFrom = selected;
    if (place.parentPos == selectedPos)
        expand(selected);
    // Selecting it writes the text of the note that was shown back and shows the new, empty one.
    doc->SetShownNote(m_nCurrentPos);
    setCurrentIndex(IndexAt(newPos));
    m_hStarted = currentIndex();
    scrollTo(m_hStarted);
    edit(m_hStarted);
}

void OutlineView::EndStartedTitle(QWidget* editor, const QString& title, TitleEnd how)
{
    if (title.isEmpty() && how == TitleEnd::Text)
        return;
    const QPersistentModelIndex started = m_hStarted;
    m_hStarted = QModelIndex();
    if (editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    const qsizetype pos = GetItemPosition(started);
    if (pos < 1)
        return;
    if (title.isEmpty() || how == TitleEnd::Drop) {
        DropStartedNote(started);
        return;
    }
    GiveStartedTitle(pos, title);
    switch (how) {
    case TitleEnd::Next:
        StartNote(false);
        break;
    case TitleEnd::Child:
        StartNote(true);
        break;
    case TitleEnd::Text:
        Q_EMIT TextWanted();
        break;
    default:
        break;
    }
}

void OutlineView::GiveStartedTitle(qsizetype pos, const QString& title)
{
    NoteDocument* doc = GetDocument();
    const void* step = m_pStartedStep;
    m_pStartedStep = nullptr;
    if (!doc)
        return;
    // The title joins the step that made the note, unless something came after that step or the
    // document was saved with the note untitled: then it is a change of its own.
    const QUndoStack& history = doc->GetHistory();
    const QUndoCommand* last = history.index() > 0 ? history.command(history.index() - 1) : nullptr;
    if (step && last == step && !history.isClean())
        m_pModel->SetTitle(pos, title);
    else
        Push(new NoteValueCommand(m_pModel, QStringLiteral("Rename Note"), pos,
                                  NoteValueCommand::Title, title));
}

void OutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeView::closeEditor(editor, hint);
    if (!m_hStarted.isValid())
        return;
    // Closed some other way (the focus went elsewhere): a title that was typed went in through
    // OnEndLabelEdit and stays; without one the note goes, once the editor is gone.
    const QPersistentModelIndex started = m_hStarted;
    m_hStarted = QModelIndex();
    if (started.data().toString().isEmpty())
        QMetaObject::invokeMethod(
            this, [this, started] { DropStartedNote(started); }, Qt::QueuedConnection);
    else
        m_pStartedStep = nullptr;
}

void OutlineView::DropStartedNote(const QPersistentModelIndex& started)
{
    NoteDocument* doc = GetDocument();
    const void* step = m_pStartedStep;
    m_pStartedStep = nullptr;
    if (!doc || !started.isValid() || !step)
        return;
    // Only while the note's insert is still the last step: anything done since keeps it.
    QUndoStack& history = doc->GetHistory();
    const QUndoCommand* last = history.index() > 0 ? history.command(history.index() - 1) : nullptr;
    if (last != step)
        return;
    static_cast<InsertNotesCommand*>(const_cast<QUndoCommand*>(last))->DropOnUndo();
    const QPersistentModelIndex from = m_hStartedFrom;
    m_nCurrentPos = 0;
    doc->SetShownNote(0);
    {
        const QScopedValueRollback<bool> quiet(m_bQuietSelection, true);
        history.undo();
    }
    selectRow(from.isValid() ? QModelIndex(from) : GetRootItem());
    scrollTo(currentIndex());
}
