#pragma once

#include "framework/Document.h"
#include "text/CRecentFinds.h"
#include "text/EditControl.h"

#include <QString>

class CCmdUI;
class CTallysmithDoc;

// The lower pane: the text of the note selected in the outline. It keeps no note of its own: the
// outline tells it (through the document's update hints) when to write the text it shows back
// into the note and which note to show next. It also carries the Edit commands for its text and
// the search primitives that find and replace drive note by note.
class CDetailView : public CEditControl, public CView
{
    Q_OBJECT

public:
    explicit CDetailView(QWidget* parent = nullptr);
    ~CDetailView() override;

    CTallysmithDoc* GetDocument() const;

    // --- framework
    // Hint 0: a refresh. Hint 1: the root is selected. Hint k + 1: note k is selected. Every hint
    // but 0 first writes the pane's text into the document's shown note.
    void OnUpdate(CView* sender, qintptr hint) override;
    // A search in this pane found nothing: offers to start again from the top.
    virtual void OnTextNotFound(const QString& find);

    // The text being edited, for storing into its note before a save.
    QString GetText() const { return GetWindowText(); }

    // --- search, note by note
    // The search looks at the text as it was when reset, so matches are found in the order the
    // text had then, whatever is replaced along the way.
    void ResetSearch();
    // Selects the next occurrence of `find`; false when there is none (nothing changes then).
    bool FindNextInText(const QString& find, bool matchCase);
    // Selects the next occurrence and replaces it, asking first unless All was answered. `atEnd`
    // tells whether the match ended the text. False when there is none (nothing changes then).
    bool ReplaceNextInText(const QString& find, bool matchCase, const QString& replace,
                           bool& atEnd);
    // Set by the answer All; the Replace command clears it when it starts.
    bool IsReplaceAll() const { return m_bReplaceAll; }
    void SetReplaceAll(bool all) { m_bReplaceAll = all; }

    // --- find and replace across the notes
    void OnEditFind();
    void OnEditReplace();
    void OnEditFindNext();
    void OnEditReplaceNext();
    // Opens the find/replace dialog and, when it ends with a string, searches or replaces.
    void RunFindDialog(bool replaceMode);
    // The next match from the caret on, in this note or a later one, selected; false when there
    // is none (the first note is then shown).
    bool FindInNotes(const QString& find, bool matchCase);
    // One replace step from the caret on; true when the end of the outline was reached (the
    // first note is then shown).
    bool ReplaceInNotes(const QString& find, bool matchCase, const QString& replace);
    const QString& GetFindString() const { return m_strFind; }
    const CRecentFinds& GetRecentFinds() const { return m_recentFinds; }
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

    // --- Edit commands, acting on the pane that has the keyboard focus
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditUndo();
    void OnUpdateEditCut(CCmdUI& ui);
    void OnUpdateEditCopy(CCmdUI& ui);
    void OnUpdateEditPaste(CCmdUI& ui);
    void OnUpdateEditUndo(CCmdUI& ui);

protected:
    void OnEditChange() override;
    void changeEvent(QEvent* event) override;

private:
    enum class Pane
    {
        Neither,
        Text,
        Outline
    };
    Pane PaneWithFocus() const;
    void EnableForText(CCmdUI& ui, bool textCan) const;
    void KeepSelectionVisibleUnfocused();

    // The outline position of the note shown (0: the root, or none).
    qsizetype ShownPosition() const { return m_nShownPos; }
    // Shows the note at `pos` by selecting it in the outline.
    void ShowNote(qsizetype pos);
    // The first note after the shown one whose text holds `find`, or 0.
    qsizetype NextNoteWith(const QString& find, bool matchCase) const;

    bool m_bReplaceAll = false;
    qsizetype m_nShownPos = 0;
    // What the find dialog keeps from run to run.
    QString m_strFind;
    QString m_strReplace;
    bool m_bMatchCase = false;
    bool m_bReplaceMode = false;
    bool m_bReplaceChosen = false;
    CRecentFinds m_recentFinds;
    int m_nSearchPos = 0;    // where m_strSearchRest starts in the pane's text
    QString m_strSearchRest; // the text still to search, as it was when the search was reset
};

extern CDetailView* g_pDetailView;
