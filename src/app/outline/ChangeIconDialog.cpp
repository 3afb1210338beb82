// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/ChangeIconDialog.h"

#include "app/Prompter.h"
#include "app/ui/Resources.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

const QList<NoteIcon>& NoteIconTable()
{
    static const QList<NoteIcon> table = {
        {u"Books", 5},
        {u"Business", 16},
        {u"Calendar, Dates", 9},
        {u"Shares", 13},
        {u"Contacts, People", 10},
        {u"Diet, Health", 15},
        {u"Entertainment", 17},
        {u"General", 2},
        {u"Ideas", 19},
        {u"Information", 20},
        {u"Music", 3},
        {u"Personal Bests", 14},
        {u"Wine, Beer", 4},
        {u"Web related", 6},
        {u"Things to do", 7},
        {u"Video", 8},
        {u"Lists", 11},
        {u"Travel", 12},
        {u"Sport", 18},
    };
    return table;
}

const QList<NoteIcon>& OfferedNoteIcons()
{
    static const QList<NoteIcon> offered = [] {
        QList<NoteIcon> list{{u"Plain note", kPlainNoteImage}};
        list.append(NoteIconTable());
        return list;
    }();
    return offered;
}

ChangeIconDialog::ChangeIconDialog(int image, QWidget* parent) : Dialog(parent), m_nImage(image)
{
    setWindowTitle(QStringLiteral("Change Note Icon"));

    auto* prompt = new QLabel(QStringLiteral("Select the new icon from below:"), Body());
    m_list = new QListWidget(Body());
    m_list->setObjectName(QStringLiteral("iconList"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(16, 16));
    prompt->setBuddy(m_list);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(prompt);
    layout->addWidget(m_list, 1);

    // A tap only selects; a double click chooses at once, as desktop lists do.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ChangeIconDialog::OnIconDoubleClicked);

    AddCancelButton();
    SetDialogSize(158, 125);
}

void ChangeIconDialog::OnInitDialog()
{
    // Table order, unsorted: the row number is the list index.
    for (const NoteIcon& icon : OfferedNoteIcons()) {
        auto* item = new QListWidgetItem(IconStripPicture(icon.image),
                                         QString::fromUtf16(icon.title), m_list);
        item->setData(Qt::UserRole, icon.image);
        // The note's own picture is the one chosen until the user picks another, so OK without
        // looking changes nothing.
        if (icon.image == m_nImage)
            m_list->setCurrentItem(item);
    }
    Dialog::OnInitDialog();
    // Scrolled to once the list has its size.
    QTimer::singleShot(0, m_list, [list = m_list] {
        if (QListWidgetItem* own = list->currentItem())
            list->scrollToItem(own);
    });
    m_list->setFocus();
}

void ChangeIconDialog::OnOK()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty())
        m_nImage = selected.first()->data(Qt::UserRole).toInt();
    Dialog::OnOK();
}

void ChangeIconDialog::OnIconDoubleClicked(QListWidgetItem*)
{
    accept();
}

bool RunChangeIconDialog(int& image, QWidget* parent)
{
    ChangeIconDialog dialog(image, parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    image = dialog.GetImage();
    return true;
}
