// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace across the notes. The note shown is searched in the pane (its title in the
// node list), where a match is selected and replaced; the other notes are looked through in the
// node list, and only a note that holds a match is selected and shown (showing every note on the
// way would cost a fraction of a millisecond each, seconds on a large outline). Replace's All
// changes the notes in the node list directly, as one step of the history.

#include "app/text/NoteTextView.h"

#include "app/Prompter.h"
#include "app/text/SearchProgress.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/outline/NoteValueCommand.h"
#include "core/outline/OutlineModel.h"

#include <QUndoStack>

#include <vector>

void NoteTextView::OnEditFind()
{
    Q_EMIT findBarWanted(false);
}

void NoteTextView::OnEditReplace()
{
    m_bReplaceAll = false;
    Q_EMIT findBarWanted(true);
}

void NoteTextView::setSearch(const QString& find, const SearchOptions& options, bool titles)
{
    if (titles != m_bSearchTitles) {
        m_bSearchTitles = titles;
        Registry::FindInTitles.Set(m_bSearchTitles ? 1 : 0);
    }
    const SearchOptions& o = m_searchOptions;
    if (find == m_strFind && o.matchCase == options.matchCase &&
        o.wholeWords == options.wholeWords && o.regex == options.regex)
        return;
    // An empty field searches nothing and keeps the previous string.
    if (find.isEmpty())
        return;
    m_strFind = find;
    m_searchOptions = options;
    ResetSearch();
}

bool NoteTextView::isTitleMatchCurrent() const
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    return m_titleMatchCurrent && m_matchShown && m_matchNote == ShownPosition() &&
           start == m_nSearchSelStart && end == m_nSearchSelEnd;
}

std::optional<TextMatch> NoteTextView::selectedTextRange() const
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start == end)
        return std::nullopt;
    return TextMatch{start, end - start};
}

void NoteTextView::replaceFromBar()
{
    if (m_strFind.isEmpty())
        return;
    const SearchPattern& pattern = CurrentPattern();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // Only the match the user sees selected is replaced: after a click elsewhere, Replace first
    // finds the next one.
    if (m_matchShown && m_matchNote == ShownPosition() && start == m_nSearchSelStart &&
        end == m_nSearchSelEnd && ShownPosition() != 0)
        ReplaceCurrentMatch(pattern, m_strReplace);
    const bool found = m_searchThisNote ? FindInShownNote(pattern, m_bSearchTitles)
                                        : FindInNotes(pattern, m_bSearchTitles);
    m_matchShown = found;
    m_matchNote = ShownPosition();
    Q_EMIT searchDone();
}

void NoteTextView::replaceAllFromBar()
{
    if (m_strFind.isEmpty())
        return;
    const SearchPattern& pattern = CurrentPattern();
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const bool atMatch = m_matchShown && m_matchNote == ShownPosition() &&
                         start == m_nSearchSelStart && end == m_nSearchSelEnd;
    if (!atMatch) {
        // All goes round from a match, as after Replace next; found nowhere, it is said so.
        const bool found = m_searchThisNote ? FindInShownNote(pattern, m_bSearchTitles)
                                            : FindInNotes(pattern, m_bSearchTitles);
        if (!found) {
            Q_EMIT searchDone();
            return;
        }
    }
    const ReplaceCount count = ReplaceAllInNotes(pattern, m_bSearchTitles, m_strReplace);
    m_matchShown = false;
    if (!count.stopped) {
        const QString text =
            QStringLiteral("%1 %2 in %3 %4.")
                .arg(count.replacements)
                .arg(count.replacements == 1 ? QStringLiteral("replacement")
                                             : QStringLiteral("replacements"))
                .arg(count.notes)
                .arg(count.notes == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
        ShowStatus(text);
        Prompter::Get().showMessage(text, MessageIcon::Information);
    }
    Q_EMIT searchDone();
}

const SearchPattern& NoteTextView::CurrentPattern()
{
    const SearchOptions& o = m_searchOptions;
    const SearchOptions& p = m_patternOptions;
    if (!m_pPattern || m_strPatternFind != m_strFind || o.matchCase != p.matchCase ||
        o.wholeWords != p.wholeWords || o.regex != p.regex) {
        m_pPattern = std::make_unique<SearchPattern>(m_strFind, m_searchOptions);
        m_strPatternFind = m_strFind;
        m_patternOptions = m_searchOptions;
    }
    return *m_pPattern;
}

void NoteTextView::OnEditFindNext()
{
    // Without a string the find bar opens, also while Find itself is unavailable.
    if (m_strFind.isEmpty()) {
        Q_EMIT findBarWanted(false);
        return;
    }
    const SearchPattern& pattern = CurrentPattern();
    m_matchShown = m_searchThisNote ? FindInShownNote(pattern, m_bSearchTitles)
                                    : FindInNotes(pattern, m_bSearchTitles);
    m_matchNote = ShownPosition();
    Q_EMIT searchDone();
}

void NoteTextView::OnEditFindPrevious()
{
    if (m_strFind.isEmpty()) {
        Q_EMIT findBarWanted(false);
        return;
    }
    const SearchPattern& pattern = CurrentPattern();
    m_matchShown = m_searchThisNote ? FindInShownNote(pattern, m_bSearchTitles, true)
                                    : FindInNotes(pattern, m_bSearchTitles, true);
    m_matchNote = ShownPosition();
    Q_EMIT searchDone();
}

void NoteTextView::OnEditReplaceNext()
{
    if (m_strFind.isEmpty()) {
        OnEditReplace();
        return;
    }
    // Only with the replacement in view in the find bar.
    if (!m_bReplaceMode)
        return;
    ReplaceInNotes(CurrentPattern(), m_bSearchTitles, m_strReplace);
    m_matchShown = false;
    Q_EMIT searchDone();
}

void NoteTextView::ShowNoteAt(qsizetype pos)
{
    if (NoteDocument* doc = noteDocument())
        doc->ShowNote(pos);
}

void NoteTextView::ShowStatus(const QString& text) const
{
    if (NoteDocument* doc = noteDocument())
        doc->ShowStatus(text);
}

void NoteTextView::ReportNotFound() const
{
    Prompter::Get().showMessage(QStringLiteral("Cannot find \"%1\".").arg(m_strFind),
                                MessageIcon::Information);
}

void NoteTextView::ReportTooComplex(qsizetype pos) const
{
    const NoteDocument* doc = noteDocument();
    const QString title = doc && pos >= 1 && pos <= doc->GetNodeList().GetCount()
                              ? doc->GetNodeList().GetAt(pos)->GetTitle()
                              : QString();
    Prompter::Get().showMessage(
        QStringLiteral("The pattern is too complex to search \"%1\"; simplify it.").arg(title));
}

void NoteTextView::SearchFromEnd()
{
    m_bSearchInTitle = false;
    m_nSearchFrom = m_nSearchMatch = m_strSearchText.size();
}

void NoteTextView::FollowMovedSelection()
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start == m_nSearchSelStart && end == m_nSearchSelEnd)
        return;
    // The user clicked or selected elsewhere in the text: the search goes on from there.
    m_strSearchText = GetWindowText();
    m_nSearchShift = 0;
    m_nSearchMatch = start;
    m_nSearchFrom = end;
    m_nSearchMatchLength = end - start;
    m_bSearchInTitle = false;
    RememberSelection();
}

NoteTextView::Found NoteTextView::FindNextInNote(const SearchPattern& pattern, bool titles)
{
    FollowMovedSelection();
    const NoteDocument* doc = noteDocument();
    if (m_bSearchInTitle && titles && doc && ShownPosition() != 0) {
        TextMatch match;
        const SearchResult found = pattern.FindIn(
            doc->GetNodeList().GetAt(ShownPosition())->GetTitle(), m_nTitleFrom, match);
        if (found != SearchResult::NoMatch)
            return TakeTitleMatch(found, match);
    }
    m_bSearchInTitle = false;
    return FoundInText(FindNextInText(pattern));
}

NoteTextView::Found NoteTextView::FindPreviousInNote(const SearchPattern& pattern, bool titles)
{
    FollowMovedSelection();
    const NoteDocument* doc = noteDocument();
    const QString title = doc && ShownPosition() != 0
                              ? doc->GetNodeList().GetAt(ShownPosition())->GetTitle()
                              : QString();
    if (!m_bSearchInTitle) {
        if (const Found inText = FoundInText(FindPreviousInText(pattern)); inText != Found::None)
            return inText;
        // On into the title; a search forward from there goes through the whole text again.
        ResetSearch();
        m_nTitleMatch = title.size();
    }
    TextMatch match;
    const SearchResult found =
        titles ? pattern.FindLastIn(title, m_nTitleMatch, match) : SearchResult::NoMatch;
    if (found != SearchResult::NoMatch)
        return TakeTitleMatch(found, match);
    m_nTitleMatch = m_nTitleFrom = 0;
    return Found::None;
}

NoteTextView::Found NoteTextView::FoundInText(SearchResult result)
{
    switch (result) {
    case SearchResult::Match:
        return Found::Text;
    case SearchResult::TooComplex:
        return Found::TooComplex;
    case SearchResult::NoMatch:
        break;
    }
    return Found::None;
}

NoteTextView::Found NoteTextView::TakeTitleMatch(SearchResult result, const TextMatch& match)
{
    if (result == SearchResult::TooComplex)
        return Found::TooComplex;
    m_nTitleMatch = match.start;
    m_nTitleMatchLength = match.length;
    m_nTitleFrom = match.End();
    m_titleMatchCurrent = true;
    // The note is the match: nothing in its text is.
    SetSel(0, 0);
    RememberSelection();
    return Found::Title;
}

SearchResult NoteTextView::NoteHasMatch(const SearchPattern& pattern, bool titles,
                                        qsizetype pos) const
{
    const Note* node = noteDocument()->GetNodeList().GetAt(pos);
    TextMatch match;
    if (titles) {
        if (const SearchResult found = pattern.FindIn(node->GetTitle(), 0, match);
            found != SearchResult::NoMatch)
            return found;
    }
    return pattern.FindIn(node->GetText(), 0, match);
}

bool NoteTextView::FindInNotes(const SearchPattern& pattern, bool titles, bool backward)
{
    NoteDocument* doc = noteDocument();
    if (!doc)
        return false;
    if (!pattern.IsValid()) {
        Prompter::Get().showMessage(pattern.ErrorString().isEmpty()
                                        ? QStringLiteral("Cannot find \"%1\".").arg(m_strFind)
                                        : QStringLiteral("The regular expression is not valid: %1.")
                                              .arg(pattern.ErrorString()));
        return false;
    }
    ShowStatus(QString());
    const auto inNote = [&] {
        return backward ? FindPreviousInNote(pattern, titles) : FindNextInNote(pattern, titles);
    };
    switch (inNote()) {
    case Found::None:
        break;
    case Found::TooComplex:
        ReportTooComplex(ShownPosition());
        return false;
    default:
        return true;
    }

    const qsizetype count = doc->GetNodeList().GetCount();
    // Going back from the root starts at the last note.
    const qsizetype start = backward && ShownPosition() == 0 ? count + 1 : ShownPosition();
    const qsizetype step = backward ? -1 : 1;
    SearchProgress progress(
        window(), QStringLiteral("Find"),
        QStringLiteral("Searching the notes for \"%1\"...").arg(SearchProgress::Shown(m_strFind)),
        count, pattern.IsRegularExpression());
    // Every other note once, going round past the end; the shown note last, from its other end.
    for (qsizetype k = 1; k <= count; ++k) {
        // Cancelled, the search leaves everything where it was.
        if (!progress.Step(k - 1))
            return false;
        qsizetype pos = start + step * k;
        if (pos > count)
            pos -= count;
        else if (pos < 1)
            pos += count;
        const bool wrapped = backward ? pos >= start : pos <= start;
        if (pos != start) {
            const SearchResult found = NoteHasMatch(pattern, titles, pos);
            if (found == SearchResult::TooComplex) {
                progress.Close();
                ReportTooComplex(pos);
                return false;
            }
            if (found == SearchResult::NoMatch)
                continue;
        }
        progress.Close();
        if (pos == start)
            ResetSearch();
        else
            ShowNoteAt(pos);
        if (backward)
            SearchFromEnd();
        const Found found = inNote();
        if (found == Found::None)
            continue;
        if (found == Found::TooComplex) {
            ReportTooComplex(pos);
            return false;
        }
        if (wrapped)
            ShowStatus(
                backward ? QStringLiteral(
                               "Passed the beginning of the notes; continued from the bottom.")
                         : QStringLiteral("Passed the end of the notes; continued from the top."));
        return true;
    }
    progress.Close();
    ReportNotFound();
    return false;
}

bool NoteTextView::FindInShownNote(const SearchPattern& pattern, bool titles, bool backward)
{
    if (!noteDocument())
        return false;
    if (!pattern.IsValid()) {
        Prompter::Get().showMessage(pattern.ErrorString().isEmpty()
                                        ? QStringLiteral("Cannot find \"%1\".").arg(m_strFind)
                                        : QStringLiteral("The regular expression is not valid: %1.")
                                              .arg(pattern.ErrorString()));
        return false;
    }
    ShowStatus(QString());
    for (int round = 0; round < 2; ++round) {
        const Found found =
            backward ? FindPreviousInNote(pattern, titles) : FindNextInNote(pattern, titles);
        if (found == Found::TooComplex) {
            ReportTooComplex(ShownPosition());
            return false;
        }
        if (found != Found::None) {
            if (round == 1)
                ShowStatus(backward ? QStringLiteral("Passed the beginning of the note; "
                                                     "continued from the bottom.")
                                    : QStringLiteral("Passed the end of the note; continued "
                                                     "from the top."));
            return true;
        }
        // Round to the other end of the note.
        ResetSearch();
        if (backward)
            SearchFromEnd();
    }
    ReportNotFound();
    return false;
}

void NoteTextView::ReplaceCurrentMatch(const SearchPattern& pattern, const QString& replace)
{
    NoteDocument* doc = noteDocument();
    if (!doc || ShownPosition() == 0)
        return;
    if (m_bSearchInTitle) {
        // A title replaced is the note renamed, a step of the history like any rename.
        const QString title = doc->GetNodeList().GetAt(ShownPosition())->GetTitle();
        const std::optional<QString> replacement =
            pattern.Replacement(title, {m_nTitleMatch, m_nTitleMatchLength}, replace);
        if (!replacement) {
            ReportTooComplex(ShownPosition());
            return;
        }
        const QString renamed = title.left(m_nTitleMatch) + *replacement +
                                title.mid(m_nTitleMatch + m_nTitleMatchLength);
        m_nTitleFrom = m_nTitleMatch + replacement->size();
        if (renamed == title)
            return;
        if (OutlineModel* model = doc->GetOutlineModel())
            doc->GetHistory().push(new NoteValueCommand(model, QStringLiteral("Rename Note"),
                                                        ShownPosition(), NoteValueCommand::Title,
                                                        renamed));
        else
            doc->SetNodeTitle(ShownPosition(), renamed);
        return;
    }
    ReplaceTextMatch(pattern, replace, doc);
}

void NoteTextView::ReplaceInNotes(const SearchPattern& pattern, bool titles, const QString& replace)
{
    if (!FindInNotes(pattern, titles))
        return;
    switch (Prompter::Get().AskReplace()) {
    case ReplaceAnswer::Replace:
        ReplaceCurrentMatch(pattern, replace);
        break;
    case ReplaceAnswer::ReplaceAll: {
        const ReplaceCount count = ReplaceAllInNotes(pattern, titles, replace);
        if (count.stopped)
            break;
        const QString text =
            QStringLiteral("%1 %2 in %3 %4.")
                .arg(count.replacements)
                .arg(count.replacements == 1 ? QStringLiteral("replacement")
                                             : QStringLiteral("replacements"))
                .arg(count.notes)
                .arg(count.notes == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
        ShowStatus(text);
        Prompter::Get().showMessage(text, MessageIcon::Information);
        break;
    }
    default: // No and Cancel leave the match; the next Replace next goes on after it
        break;
    }
}

NoteTextView::ReplaceCount NoteTextView::ReplaceAllInNotes(const SearchPattern& pattern,
                                                           bool titles, const QString& replace)
{
    ReplaceCount count;
    NoteDocument* doc = noteDocument();
    if (!doc || ShownPosition() == 0)
        return count;
    const NoteList& notes = doc->GetNodeList();
    const qsizetype start = ShownPosition();
    // The current match: in the title, or at this offset of the text as it stands now.
    const bool inTitle = m_bSearchInTitle;
    const qsizetype at = inTitle ? m_nTitleMatch : m_nSearchMatch + m_nSearchShift;

    // First every note is searched and its new title and text made, changing nothing, so that
    // a search the user cancels, or one the matcher gives up on, leaves the notes as they were.
    // The changes are gathered as one step of the history, made only once every note is done;
    // each is taken while its note is at hand, which a second pass over the notes would not be.
    OutlineModel* model = doc->GetOutlineModel();
    const bool inHistory = model && model->GetNodeList() == &notes;
    auto step = std::make_unique<QUndoCommand>(QStringLiteral("Replace All"));
    // Without the outline's history the changes are made directly, at the end.
    struct Change
    {
        qsizetype pos;
        bool title;
        QString value;
    };
    std::vector<Change> direct;
    const auto changeField = [&](qsizetype pos, bool title, const QString& old, QString value,
                                 qsizetype after) {
        // The field the current match is in: from it to the end first, and the part before it
        // once the search has come round; any other field whole.
        std::optional<qsizetype> n = pattern.ReplaceAll(value, replace, after);
        if (n && after > 0) {
            const std::optional<qsizetype> before = pattern.ReplaceAll(value, replace, 0, after);
            n = before ? std::optional(*n + *before) : std::nullopt;
        }
        if (!n)
            return std::optional<bool>();
        count.replacements += *n;
        // The shown note's text is the pane's, which may hold typing not yet stored.
        if ((*n > 0 || pos == start) && value != old) {
            if (inHistory)
                new NoteValueCommand(model, step->text(), pos,
                                     title ? NoteValueCommand::Title : NoteValueCommand::Text,
                                     std::move(value), step.get());
            else
                direct.push_back({pos, title, std::move(value)});
        }
        return std::optional<bool>(*n > 0);
    };
    SearchProgress progress(
        window(), QStringLiteral("Replace All"),
        QStringLiteral("Replacing \"%1\" in the notes...").arg(SearchProgress::Shown(m_strFind)),
        notes.GetCount(), pattern.IsRegularExpression());
    const auto changeNote = [&](qsizetype pos, const QString& text, qsizetype titleAt,
                                qsizetype textAt) {
        const Note* node = notes.GetAt(pos);
        const std::optional<bool> title =
            titles ? changeField(pos, true, node->GetTitle(), node->GetTitle(), titleAt)
                   : std::optional<bool>(false);
        const std::optional<bool> body =
            title ? changeField(pos, false, node->GetText(), text, textAt) : std::nullopt;
        if (!body) {
            progress.Close();
            ReportTooComplex(pos);
            return false;
        }
        count.notes += *title || *body;
        return true;
    };

    // The shown note first, as the pane holds it, so that Undo comes back to it.
    bool done = changeNote(start, GetWindowText(), inTitle ? at : 0, inTitle ? 0 : at);
    // "This note" stops there.
    const qsizetype last = m_searchThisNote ? start : notes.GetCount();
    for (qsizetype pos = start + 1; done && pos <= last; ++pos)
        done = progress.Step(pos - start) && changeNote(pos, notes.GetAt(pos)->GetText(), 0, 0);
    for (qsizetype pos = 1; done && !m_searchThisNote && pos < start; ++pos)
        done = progress.Step(notes.GetCount() - start + pos) &&
               changeNote(pos, notes.GetAt(pos)->GetText(), 0, 0);
    if (!done) {
        count = {0, 0, true};
        return count;
    }

    progress.Close();
    // Nothing changed makes no step.
    if (step->childCount() > 0)
        doc->GetHistory().push(step.release());
    for (const Change& change : direct) {
        if (change.title)
            doc->SetNodeTitle(change.pos, change.value);
        else
            doc->SetNodeText(change.pos, change.value);
    }

    SetWindowText(doc->GetNodeText(start));
    ResetSearch();
    return count;
}
