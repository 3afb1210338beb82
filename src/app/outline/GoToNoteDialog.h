// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <vector>

class OutlineModel;
class QLineEdit;
class QListView;
class NoteTitleList;

// Go to Note: a small list of the notes' titles that narrows as one types, for outlines too long
// to scroll through. Titles that begin with what is typed come first, then those that hold it,
// then those whose words begin with its letters in turn ("sl" finds "Shopping list"), each group
// in outline order. Each title has its note's parents beside it, muted ("Projects › 2026"), so
// equal titles can be told apart. Enter or a double click chooses the note.
class GoToNoteDialog : public QDialog
{
    Q_OBJECT

public:
    GoToNoteDialog(const OutlineModel* outline, QWidget* parent = nullptr);

    // The list's role for a row's parents, as noteParentsText gives them.
    static constexpr int ParentsRole = Qt::UserRole + 1;

    // The outline positions of the notes `typed` finds, in the order the list shows them.
    // Only the notes at positions [from, end) are looked at (end -1: to the last).
    static std::vector<qsizetype> matches(const OutlineModel& outline, const QString& typed,
                                          qsizetype from = 1, qsizetype end = -1);
    // Lists only the notes at positions [from, end): the branch the outline is focused on.
    void keepTo(qsizetype from, qsizetype end);

    // The note chosen (its outline position), or -1.
    qsizetype chosenPosition() const { return m_chosen; }

    QLineEdit* field() const { return m_field; }
    QListView* list() const { return m_list; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void narrow(const QString& typed);

    const OutlineModel* m_outline;
    QLineEdit* m_field;
    QListView* m_list;
    NoteTitleList* m_titles;
    qsizetype m_chosen = -1;
    qsizetype m_from = 1;
    qsizetype m_end = -1;
};
