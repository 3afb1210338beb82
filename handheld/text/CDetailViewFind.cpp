// Find and replace across the notes. The text of the note shown is searched in the pane, where
// a match is selected and replaced; the notes after it are looked through in the node list, and
// only a note that holds a match is selected and shown (showing every note on the way would cost
// a fraction of a millisecond each, seconds on a large outline). After Replace's All, the later
// notes are replaced in the node list directly and only the final state is shown.

#include "text/CDetailView.h"

#include "document/CTallysmithDoc.h"
#include "document/TextSearch.h"
#include "framework/Prompter.h"

#include <QUndoStack>

void CDetailView::OnEditFind()
{
    RunFindDialog(false);
}

void CDetailView::OnEditReplace()
{
    m_bReplaceAll = false;
    RunFindDialog(true);
}

void CDetailView::RunFindDialog(bool replaceMode)
{
    FindRequest request;
    request.replaceMode = replaceMode;
    request.find = GetSelectedText();
    request.replace = m_strReplace;
    request.matchCase = m_bMatchCase;
    request.recentFinds = m_recentFinds.List();
    request.addRecentFind = [this](const QString& find) { m_recentFinds.Add(find); };
    m_bReplaceMode = replaceMode;
    m_bReplaceChosen = false;
    if (!CPrompter::Get().FindText(request))
        return;
    m_strReplace = request.replace;
    m_bMatchCase = request.matchCase;
    m_bReplaceChosen = request.replaceChosen;
    // OK with an empty string searches nothing and keeps the previous string.
    if (request.find.isEmpty())
        return;
    m_strFind = request.find;
    ResetSearch();
    m_recentFinds.Add(m_strFind);
    if (replaceMode && m_bReplaceChosen)
        OnEditReplaceNext();
    else
        OnEditFindNext();
}

void CDetailView::OnEditFindNext()
{
    // Without a string the dialog opens, also while Find itself is unavailable.
    if (m_strFind.isEmpty()) {
        RunFindDialog(false);
        return;
    }
    FindInNotes(m_strFind, m_bMatchCase);
}

void CDetailView::OnEditReplaceNext()
{
    if (m_strFind.isEmpty()) {
        OnEditReplace();
        return;
    }
    if (!m_bReplaceMode || !m_bReplaceChosen)
        return;
    while (!ReplaceInNotes(m_strFind, m_bMatchCase, m_strReplace) && m_bReplaceAll) {
    }
    // All ends with its run: a later Replace next asks again.
    m_bReplaceAll = false;
}

void CDetailView::ShowNoteAt(qsizetype pos)
{
    if (CTallysmithDoc* doc = GetDocument())
        doc->ShowNote(pos);
}

qsizetype CDetailView::NextNoteWith(const QString& find, bool matchCase) const
{
    const CTallysmithDoc* doc = GetDocument();
    if (!doc)
        return 0;
    const NodeList& notes = doc->GetNodeList();
    const TextMatcher matcher(find, matchCase);
    for (qsizetype pos = ShownPosition() + 1; pos <= notes.GetCount(); ++pos) {
        if (matcher.IndexIn(notes.GetAt(pos)->GetText()) >= 0)
            return pos;
    }
    return 0;
}

bool CDetailView::FindInNotes(const QString& find, bool matchCase)
{
    if (ShownPosition() != 0 && FindNextInText(find, matchCase))
        return true;
    if (const qsizetype pos = NextNoteWith(find, matchCase)) {
        ShowNoteAt(pos);
        return FindNextInText(find, matchCase);
    }
    // Nothing up to the end: back to the first note, without a message.
    const CTallysmithDoc* doc = GetDocument();
    if (doc && !doc->GetNodeList().IsEmpty())
        ShowNoteAt(1);
    return false;
}

bool CDetailView::ReplaceInNotes(const QString& find, bool matchCase, const QString& replace)
{
    CTallysmithDoc* doc = GetDocument();
    if (!doc)
        return true;
    for (;;) {
        bool atEnd = false;
        const bool found =
            ShownPosition() != 0 && ReplaceNextInText(find, matchCase, replace, atEnd);
        if (found && !atEnd)
            return false;
        if (m_bReplaceAll) {
            // Every later match, straight in the node list; then the first note, as at the end
            // of any run.
            // The whole run, with what was replaced in the note shown, is one step of the history.
            const NodeList& notes = doc->GetNodeList();
            const TextMatcher matcher(find, matchCase);
            QUndoStack& history = doc->GetHistory();
            history.beginMacro(QStringLiteral("Replace All"));
            const qsizetype shown = ShownPosition();
            if (shown != 0)
                doc->StoreNoteText(shown, GetWindowText());
            for (qsizetype pos = shown + 1; pos <= notes.GetCount(); ++pos) {
                QString text = notes.GetAt(pos)->GetText();
                if (ReplaceAllInText(text, matcher, replace) > 0)
                    doc->StoreNoteText(pos, text);
            }
            history.endMacro();
            if (!notes.IsEmpty())
                ShowNoteAt(1);
            return true;
        }
        const qsizetype next = NextNoteWith(find, matchCase);
        if (next == 0) {
            if (!doc->GetNodeList().IsEmpty())
                ShowNoteAt(1);
            return true;
        }
        ShowNoteAt(next);
        if (found)
            return false;
    }
}
