// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/ItemCatalogueDialog.h"

#include "app/dialogs/ItemNameDialog.h"
#include "app/ui/DialogButtons.h"
#include "app/ui/Resources.h"
#include "core/document/RegistryValues.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct PredefinedItem
{
    const char* name;
    int image;
};

// Shown in this order, which is not quite alphabetical; the user's items are sorted in among
// them.
constexpr PredefinedItem kPredefined[] = {
    {"Books To Read", 5},
    {"Business Notes", 16},
    {"Business Contacts", 10},
    {"Business Trip details", 12},
    {"Classical Music", 3},
    {"Concerts", 17},
    {"Country Music", 3},
    {"Favorite Books", 5},
    {"Favorite Videos", 8},
    {"Favorite Wines", 4},
    {"Films at Cinema", 17},
    {"Food to buy", 11},
    {"Friends", 10},
    {"Groceries to buy", 11},
    {"Health", 15},
    {"Holiday details", 12},
    {"Ideas to remember", 19},
    {"Information", 20},
    {"Jobs", 16},
    {"Meeting details", 9},
    {"Personal bests", 14},
    {"Recommended web sites", 6},
    {"Rock Music", 3},
    {"Share Portfolio", 13},
    {"Sport", 18},
    {"Things to buy", 11},
    {"Things to do", 7},
    {"Web sites to visit", 6},
};

const QLatin1Char kSeparator(',');

QString predefinedText()
{
    return QStringLiteral("Pre-defined");
}

QString userDefinedText()
{
    return QStringLiteral("User-defined");
}

void appendStoredName(const QString& name)
{
    QString stored = Registry::UserCategories.value();
    if (!stored.isEmpty())
        stored += kSeparator;
    stored += name;
    Registry::UserCategories.setValue(stored);
}

// Removes the first entry equal to `name` with one separator beside it; nothing is written when
// there is no such entry.
void removeStoredName(const QString& name)
{
    QStringList entries = Registry::UserCategories.value().split(kSeparator);
    const qsizetype index = entries.indexOf(name);
    if (index < 0)
        return;
    entries.removeAt(index);
    Registry::UserCategories.setValue(entries.join(kSeparator));
}

} // namespace

ItemCatalogueDialog::ItemCatalogueDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert Note"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("itemList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setSectionsMovable(false);
    m_list->setColumnWidth(0, kNameWidth);
    m_list->setColumnWidth(1, kTypeWidth);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(16, 16));

    m_insert = new QPushButton(QStringLiteral("Insert"), this);
    m_insert->setObjectName(QStringLiteral("insertButton"));
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_blank = new QPushButton(QStringLiteral("Blank"), this);
    m_blank->setObjectName(QStringLiteral("blankButton"));

    auto* buttons = new QGridLayout;
    buttons->addWidget(m_add, 0, 0);
    buttons->addWidget(m_delete, 1, 0);
    buttons->addWidget(m_insert, 0, 2);
    buttons->addWidget(m_blank, 1, 2);
    buttons->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    QDialogButtonBox* dialogButtons = addDialogButtons(this, true);
    layout->addWidget(dialogButtons);
    m_cancel = cancelButton(dialogButtons);

    connect(m_insert, &QPushButton::clicked, this, &ItemCatalogueDialog::accept);
    connect(m_blank, &QPushButton::clicked, this, &ItemCatalogueDialog::onBlank);
    connect(m_add, &QPushButton::clicked, this, &ItemCatalogueDialog::onAdd);
    connect(m_delete, &QPushButton::clicked, this, &ItemCatalogueDialog::onDelete);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &ItemCatalogueDialog::onSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            &ItemCatalogueDialog::onItemDoubleClicked);

    {
        const QSignalBlocker quiet(m_list);
        int row = 0;
        for (const PredefinedItem& item : kPredefined)
            insertRow(row++, QLatin1String(item.name), item.image, false);
        // The settings are read afresh for each catalogue: Add and Delete store at once, even
        // when the dialog is then cancelled.
        const QStringList names =
            Registry::UserCategories.value().split(kSeparator, Qt::SkipEmptyParts);
        for (const QString& name : names)
            insertRow(sortedPosition(name), name, kUserImage, true);
        highlight(0);
    }
    fitColumns();
    updateCurrentRow();
    m_list->setFocus();
}

void ItemCatalogueDialog::setInsertEnabled(bool enable)
{
    m_insertEnabled = enable;
    m_insert->setEnabled(enable);
    m_blank->setEnabled(enable);
    m_cancel->setEnabled(enable);
}

void ItemCatalogueDialog::accept()
{
    m_chosenImage = rowImage(m_current);
    QDialog::accept();
}

void ItemCatalogueDialog::onBlank()
{
    m_chosenName = QStringLiteral("Blank");
    accept();
}

void ItemCatalogueDialog::onAdd()
{
    ItemNameDialog nameDialog(this);
    const int result = nameDialog.exec();
    activateWindow();
    const QString name = nameDialog.itemName();
    if (result != QDialog::Accepted || name.isEmpty())
        return;

    // Only the user's own names count as taken, and with case: "books" may stand beside "Books",
    // and a name may repeat a built-in one.
    const QStringList stored = Registry::UserCategories.value().split(kSeparator);
    if (stored.contains(name)) {
        Prompter::instance().showMessage(
            QStringLiteral("Category '%1' already defined!").arg(name));
        return;
    }

    const int row = sortedPosition(name);
    QTreeWidgetItem* item;
    {
        const QSignalBlocker quiet(m_list);
        item = insertRow(row, name, kUserImage, true);
        highlight(row);
    }
    fitColumns();
    updateCurrentRow();
    appendStoredName(name);
    m_list->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void ItemCatalogueDialog::onDelete()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_list->indexOfTopLevelItem(selected.first());
    // The button is disabled on built-in rows; they have nothing stored to remove either.
    if (!isUserDefined(row))
        return;

    removeStoredName(selected.first()->text(0));
    {
        const QSignalBlocker quiet(m_list);
        delete selected.first();
        highlight(row > 0 ? row - 1 : 0);
    }
    updateCurrentRow();
    // The Delete button may just have been disabled, which would hand the focus on to Blank;
    // Return then would insert a blank note instead of the highlighted row.
    m_list->setFocus();
}

void ItemCatalogueDialog::onSelectionChanged()
{
    if (m_list->selectedItems().isEmpty()) {
        // A Ctrl+click can clear the selection; the current row stays the one Insert takes, so it
        // stays highlighted.
        const QSignalBlocker quiet(m_list);
        highlight(m_current);
        return;
    }
    updateCurrentRow();
}

void ItemCatalogueDialog::onItemDoubleClicked(QTreeWidgetItem*)
{
    // The first click of the two has made the row current.
    if (m_insertEnabled)
        accept();
}

void ItemCatalogueDialog::fitColumns()
{
    // Each column as wide as its widest entry, never narrower than at the start, and the list as
    // wide as both with its scroll bar, so every name shows whole. A name of the user's too long
    // for the screen is the exception: the list then scrolls sideways.
    for (int column = 0; column < 2; ++column) {
        const int least = column == 0 ? kNameWidth : kTypeWidth;
        m_list->resizeColumnToContents(column);
        m_list->setColumnWidth(column, qMax(least, m_list->columnWidth(column)));
    }
    const int wanted = m_list->columnWidth(0) + m_list->columnWidth(1) + 2 * m_list->frameWidth() +
                       m_list->verticalScrollBar()->sizeHint().width();
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().width() * 2 / 3 : wanted;
    m_list->setMinimumWidth(qMin(wanted, most));
}

QTreeWidgetItem* ItemCatalogueDialog::insertRow(int row, const QString& name, int image,
                                                bool bUserDefined)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, name);
    item->setIcon(0, iconStripPicture(image));
    item->setData(0, Qt::UserRole, image);
    item->setText(1, bUserDefined ? userDefinedText() : predefinedText());
    m_list->insertTopLevelItem(row, item);
    return item;
}

// Before the first row whose name, in lower case, is greater; equal names go after. The walk
// stops at the first greater row even where the rows above are not in order.
int ItemCatalogueDialog::sortedPosition(const QString& name) const
{
    const QString key = name.toLower();
    const int count = m_list->topLevelItemCount();
    for (int row = 0; row < count; ++row) {
        if (m_list->topLevelItem(row)->text(0).toLower().compare(key) > 0)
            return row;
    }
    return count;
}

void ItemCatalogueDialog::highlight(int row)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        m_list->setCurrentItem(item);
}

void ItemCatalogueDialog::updateCurrentRow()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    m_current = m_list->indexOfTopLevelItem(selected.first());
    m_chosenName = selected.first()->text(0);
    m_delete->setEnabled(isUserDefined(m_current));
}

bool ItemCatalogueDialog::isUserDefined(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item && item->text(1) == userDefinedText();
}

int ItemCatalogueDialog::rowImage(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

bool runItemCatalogueDialog(CatalogueRequest& request, QWidget* parent)
{
    ItemCatalogueDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    dialog.setInsertEnabled(request.insertEnabled);
    if (dialog.exec() != QDialog::Accepted || !request.insertEnabled)
        return false;
    request.chosenName = dialog.chosenName();
    request.chosenImage = dialog.chosenImage();
    return true;
}
