// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EditCommand.h"
#include "app/text/NoteTextEdit.h"
#include "app/text/RecentFinds.h"
#include "core/outline/SearchPattern.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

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
    virtual void OnTextNotFound(const QString& find);

    // --- actions
    // Carries out the text's commands (find, replace, dates) when their actions trigger, and
    // keeps those actions enabled as the text allows from then on.
    void connectActions(const ActionRegistry& actions);
    // The window is going with its actions: the text leaves them alone from now on.
    void forgetActions() { m_pDatesSpecify = nullptr; }
    void updateActions();
    // Cut, Copy, Paste, Undo and Redo on the text: enabled by what the text can do while it has
    // the keyboard focus, disabled while the outline has it; with the focus elsewhere (the filter
    // field) the state stays `current`. They act only while the text has the focus.
    bool isEditCommandEnabled(EditCommand command, bool current) const;
    void runEditCommand(EditCommand command);

    // The text being edited, for storing into its note before a save.
    QString GetText() const { return GetWindowText(); }

    // --- search, note by note
    // The search looks at the text as it was when reset, so matches are found in the order the
    // text had then, whatever is replaced along the way. A reset also puts the search before the
    // note's title.
    void ResetSearch();
    // Selects the next occurrence of `find`; false when there is none (nothing changes then).
    bool FindNextInText(const QString& find, bool matchCase);
    // Selects the next match; nothing changes when there is none or the matcher gave up.
    SearchResult FindNextInText(const SearchPattern& pattern);
    // Selects the last match before the current one, as FindNextInText does the next.
    SearchResult FindPreviousInText(const SearchPattern& pattern);
    // Selects the next occurrence and replaces it, asking first unless All was answered. `atEnd`
    // tells whether the match ended the text. False when there is none (nothing changes then).
    bool ReplaceNextInText(const QString& find, bool matchCase, const QString& replace,
                           bool& atEnd);
    bool ReplaceNextInText(const SearchPattern& pattern, const QString& replace, bool& atEnd);
    // Set by the answer All; the Replace command clears it when it starts.
    bool IsReplaceAll() const { return m_bReplaceAll; }
    void SetReplaceAll(bool all) { m_bReplaceAll = all; }

    // --- find and replace across the notes
    void OnEditFind();
    void OnEditReplace();
    void OnEditFindNext();
    void OnEditFindPrevious();
    void OnEditReplaceNext();
    // --- what the find bar hands over
    // The string and options to search for; a change starts the search again before the shown
    // note's title. The title option is kept for the next start.
    void setSearch(const QString& find, const SearchOptions& options, bool titles);
    void setReplaceText(const QString& replace) { m_strReplace = replace; }
    const QString& replaceText() const { return m_strReplace; }
    // Whether the bar was last opened for replacing: Replace next works only then.
    void setReplaceMode(bool on) { m_bReplaceMode = on; }
    // Only the shown note is searched, going round within it.
    void setSearchThisNote(bool thisNote) { m_searchThisNote = thisNote; }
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
    qsizetype titleMatchStart() const { return m_nTitleMatch; }
    // The selection in the text as offsets of GetWindowText; none when nothing is selected.
    std::optional<TextMatch> selectedTextRange() const;
    // The next (or, `backward`, the previous) match after the current one, in this note or
    // another, in the titles too when `titles`, going round past the last note (or the first),
    // which the status bar then tells; the match is selected and its note shown. With the root
    // selected the search starts at the first note (or the last). False when there is none
    // anywhere, or the pattern was too complex for a note: a message says so and nothing moves;
    // also when the user cancelled a long search.
    bool FindInNotes(const SearchPattern& pattern, bool titles, bool backward = false);
    // As FindInNotes within the shown note only, going round past its end (or its start).
    bool FindInShownNote(const SearchPattern& pattern, bool titles, bool backward = false);
    // One step of Replace next: finds the next match as Find next does and asks whether to
    // replace it. All replaces every match in the notes as one step of the history.
    void ReplaceInNotes(const SearchPattern& pattern, bool titles, const QString& replace);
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
    ReplaceCount ReplaceAllInNotes(const SearchPattern& pattern, bool titles,
                                   const QString& replace);
    const QString& GetFindString() const { return m_strFind; }
    const RecentFinds& GetRecentFinds() const { return m_recentFinds; }
    const SearchOptions& GetSearchOptions() const { return m_searchOptions; }
    bool IsSearchingTitles() const { return m_bSearchTitles; }
    // The outline's filter field keeps its strings in the same list.
    void AddRecentFind(const QString& find) { m_recentFinds.Add(find); }

    // --- dates
    // Tools, Dates, Specify...: asks for a date and puts it in at the caret.
    void OnDatesSpecify();
    // Replaces the selection with `text`, or inserts it at the caret, with the focus in the pane.
    void InsertIntoNoteText(const QString& text);
    // `text` with a space added at either end where it would otherwise run into a letter or digit
    // of the words around the selection.
    QString SpacedFromNeighbours(const QString& text) const;

Q_SIGNALS:
    // What the Edit commands could do in the text may have changed.
    void editStateChanged();
    // Find or Replace: the window opens its find bar (with the replace row, `replaceMode`).
    void findBarWanted(bool replaceMode);
    // A search or a replacement ended, having moved or not.
    void searchDone();
    // Shift+Tab: the user goes back to the outline, to the note shown. Tab stays a tab.
    void BackToOutline();

protected:
    void OnEditChange() override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Pane
    {
        Neither,
        Text,
        Other // another pane of the window: the outline
    };
    Pane PaneWithFocus() const;
    void KeepSelectionVisibleUnfocused();

    // The outline position of the note shown (0: the root, or none).
    qsizetype ShownPosition() const;
    // Shows the note at `pos` by selecting it in the outline.
    void ShowNoteAt(qsizetype pos);

    // Where a search in the shown note found its match.
    enum class Found
    {
        None,
        Title,
        Text,
        TooComplex,
    };
    Found FindNextInNote(const SearchPattern& pattern, bool titles);
    Found FindPreviousInNote(const SearchPattern& pattern, bool titles);
    // A match or a give-up of the pattern in the text or the title, as a Found.
    static Found FoundInText(SearchResult result);
    Found TakeTitleMatch(SearchResult result, const TextMatch& match);
    // Puts the search after the end of the shown note's text, for a search backward.
    void SearchFromEnd();
    // Notes the pane's selection as the search leaves it; where the user has moved it since, the
    // next search across the notes goes from there instead.
    void RememberSelection();
    void FollowMovedSelection();
    // Whether the stored title (with `titles`) or text of the note at `pos` holds a match.
    SearchResult NoteHasMatch(const SearchPattern& pattern, bool titles, qsizetype pos) const;
    // The matcher gave up on the note at `pos`: says so.
    void ReportTooComplex(qsizetype pos) const;
    // Replaces the match last found (in the title or the text) as one step of the history.
    void ReplaceCurrentMatch(const SearchPattern& pattern, const QString& replace);
    // Replaces the match last found in the text; with `history`, as a step of its own there
    // (typing before it written back first).
    void ReplaceTextMatch(const SearchPattern& pattern, const QString& replace,
                          NoteDocument* history);
    // The pattern for the current string and options, prepared once.
    const SearchPattern& CurrentPattern();
    void ShowStatus(const QString& text) const;
    void ReportNotFound() const;

    bool m_bReplaceAll = false;
    // What the find bar left, kept while the program runs.
    QString m_strFind;
    QString m_strReplace;
    SearchOptions m_searchOptions;
    bool m_bSearchTitles = false;
    bool m_bReplaceMode = false;
    bool m_searchThisNote = false;
    // The last search selected a match in the note shown, at m_matchNote.
    bool m_matchShown = false;
    qsizetype m_matchNote = 0;
    bool m_titleMatchCurrent = false;
    RecentFinds m_recentFinds;
    std::unique_ptr<SearchPattern> m_pPattern;
    QString m_strPatternFind;
    SearchOptions m_patternOptions;

    // Where the search stands in the shown note. The text part works on the text as it was
    // when the search was reset: a replacement moves the pane's offsets after it by the shift.
    QString m_strSearchText;
    qsizetype m_nSearchFrom = 0;  // a search forward goes on from here
    qsizetype m_nSearchMatch = 0; // the current match starts here: a search back ends before it
    qsizetype m_nSearchShift = 0;
    qsizetype m_nSearchMatchLength = 0;
    // The search is still in the title (before the text), with its match there.
    bool m_bSearchInTitle = true;
    qsizetype m_nTitleFrom = 0;
    qsizetype m_nTitleMatch = 0;
    qsizetype m_nTitleMatchLength = 0;
    int m_nSearchSelStart = 0;
    int m_nSearchSelEnd = 0;
    // Specify... puts the date into the note shown; null until connectActions.
    QAction* m_pDatesSpecify = nullptr;
    // Guarded: a document that goes first leaves the pane without one, as if never given.
    QPointer<NoteDocument> m_document;
};
