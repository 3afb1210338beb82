// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EditCommand.h"
#include "app/text/NoteTextEdit.h"
#include "app/text/RecentFinds.h"
#include "core/outline/SearchPattern.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActionRegistry;
class NoteDocument;
class QAction;

// The lower pane: the text of the note selected in the outline. The note it shows is the
// document's shown note: the window connects the outline's signals to showNote, which writes the
// text it shows back into that note and shows the next. It also carries the Edit commands for its
// text and the search primitives that find and replace drive note by note.
class NoteTextView : public NoteTextEdit
{
    Q_OBJECT

public:
    explicit NoteTextView(QWidget* parent = nullptr);
    ~NoteTextView() override;

    // The document whose notes the pane shows; none until the window gives it one. The pane
    // repaints whenever the document's notes are replaced (notesReset). Not document(): that is
    // the edit control's own text.
    void setNoteDocument(NoteDocument* doc);
    NoteDocument* noteDocument() const;

    // Writes the pane's text into the document's shown note (one step of the history when it
    // changed), then shows the note at `pos` (0: the root, read-only and empty) and makes it the
    // shown note.
    void showNote(qsizetype pos);
    // A general repaint, when the notes were replaced.
    void refresh();
    // A search in this pane found nothing: offers to start again from the top.
    virtual void onTextNotFound(const QString& find);

    // --- actions
    // Carries out the text's commands (find, replace, dates) when their actions trigger, and
    // keeps those actions enabled as the text allows from then on.
    void connectActions(const ActionRegistry& actions);
    // The window is going with its actions: the text leaves them alone from now on.
    void forgetActions() { m_datesSpecify = nullptr; }
    void updateActions();
    // Cut, Copy, Paste, Undo and Redo on the text: enabled by what the text can do while it has
    // the keyboard focus, disabled while the outline has it; with the focus elsewhere (the filter
    // field) the state stays `current`. They act only while the text has the focus.
    bool isEditCommandEnabled(EditCommand command, bool current) const;
    void runEditCommand(EditCommand command);

    // The text being edited, for storing into its note before a save.
    QString text() const { return noteText(); }

    // --- search, note by note
    // The search looks at the text as it was when reset, so matches are found in the order the
    // text had then, whatever is replaced along the way. A reset also puts the search before the
    // note's title.
    void resetSearch();
    // Selects the next occurrence of `find`; false when there is none (nothing changes then).
    bool findNextInText(const QString& find, bool matchCase);
    // Selects the next match; nothing changes when there is none or the matcher gave up.
    SearchResult findNextInText(const SearchPattern& pattern);
    // Selects the last match before the current one, as findNextInText does the next.
    SearchResult findPreviousInText(const SearchPattern& pattern);
    // Selects the next occurrence and replaces it, asking first unless All was answered. `atEnd`
    // tells whether the match ended the text. False when there is none (nothing changes then).
    bool replaceNextInText(const QString& find, bool matchCase, const QString& replace,
                           bool& atEnd);
    bool replaceNextInText(const SearchPattern& pattern, const QString& replace, bool& atEnd);
    // Set by the answer All; the Replace command clears it when it starts.
    bool isReplaceAll() const { return m_replaceAll; }
    void setReplaceAll(bool all) { m_replaceAll = all; }

    // --- find and replace across the notes
    void onEditFind();
    void onEditReplace();
    void onEditFindNext();
    void onEditFindPrevious();
    void onEditReplaceNext();
    // --- what the find bar hands over
    // The string and options to search for; a change starts the search again before the shown
    // note's title. The title option is kept for the next start.
    void setSearch(const QString& find, const SearchOptions& options, bool titles);
    void setReplaceText(const QString& replace) { m_replace = replace; }
    const QString& replaceText() const { return m_replace; }
    // Whether the bar was last opened for replacing: Replace next works only then.
    void setReplaceMode(bool on) { m_replaceMode = on; }
    // Only the shown note is searched, going round within it.
    void setSearchThisNote(bool thisNote) { m_searchThisNote = thisNote; }
    // The notes "All notes" covers, first and last position: the branch the outline is focused
    // on, given by `span`; every note without one.
    void setSearchSpan(std::function<std::pair<qsizetype, qsizetype>()> span)
    {
        m_searchSpan = std::move(span);
    }
    std::pair<qsizetype, qsizetype> searchSpan() const;
    bool searchesThisNote() const { return m_searchThisNote; }
    // Replaces the match the last search selected, when the selection is still on it, and finds
    // the next one; without such a match, only finds one.
    void replaceFromBar();
    // Replaces every match in the scope, without asking, as one step of the history; first finds
    // a match when none is selected.
    void replaceAllFromBar();
    // The last search ended on a match in the shown note's title, where it still stands; its
    // offset in the title.
    bool isTitleMatchCurrent() const;
    qsizetype titleMatchStart() const { return m_titleMatch; }
    // The selection in the text as offsets of noteText; none when nothing is selected.
    std::optional<TextMatch> selectedTextRange() const;
    // The next (or, `backward`, the previous) match after the current one, in this note or
    // another, in the titles too when `titles`, going round past the last note (or the first),
    // which the status bar then tells; the match is selected and its note shown. With the root
    // selected the search starts at the first note (or the last). False when there is none
    // anywhere, or the pattern was too complex for a note: a message says so and nothing moves;
    // also when the user cancelled a long search.
    bool findInNotes(const SearchPattern& pattern, bool titles, bool backward = false);
    // As findInNotes within the shown note only, going round past its end (or its start).
    bool findInShownNote(const SearchPattern& pattern, bool titles, bool backward = false);
    // One step of Replace next: finds the next match as Find next does and asks whether to
    // replace it. All replaces every match in the notes as one step of the history.
    void replaceInNotes(const SearchPattern& pattern, bool titles, const QString& replace);
    struct ReplaceCount
    {
        qsizetype replacements = 0;
        qsizetype notes = 0;
        // Nothing was replaced: the user cancelled, or the pattern was too complex for a note,
        // which was said.
        bool stopped = false;
    };
    // Replaces every match in the notes once: from the current match to the end, then from the
    // first note round to it. One step of the history; the counts are reported to the user. The
    // notes are all searched before anything is replaced, so a search cancelled or given up
    // changes nothing.
    ReplaceCount replaceAllInNotes(const SearchPattern& pattern, bool titles,
                                   const QString& replace);
    const QString& findString() const { return m_find; }
    const RecentFinds& recentFinds() const { return m_recentFinds; }
    const SearchOptions& searchOptions() const { return m_searchOptions; }
    bool isSearchingTitles() const { return m_searchTitles; }
    // The outline's filter field keeps its strings in the same list.
    void addRecentFind(const QString& find) { m_recentFinds.add(find); }

    // --- dates
    // Tools, Dates, Specify...: asks for a date and puts it in at the caret.
    void onDatesSpecify();
    // Replaces the selection with `text`, or inserts it at the caret, with the focus in the pane.
    void insertIntoNoteText(const QString& text);
    // `text` with a space added at either end where it would otherwise run into a letter or digit
    // of the words around the selection.
    QString spacedFromNeighbours(const QString& text) const;

Q_SIGNALS:
    // What the Edit commands could do in the text may have changed.
    void editStateChanged();
    // Find or Replace: the window opens its find bar (with the replace row, `replaceMode`).
    void findBarWanted(bool replaceMode);
    // A search or a replacement ended, having moved or not.
    void searchDone();
    // Shift+Tab: the user goes back to the outline, to the note shown. Tab stays a tab.
    void backToOutline();

protected:
    void onEditChange() override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Pane
    {
        Neither,
        Text,
        Other // another pane of the window: the outline
    };
    Pane paneWithFocus() const;
    void keepSelectionVisibleUnfocused();

    // The outline position of the note shown (0: the root, or none).
    qsizetype shownPosition() const;
    // Shows the note at `pos` by selecting it in the outline.
    void showNoteAt(qsizetype pos);

    // Where a search in the shown note found its match.
    enum class Found
    {
        None,
        Title,
        Text,
        TooComplex,
    };
    Found findNextInNote(const SearchPattern& pattern, bool titles);
    Found findPreviousInNote(const SearchPattern& pattern, bool titles);
    // A match or a give-up of the pattern in the text or the title, as a Found.
    static Found foundInText(SearchResult result);
    Found takeTitleMatch(SearchResult result, const TextMatch& match);
    // Puts the search after the end of the shown note's text, for a search backward.
    void searchFromEnd();
    // Notes the pane's selection as the search leaves it; where the user has moved it since, the
    // next search across the notes goes from there instead.
    void rememberSelection();
    void followMovedSelection();
    // Whether the stored title (with `titles`) or text of the note at `pos` holds a match.
    SearchResult noteHasMatch(const SearchPattern& pattern, bool titles, qsizetype pos) const;
    // The matcher gave up on the note at `pos`: says so.
    void reportTooComplex(qsizetype pos) const;
    // Replaces the match last found (in the title or the text) as one step of the history.
    void replaceCurrentMatch(const SearchPattern& pattern, const QString& replace);
    // Replaces the match last found in the text; with `history`, as a step of its own there
    // (typing before it written back first).
    void replaceTextMatch(const SearchPattern& pattern, const QString& replace,
                          NoteDocument* history);
    // The pattern for the current string and options, prepared once.
    const SearchPattern& currentPattern();
    void showStatus(const QString& text) const;
    void reportNotFound() const;

    bool m_replaceAll = false;
    // What the find bar left, kept while the program runs.
    QString m_find;
    QString m_replace;
    SearchOptions m_searchOptions;
    bool m_searchTitles = false;
    bool m_replaceMode = false;
    bool m_searchThisNote = false;
    std::function<std::pair<qsizetype, qsizetype>()> m_searchSpan;
    // The last search selected a match in the note shown, at m_matchNote.
    bool m_matchShown = false;
    qsizetype m_matchNote = 0;
    bool m_titleMatchCurrent = false;
    RecentFinds m_recentFinds;
    std::unique_ptr<SearchPattern> m_pattern;
    QString m_patternFind;
    SearchOptions m_patternOptions;

    // Where the search stands in the shown note. The text part works on the text as it was
    // when the search was reset: a replacement moves the pane's offsets after it by the shift.
    QString m_searchText;
    qsizetype m_searchFrom = 0;  // a search forward goes on from here
    qsizetype m_searchMatch = 0; // the current match starts here: a search back ends before it
    qsizetype m_searchShift = 0;
    qsizetype m_searchMatchLength = 0;
    // The search is still in the title (before the text), with its match there.
    bool m_searchInTitle = true;
    qsizetype m_titleFrom = 0;
    qsizetype m_titleMatch = 0;
    qsizetype m_titleMatchLength = 0;
    int m_searchSelStart = 0;
    int m_searchSelEnd = 0;
    // Specify... puts the date into the note shown; null until connectActions.
    QAction* m_datesSpecify = nullptr;
    // Guarded: a document that goes first leaves the pane without one, as if never given.
    QPointer<NoteDocument> m_document;
};
