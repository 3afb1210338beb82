#include "outline/CTallyView.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "document/RegistryValues.h"
#include "framework/ui/Resources.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>

#include <vector>

CTallyView* g_pTallyView = nullptr;
bool g_bDragging = false;

namespace {

// A file path's last part: the document's name as the root item shows it.
QString FileNamePart(const QString& path)
{
    const qsizetype cut =
        qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    return path.mid(cut + 1);
}

} // namespace

// Without recursing, so an outline nested thousands of levels deep cannot exhaust the stack. An
// item's destructor deletes its children recursively, and taking the children away visits every
// item below them; so the items are taken apart from the last in outline order back to the first:
// each then has only childless children to let go of, and the whole costs one visit an item.
void CTallyView::DeleteItemTree(QTreeWidgetItem* top)
{
    std::vector<QTreeWidgetItem*> order;
    std::vector<QTreeWidgetItem*> pending{top};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        order.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back(item->child(i));
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        qDeleteAll((*it)->takeChildren());
    delete top;
}

CTallyView::CTallyView(QWidget* parent) : QTreeWidget(parent)
{
    g_pTallyView = this;
    setObjectName(QStringLiteral("outline"));
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // The lines setting is read when the pane is made: a change shows at the next start.
    m_bShowLines = Registry::ShowLinesInTree.Get() != 0;
    setRootIsDecorated(m_bShowLines);

    // Labels are edited in place the way a desktop tree does it: a click on the selected item, or
    // F2 and the Rename command. The edit goes through RenameSelected, never straight into the item.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CLabelEditDelegate(this));

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelChanged(current); });
    connect(this, &QTreeView::expanded, this, &CTallyView::OnItemExpanded);
    const QAbstractItemModel* tree = model();
    const auto changing = [this] { OnStructureChanging(); };
    const auto changed = [this] { OnStructureChanged(); };
    connect(tree, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(tree, &QAbstractItemModel::rowsInserted, this, changed);
    connect(tree, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(tree, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(tree, &QAbstractItemModel::rowsAboutToBeMoved, this, changing);
    connect(tree, &QAbstractItemModel::rowsMoved, this, changed);
    connect(tree, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(tree, &QAbstractItemModel::layoutChanged, this, changed);
    connect(tree, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(tree, &QAbstractItemModel::modelReset, this, changed);

    OnCommand(ID::FILE_NEW, [this] {
        CTallysmithDoc* doc = GetDocument();
        if (doc && doc->PromptNewDocument())
            doc->OnFileNew();
    });
    OnCommand(ID::TOOLS_OPTIONS, [this] {
        if (CTallysmithDoc* doc = GetDocument())
            doc->GetOptions().Edit();
    });
    RegisterEditingCommands();
    RegisterMovingCommands();
    RegisterExportCommands();
}

CTallyView::~CTallyView()
{
    if (QTreeWidgetItem* root = takeTopLevelItem(0))
        DeleteItemTree(root);
    if (g_pTallyView == this)
        g_pTallyView = nullptr;
    // The tree's model goes with the widget's children, after this part of the object is gone,
    // and signals its reset on the way.
    disconnect(model(), nullptr, this, nullptr);
}

CTallysmithDoc* CTallyView::GetDocument() const
{
    return static_cast<CTallysmithDoc*>(CView::GetDocument());
}

void CTallyView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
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
    QTreeWidget::drawBranches(painter, rect, index);
}

QString CTallyView::ToolTipAt(const QPoint& pos) const
{
    const QTreeWidgetItem* item = itemAt(pos);
    if (!item)
        return {};
    const QString title = item->text(0);
    const QRect rect = visualItemRect(item);
    const int spacing = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) * 2 + 4;
    const int right =
        rect.left() + iconSize().width() + spacing + fontMetrics().horizontalAdvance(title);
    return right > qMin(rect.right(), viewport()->width()) ? title : QString();
}

bool CTallyView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualItemRect(itemAt(help->pos())));
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

// --- framework

void CTallyView::OnInitialUpdate()
{
    const bool first = m_bFirstUpdate;
    if (!first)
        QApplication::setOverrideCursor(Qt::WaitCursor);

    CTallysmithDoc* doc = GetDocument();
    if (doc) {
        // Nothing that happens to the old items may write text into the new document.
        m_nCurrentPos = 0;
        doc->SetShownNote(0);
        {
            const QSignalBlocker blocker(this);
            if (!first)
                CollapseRoot();
            m_hRoot = nullptr;
            m_hSelected = nullptr;
            if (QTreeWidgetItem* old = takeTopLevelItem(0))
                DeleteItemTree(old);
            clear();
            if (doc->IsDocumentOpen())
                RebuildTree();
        }

        doc->SetSwitching(false);
        g_bDragging = false;
        m_nCurrentPos = 0;
        m_hClipSource = nullptr;
        m_nUndoState = 0;
        m_hDeletedParent = nullptr;
        m_hUndoAnchor = nullptr;
        m_hFirstPasted = nullptr;
        m_hDragItem = nullptr;
        m_hDropTarget = nullptr;
        m_hPressed = nullptr;
        m_nClipMode = 0;
        m_bUndoRemovesRestored = false;
        doc->SetShownNote(0);

        QTreeWidgetItem* select = m_hRoot;
        if (m_hRoot && m_hRoot->childCount() > 0)
            select = m_hRoot->child(0);
        {
            const QSignalBlocker blocker(this);
            setCurrentItem(select);
        }
        if (select)
            OnSelChanged(select);
    }

    if (first) {
        m_bFirstUpdate = false;
        if (doc)
            doc->SetFirstDisplayDone();
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void CTallyView::OnDocumentPathChanged()
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc)
        return;
    m_strRootPath = doc->GetDocPath();
    if (m_hRoot)
        m_hRoot->setText(0, FileNamePart(m_strRootPath));
    SaveCurrentNote();
}

void CTallyView::OnSelChanged(QTreeWidgetItem* current)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc || doc->IsSwitching())
        return;
    doc->SetShownNote(m_nCurrentPos);
    m_hSelected = current;
    m_nCurrentPos = current && current == m_hKnownItem ? m_nKnownPos : GetItemPosition(current);
    UpdateNoteView(m_nCurrentPos + 1);
}

void CTallyView::SelectAt(QTreeWidgetItem* item, unsigned pos)
{
    m_hKnownItem = item;
    m_nKnownPos = pos;
    if (currentItem() == item)
        OnSelChanged(item);
    else
        setCurrentItem(item);
    m_hKnownItem = nullptr;
}

void CTallyView::SelectPosition(qsizetype pos)
{
    if (!m_hRoot || pos < 0)
        return;
    QTreeWidgetItem* item = m_hRoot;
    for (qsizetype i = 0; i < pos && item; ++i)
        item = FindNextItem(item);
    if (item)
        SelectAt(item, unsigned(pos));
}

void CTallyView::UpdateNoteView(qintptr hint)
{
    if (CTallysmithDoc* doc = GetDocument())
        doc->UpdateAllViews(this, hint);
}

void CTallyView::SaveCurrentNote()
{
    CTallysmithDoc* doc = GetDocument();
    if (m_nCurrentPos == 0 || !doc)
        return;
    doc->SetShownNote(m_nCurrentPos);
    doc->UpdateAllViews(this, m_nCurrentPos + 1);
}

// --- building

void CTallyView::RebuildTree()
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc)
        return;
    m_strRootPath = doc->GetDocPath();
    // The items are made before the root joins the tree, so a large outline is not laid out
    // once per item.
    auto* root = new COutlineItem(QStringList{FileNamePart(m_strRootPath)});
    root->setIcon(0, IconStripPicture(0));
    m_hRoot = root;
    m_nCurrentPos = 0;
    m_nDeepestBound = 0;
    if (!doc->GetNodeList().IsEmpty())
        BuildItems(doc->GetNodeList(), root, root, false);
    addTopLevelItem(root);
    if (root->childCount() > 0) {
        root->setExpanded(true);
        if (doc->GetOptions().GetAutoExpandOverview())
            ExpandSubtree(root);
    }
}

QTreeWidgetItem* CTallyView::InsertTreeItem(const QString& label, int image,
                                            QTreeWidgetItem* parent, QTreeWidgetItem* insertAfter)
{
    auto* item = new COutlineItem(QStringList{label});
    item->setIcon(0, IconStripPicture(image));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (!parent) {
        addTopLevelItem(item);
        return item;
    }
    if (!insertAfter) {
        parent->insertChild(0, item);
        return item;
    }
    // Right after `insertAfter` when that is one of the parent's children, otherwise last. Most
    // often it is the last child (every build appends), which must not cost a search through a
    // long list of siblings.
    const int count = parent->childCount();
    const bool afterLast = count > 0 && parent->child(count - 1) == insertAfter;
    const int after = (!afterLast && insertAfter && insertAfter->parent() == parent)
                          ? parent->indexOfChild(insertAfter)
                          : -1;
    if (after >= 0)
        parent->insertChild(after + 1, item);
    else
        parent->addChild(item);
    return item;
}

QTreeWidgetItem* CTallyView::InsertFirstChild(const QString& label, int image,
                                              QTreeWidgetItem* parent)
{
    auto* item = new COutlineItem(QStringList{label});
    item->setIcon(0, IconStripPicture(image));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    parent->insertChild(0, item);
    return item;
}

void CTallyView::BuildItems(const NodeList& list, QTreeWidgetItem* parent,
                            QTreeWidgetItem* insertAfter, bool withDocument, unsigned firstPos)
{
    CTallysmithDoc* doc = GetDocument();
    // The parent each level returns to. Levels come from files and may be anything, so the
    // table only holds the levels actually met; a level never written means `parent`. Each
    // parent's depth in the tree comes along, so no item has to count its way up to the root,
    // which in a deep outline costs as much as the outline is deep, for every item.
    struct Parent
    {
        QTreeWidgetItem* item;
        quint32 depth;
    };
    QHash<quint64, Parent> parents;
    const quint32 parentDepth = withDocument ? quint32(ItemLevel(parent)) : 0;
    QTreeWidgetItem* currentParent = parent;
    quint32 currentDepth = parentDepth;
    QTreeWidgetItem* previous = insertAfter;
    quint32 previousDepth = parentDepth + 1;
    quint64 previousLevel = (withDocument && !list.IsEmpty()) ? list.GetAt(1)->GetLevel() : 0;
    // With the document, the new notes are one run in outline order: they join the node list in
    // one step once their items exist, each with the level of its new place.
    std::vector<std::unique_ptr<CTreeNode>> run;
    QTreeWidgetItem* lastAtTop = insertAfter;

    bool first = true;
    for (const CTreeNode& node : list) {
        const quint64 level = node.GetLevel();
        if (level > previousLevel) {
            parents.insert(level, {currentParent, currentDepth});
            currentParent = previous;
            currentDepth = previousDepth;
        } else if (level < previousLevel) {
            const Parent back = parents.value(level + 1, {parent, parentDepth});
            currentParent = back.item;
            currentDepth = back.depth;
        }
        // Below `parent` each note follows the last one the run put there (the first follows
        // `insertAfter`); below the run's own items every note goes last.
        QTreeWidgetItem* after = currentParent == parent ? lastAtTop : previous;
        QTreeWidgetItem* item =
            InsertTreeItem(node.GetTitle(), static_cast<int>(qMin<quint32>(node.GetIcon(), 0x7FFF)),
                           currentParent, after);
        if (currentParent == parent)
            lastAtTop = item;
        if (withDocument && doc) {
            if (first && firstPos == 0)
                firstPos = GetItemPosition(item);
            auto copy = std::make_unique<CTreeNode>();
            copy->CopyFrom(node);
            copy->SetLevel(currentDepth + 1);
            run.push_back(std::move(copy));
        }
        if (first)
            m_hFirstPasted = item;
        first = false;
        previous = item;
        previousDepth = currentDepth + 1;
        m_nDeepestBound = qMax(m_nDeepestBound, int(previousDepth));
        previousLevel = level;
    }
    if (withDocument && doc && !run.empty())
        doc->InsertRun(firstPos, std::move(run));
}

// --- positions and walks

void CTallyView::OnStructureChanging()
{
    ++m_nStructureChanges;
    m_bNumbered = false;
}

void CTallyView::OnStructureChanged()
{
    m_nStructureChanges = qMax(0, m_nStructureChanges - 1);
    m_bNumbered = false;
}

void CTallyView::NumberItems() const
{
    // A numbering an item may still carry from long ago must never come round again.
    if (++m_nNumbering == 0)
        ++m_nNumbering;
    quint32 count = 0;
    std::vector<std::pair<QTreeWidgetItem*, int>> stack{{m_hRoot, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->childCount()) {
            stack.pop_back();
            continue;
        }
        QTreeWidgetItem* child = node->child(next++);
        ++count;
        if (child->type() == COutlineItem::kType) {
            auto* item = static_cast<COutlineItem*>(child);
            item->m_nNumbering = m_nNumbering;
            item->m_nPosition = count;
        }
        if (child->childCount() > 0)
            stack.emplace_back(child, 0);
    }
    m_bNumbered = true;
}

unsigned CTallyView::GetItemPosition(const QTreeWidgetItem* item) const
{
    if (!m_hRoot || item == m_hRoot)
        return 0;
    if (item && item->type() == COutlineItem::kType && m_nStructureChanges == 0) {
        if (!m_bNumbered)
            NumberItems();
        const auto* known = static_cast<const COutlineItem*>(item);
        if (known->m_nNumbering == m_nNumbering)
            return known->m_nPosition;
        // Not numbered now: not in the tree. The walk below says so.
    }
    // Pre-order walk below the root; an item that is not there yields the count of all items.
    unsigned count = 0;
    std::vector<std::pair<const QTreeWidgetItem*, int>> stack{{m_hRoot, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next >= node->childCount()) {
            stack.pop_back();
            continue;
        }
        const QTreeWidgetItem* child = node->child(next++);
        ++count;
        if (child == item)
            return count;
        if (child->childCount() > 0)
            stack.emplace_back(child, 0);
    }
    return count;
}

unsigned CTallyView::CountDescendants(const QTreeWidgetItem* item) const
{
    if (!item)
        return 0;
    unsigned count = 0;
    std::vector<const QTreeWidgetItem*> pending{item};
    while (!pending.empty()) {
        const QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->childCount(); ++i) {
            ++count;
            pending.push_back(node->child(i));
        }
    }
    return count;
}

QString CTallyView::GetItemPath(const QTreeWidgetItem* item) const
{
    if (!item)
        return {};
    QStringList labels;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        labels.prepend(up->text(0));
    QString path;
    for (const QString& label : std::as_const(labels)) {
        path += label;
        if (!path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('\\');
    }
    return path + item->text(0);
}

QTreeWidgetItem* CTallyView::FindNextItem(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    // Siblings are found through the model, which remembers each item's row, so walking a long
    // list of siblings does not search it from the start at every step.
    for (QTreeWidgetItem* up = item; up && up != m_hRoot && up->parent(); up = up->parent()) {
        const QModelIndex index = indexFromItem(up);
        if (QTreeWidgetItem* next = itemFromIndex(index.sibling(index.row() + 1, 0)))
            return next;
    }
    return nullptr;
}

int CTallyView::ItemLevel(const QTreeWidgetItem* item)
{
    int level = 0;
    for (const QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
        ++level;
    return level;
}

void CTallyView::ExpandSubtree(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const int level = ItemLevel(item);
    // Each child with its descendants down to the last level that may be expanded.
    const int depth = kMaxExpandLevel - 1 - (level + 1);
    if (depth >= 0) {
        const QScopedValueRollback<bool> expanding(m_bExpandingSubtree, true);
        // Rows asked of the model directly: looking each child up by its item searches the list.
        const QModelIndex parent = indexFromItem(item);
        for (int i = 0; i < item->childCount(); ++i)
            expandRecursively(model()->index(i, 0, parent), depth);
    }

    // Whether a note at the limit has children that stay folded; nothing deeper is looked at.
    if (m_nDeepestBound <= kMaxExpandLevel)
        return;
    std::vector<std::pair<const QTreeWidgetItem*, int>> pending{{item, level}};
    while (!pending.empty()) {
        const auto [node, nodeLevel] = pending.back();
        pending.pop_back();
        if (node->childCount() == 0)
            continue;
        if (nodeLevel >= kMaxExpandLevel) {
            ReportExpandLimit();
            return;
        }
        for (int i = 0; i < node->childCount(); ++i)
            pending.emplace_back(node->child(i), nodeLevel + 1);
    }
}

void CTallyView::OnItemExpanded(const QModelIndex& index)
{
    if (m_bExpandingSubtree || ItemLevel(itemFromIndex(index)) < kMaxExpandLevel)
        return;
    // Its children are laid out already, one level more than allowed, which the stack can take;
    // the next level could not be, so it is folded again at once.
    collapse(index);
    ReportExpandLimit();
}

void CTallyView::ReportExpandLimit()
{
    CTallysmithDoc* doc = GetDocument();
    if (doc && doc->m_showStatus)
        doc->m_showStatus(QStringLiteral("Notes more than %1 levels deep are not expanded.")
                              .arg(kMaxExpandLevel));
}

void CTallyView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The view would expand every ancestor of a note it scrolls to. Below the limit the note's
    // ancestor at the limit stands in for it.
    QModelIndex shown = index;
    int level = index.isValid() ? ItemLevel(itemFromIndex(index)) : 0;
    if (level > kMaxExpandLevel) {
        for (; level > kMaxExpandLevel; --level)
            shown = shown.parent();
        ReportExpandLimit();
    }
    QTreeWidget::scrollTo(shown, hint);
}

void CTallyView::keyPressEvent(QKeyEvent* event)
{
    // The view's own '*' expands the current item's whole sub-tree, however deep it goes.
    if (event->key() == Qt::Key_Asterisk) {
        if (QTreeWidgetItem* item = currentItem()) {
            if (ItemLevel(item) < kMaxExpandLevel)
                item->setExpanded(true);
            ExpandSubtree(item);
        }
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTallyView::CollapseRoot()
{
    if (m_hRoot)
        m_hRoot->setExpanded(false);
}
