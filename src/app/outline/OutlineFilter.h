// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/outline/OutlineCommands.h"
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <vector>

class ActionRegistry;
class Note;
class OutlineView;
class QAction;

// The outline's filter: the notes that hold a string, with their ancestors, shown through the
// pane's OutlineFilterModel in place of the whole outline, and the way back to it; and Go to
// Note. Escape in the pane leaves the filter.
class OutlineFilter : public OutlineCommands
{
    Q_OBJECT

public:
    explicit OutlineFilter(OutlineView* view, QObject* parent = nullptr);

    void connectActions(const ActionRegistry& actions);
    void updateActions();

    // Shows only the notes whose title or text holds `text` (without case) with their ancestors,
    // all expanded; an empty string is clear(). The note shown stays selected when the filter
    // shows it; otherwise the root is selected.
    void setText(const QString& text);
    QString text() const;
    bool isFiltered() const;
    // Selects the first note that holds the string and gives the pane the focus; false when no
    // note does.
    bool selectFirstMatch();
    // The whole outline again, as it was expanded before, with the note selected in the filter
    // (or, when none was, the note selected before it) selected and shown.
    void clear();
    // Selects the note at `pos` and scrolls to it, leaving the filter first when it hides it.
    void goToNote(qsizetype pos);
    // Asks for a note by its title (Go to Note) and goes to it.
    void showGoToNote();

Q_SIGNALS:
    // The filter string changed (empty: the filter is off).
    void filterChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Kept while filtered: the note selected before and the notes expanded then.
    QPersistentModelIndex m_beforeFilter;
    std::vector<const Note*> m_expandedBeforeFilter;
    QAction* m_goToNote = nullptr;
};
