// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/ChangeIconDialog.h"

#include "app/ui/DialogButtons.h"
#include "app/ui/Resources.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

// Supplies the pictures a note can be given and the dialog that picks one of them. The table feeds
// the offered list, which fills the dialog's rows, and each row carries its icon strip index as
// item data. m_image starts as the note's own index and changes only in accept(), from the
// selected row; runChangeIconDialog() then hands it back to the caller.
const QList<NoteIcon>& noteIconTable()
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

const QList<NoteIcon>& offeredNoteIcons()
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. It holds 20 entries: the plain note and the table's 19.
    static const QList<NoteIcon> offered = [] {
        QList<NoteIcon> list{{u"Plain note", kPlainNoteImage}};
        list.append(noteIconTable());
        return list;
    }();
    return offered;
}

ChangeIconDialog::ChangeIconDialog(int image, QWidget* parent) : QDialog(parent), m_image(image)
{
    setWindowTitle(QStringLiteral("Change Note Icon"));

    auto* prompt = new QLabel(QStringLiteral("Select the new icon from below:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("iconList"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(16, 16));
    prompt->setBuddy(m_list);

    // Table order, unsorted: the row number is the list index.
    for (const NoteIcon& icon : offeredNoteIcons()) {
        auto* item = new QListWidgetItem(iconStripPicture(icon.image),
                                         QString::fromUtf16(icon.title), m_list);
        // Row and strip index differ, so the index travels with the item: "Books" is in row 1 but
        // has index 5.
        item->setData(Qt::UserRole, icon.image);
        // The note's own picture is the one chosen until the user picks another, so OK without
        // looking changes nothing.
        if (icon.image == m_image)
            m_list->setCurrentItem(item);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_list, 1);
    layout->addWidget(addDialogButtons(this, true));

    // A tap only selects; a double click chooses at once, as desktop lists do.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ChangeIconDialog::accept);
    m_list->setFocus();
}

void ChangeIconDialog::showEvent(QShowEvent* event)
{
    // The zero timer fires after control returns to the event loop. With the list as its context
    // object, the call is dropped if the list is destroyed first.
    QDialog::showEvent(event);
    // Scrolled to once the list has its size.
    QTimer::singleShot(0, m_list, [list = m_list] {
        if (QListWidgetItem* own = list->currentItem())
            list->scrollToItem(own);
    });
}

void ChangeIconDialog::accept()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Reads the selection because a list's current row need not be selected. For a picture that is
    // not offered, say index 25, no row is selected at the start, and OK leaves m_image at 25.
    if (!selected.isEmpty())
        m_image = selected.first()->data(Qt::UserRole).toInt();
    QDialog::accept();
}

bool runChangeIconDialog(int& image, QWidget* parent)
{
    ChangeIconDialog dialog(image, parent);
    // After a cancel the caller's index is untouched, whatever row was selected.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    image = dialog.image();
    return true;
}
