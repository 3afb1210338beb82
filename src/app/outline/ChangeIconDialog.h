// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>

class QListWidget;

// One of the note icons the user can choose: its title and its index in the icon strip.
struct NoteIcon
{
    const char16_t* title;
    int image;
};

// The picture a note has until the user gives it another (an imported note, a blank one): the
// notepad the root item shows too.
constexpr int kPlainNoteImage = 0;

// The 19 note icons in the order the user sees them; every strip index from 2 to 20 once.
const QList<NoteIcon>& noteIconTable();
// Every picture a note can be given, as the dialog lists them: the plain note's, then the table.
const QList<NoteIcon>& offeredNoteIcons();

// "Change Note Icon": lists the pictures a note can have, the note's own selected; after Accepted
// image() is the chosen picture's strip index. With no row selected (a foreign file's picture
// the list does not hold) OK keeps the note's own.
class ChangeIconDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangeIconDialog(int image, QWidget* parent = nullptr);

    int image() const { return m_image; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_image = 0;
    QListWidget* m_list;
};

// Runs the dialog on a note whose picture is `image`; after true `image` is the chosen one.
bool runChangeIconDialog(int& image, QWidget* parent);
