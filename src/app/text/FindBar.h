// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/SearchPattern.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class NoteDocument;
class NoteTextView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The find bar under the text pane: the string to look for (the recent ones in its drop-down),
// Previous and Next, the search options, the scope (all notes or the shown one), how many matches
// there are and which one is selected, and in replace mode a second row with the replacement,
// Replace and Replace All. It stays open while the user goes from match to match; Escape in it
// closes it. The searching itself is the text pane's: the bar hands it the string and options.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    // Beyond this many notes the matches are counted in slices between events, so that typing in
    // the field never waits for the count.
    static constexpr qsizetype kCountInBackgroundFrom = 10000;

    FindBar(NoteTextView* view, QWidget* parent = nullptr);
    ~FindBar() override;

    // Shows the bar (with its replace row in replace mode) with the focus in the field, which
    // takes the text selected in the pane when there is some on one line.
    void open(bool replaceMode);
    // Hides the bar and its highlights; the focus goes back where it was when the bar opened (the
    // outline or the note's text, whose Undo then takes back what the bar replaced).
    void close();
    bool isReplaceMode() const { return m_replaceMode; }

    // What Enter and Shift+Enter do in the field; the buttons do the same.
    void findNext();
    void findPrevious();
    void replace();
    void replaceAll();

    // "3 of 17", "17 matches", "No matches", or nothing while the count is not known yet.
    QString countText() const;
    // Whether the count is still being made, for tests waiting on it.
    bool isCounting() const { return m_counting; }
    // The notes "All notes" covers changed (the outline's focus): the count shown follows.
    void searchSpanChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hands the bar's search (and, `replacing`, its replacement) to the text pane and remembers
    // it; false, with a beep, when there is nothing to search for.
    bool startSearch(bool replacing);
    // The field and options handed to the pane, which starts the search again when they changed.
    void pushSearch();
    // Adds the string to the recent ones, as the field's drop-down shows them.
    void rememberFind();
    void fillRecentFinds();
    // The pattern for what the bar shows; null when there is nothing valid to search for, with
    // the reason under the field for a regular expression that does not compile.
    const SearchPattern* pattern();
    void updateButtons();

    // --- highlights and count, both redone shortly after whatever may change them
    void scheduleUpdate(bool recount);
    void updateMatches();
    void highlightShownNote();
    void startCount();
    void countSlice();
    void showCount();
    // How many matches the text has; -1 when the matcher gave up on it.
    qsizetype matchesIn(QStringView text) const;
    qsizetype matchesInNote(qsizetype pos) const;

    // Follows the changes to the notes of the pane's document (its history, its notes replaced)
    // for the count.
    void watchDocument();

    QPointer<NoteTextView> m_view;
    QPointer<NoteDocument> m_watched;
    // Where the focus was when the bar opened: closing gives it back there.
    QPointer<QWidget> m_returnFocus;
    bool m_replaceMode = false;

    QComboBox* m_findCombo;
    QPushButton* m_previous;
    QPushButton* m_next;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWords;
    QCheckBox* m_regex;
    QCheckBox* m_titles;
    QComboBox* m_scope;
    QLabel* m_count;
    QLabel* m_patternError;
    QToolButton* m_close;
    QWidget* m_replaceRow;
    QLineEdit* m_replaceEdit;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;

    std::unique_ptr<SearchPattern> m_pattern;
    QString m_patternFind;
    SearchOptions m_patternOptions;

    QTimer m_updateTimer; // coalesces the updates asked for while events are handled
    bool m_recountWanted = false;
    QTimer m_countTimer; // the next slice of a count in the background
    bool m_counting = false;
    // Matches per note (index = outline position; the shown note as stored), counted so far up
    // to m_countedTo; -1 where the matcher gave up.
    std::vector<qsizetype> m_perNote;
    qsizetype m_countedTo = 0;
};
