// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/NoteTextView.h"

#include "app/ActionRegistry.h"
#include "app/Prompter.h"
#include "app/ui/CommandFocus.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/outline/DateText.h"
#include "core/outline/SearchPattern.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QTextDocument>

NoteTextView::NoteTextView(QWidget* parent) : NoteTextEdit(parent)
{
    setObjectName(QStringLiteral("text"));

    // Lines wrap at the pane's width, so there is nothing to scroll across.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KeepSelectionVisibleUnfocused();

    m_recentFinds.Load();
    m_bSearchTitles = Registry::FindInTitles.Get() != 0;
    // What the Edit commands can do follows the selection, the undo steps and the clipboard.
    connect(this, &QPlainTextEdit::copyAvailable, this, [this] { updateActions(); });
    connect(this, &QPlainTextEdit::undoAvailable, this, [this] { updateActions(); });
    connect(this, &QPlainTextEdit::redoAvailable, this, [this] { updateActions(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { updateActions(); });
}

void NoteTextView::OnDatesSpecify()
{
    QDate first;
    QDate last;
    if (IsReadOnly() || !Prompter::Get().SelectDate(first, last))
        return;
    InsertIntoNoteText(SpacedFromNeighbours(FormatDateRange(first, last)));
}

namespace {

// Part of a word: a letter or digit, or a mark that belongs to one.
bool IsWordCharacter(char32_t ch)
{
    return QChar::isLetterOrNumber(ch) || QChar::isMark(ch);
}

} // namespace

QString NoteTextView::SpacedFromNeighbours(const QString& text) const
{
    if (text.isEmpty())
        return text;
    const QTextCursor cursor = textCursor();
    const QTextDocument* doc = document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // The characters the text will touch, whole even where they take two UTF-16 units. A line
    // break reads as a paragraph separator, the end of the text as nothing: neither is a word.
    char32_t before = start > 0 ? doc->characterAt(start - 1).unicode() : 0;
    if (QChar::isLowSurrogate(before) && start > 1) {
        const QChar high = doc->characterAt(start - 2);
        if (high.isHighSurrogate())
            before = QChar::surrogateToUcs4(high.unicode(), char16_t(before));
    }
    char32_t after = doc->characterAt(end).unicode();
    if (QChar::isHighSurrogate(after)) {
        const QChar low = doc->characterAt(end + 1);
        if (low.isLowSurrogate())
            after = QChar::surrogateToUcs4(char16_t(after), low.unicode());
    }
    QString spaced = text;
    if (IsWordCharacter(before) && IsWordCharacter(text.front().unicode()))
        spaced.prepend(QLatin1Char(' '));
    if (IsWordCharacter(after) && IsWordCharacter(text.back().unicode()))
        spaced.append(QLatin1Char(' '));
    return spaced;
}

void NoteTextView::InsertIntoNoteText(const QString& text)
{
    if (!hasFocus())
        setFocus();
    // In place of the selection, or at the caret; Undo can take it back like typing.
    ReplaceSel(text, true);
}

void NoteTextView::connectActions(const ActionRegistry& actions)
{
    const auto on = [&](const char* id, auto run) {
        QAction* action = actions.action(id);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    // With the root selected, the search starts at the first note.
    on("editFind", [this] { OnEditFind(); });
    on("editReplace", [this] { OnEditReplace(); });
    on("findNext", [this] { OnEditFindNext(); });
    on("findPrevious", [this] { OnEditFindPrevious(); });
    on("replaceNext", [this] { OnEditReplaceNext(); });
    on("datesCalendar", [] {
        QDate first;
        QDate last;
        Prompter::Get().SelectDate(first, last);
    });
    m_pDatesSpecify = on("datesSpecify", [this] { OnDatesSpecify(); });
    updateActions();
}

void NoteTextView::updateActions()
{
    // With the root selected there is no note to put a date into.
    if (m_pDatesSpecify)
        m_pDatesSpecify->setEnabled(!IsReadOnly());
    Q_EMIT editStateChanged();
}

NoteTextView::~NoteTextView() = default;

void NoteTextView::setNoteDocument(NoteDocument* doc)
{
    if (m_document == doc)
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = doc;
    if (doc)
        connect(doc, &NoteDocument::notesReset, this, &NoteTextView::refresh);
}

NoteDocument* NoteTextView::noteDocument() const
{
    return m_document;
}

qsizetype NoteTextView::ShownPosition() const
{
    const NoteDocument* doc = noteDocument();
    return doc ? doc->GetShownNote() : 0;
}

void NoteTextView::KeepSelectionVisibleUnfocused()
{
    // A search shows its match here while a prompt has the focus.
    QPalette pal = palette();
    bool changed = false;
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        if (pal.brush(QPalette::Inactive, role) != pal.brush(QPalette::Active, role)) {
            pal.setBrush(QPalette::Inactive, role, pal.brush(QPalette::Active, role));
            changed = true;
        }
    }
    if (changed)
        setPalette(pal);
}

void NoteTextView::changeEvent(QEvent* event)
{
    NoteTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        KeepSelectionVisibleUnfocused();
}

bool NoteTextView::focusNextPrevChild(bool next)
{
    if (next)
        return NoteTextEdit::focusNextPrevChild(next);
    Q_EMIT BackToOutline();
    return true;
}

void NoteTextView::OnEditChange()
{
    if (NoteDocument* doc = noteDocument())
        doc->SetModifiedFlag(true);
}

void NoteTextView::refresh()
{
    if (noteDocument())
        viewport()->update();
}

void NoteTextView::showNote(qsizetype pos)
{
    NoteDocument* doc = noteDocument();
    if (!doc)
        return;

    // A changed text enters the history as one step.
    const QString text = GetWindowText();
    if (const qsizetype shown = doc->GetShownNote(); shown != 0)
        doc->StoreNoteText(shown, text);

    doc->SetShownNote(pos);
    const bool root = pos == 0;
    if (root) {
        SetWindowText(QString());
        SetReadOnly(true);
    } else {
        SetWindowText(doc->GetNodeText(pos));
        SetReadOnly(false);
    }
    updateActions();
    // The root has no text of its own: the pane says so, greyed, rather than look like an empty
    // note that refuses typing.
    setPlaceholderText(root ? QStringLiteral("Select a note to see its text") : QString());
    viewport()->setBackgroundRole(root ? QPalette::Window : QPalette::Base);
    ResetSearch();
}

void NoteTextView::OnTextNotFound(const QString& find)
{
    const QString text = QLatin1Char('\'') + find + QStringLiteral("' not found!\nStart again?");
    if (Prompter::Get().askYesNo(text))
        ResetSearch();
}

// --- search -----------------------------------------------------------------------------------

void NoteTextView::ResetSearch()
{
    m_strSearchText = GetWindowText();
    m_nSearchFrom = 0;
    m_nSearchMatch = 0;
    m_nSearchShift = 0;
    m_nSearchMatchLength = 0;
    m_bSearchInTitle = true;
    m_nTitleFrom = 0;
    m_nTitleMatch = 0;
    m_nTitleMatchLength = 0;
    m_titleMatchCurrent = false;
    RememberSelection();
}

void NoteTextView::RememberSelection()
{
    GetSel(m_nSearchSelStart, m_nSearchSelEnd);
}

bool NoteTextView::FindNextInText(const QString& find, bool matchCase)
{
    SearchOptions options;
    options.matchCase = matchCase;
    return FindNextInText(SearchPattern(find, options)) == SearchResult::Match;
}

SearchResult NoteTextView::FindNextInText(const SearchPattern& pattern)
{
    TextMatch match;
    if (const SearchResult found = pattern.FindIn(m_strSearchText, m_nSearchFrom, match);
        found != SearchResult::Match)
        return found;
    SetSel(int(match.start + m_nSearchShift), int(match.End() + m_nSearchShift));
    RememberSelection();
    m_nSearchMatch = match.start;
    m_nSearchMatchLength = match.length;
    m_nSearchFrom = match.End();
    m_bSearchInTitle = false;
    m_titleMatchCurrent = false;
    return SearchResult::Match;
}

SearchResult NoteTextView::FindPreviousInText(const SearchPattern& pattern)
{
    if (m_nSearchShift != 0) {
        // Replacements moved the text: go back from where the last one ended, in the text as it
        // is now.
        const qsizetype at = m_nSearchFrom + m_nSearchShift;
        m_strSearchText = GetWindowText();
        m_nSearchFrom = m_nSearchMatch = at;
        m_nSearchShift = 0;
    }
    TextMatch match;
    if (const SearchResult found = pattern.FindLastIn(m_strSearchText, m_nSearchMatch, match);
        found != SearchResult::Match)
        return found;
    SetSel(int(match.start), int(match.End()));
    RememberSelection();
    m_nSearchMatch = match.start;
    m_nSearchMatchLength = match.length;
    m_nSearchFrom = match.End();
    m_bSearchInTitle = false;
    m_titleMatchCurrent = false;
    return SearchResult::Match;
}

bool NoteTextView::ReplaceNextInText(const QString& find, bool matchCase, const QString& replace,
                                     bool& atEnd)
{
    SearchOptions options;
    options.matchCase = matchCase;
    return ReplaceNextInText(SearchPattern(find, options), replace, atEnd);
}

bool NoteTextView::ReplaceNextInText(const SearchPattern& pattern, const QString& replace,
                                     bool& atEnd)
{
    if (const SearchResult found = FindNextInText(pattern); found != SearchResult::Match) {
        if (found == SearchResult::TooComplex)
            ReportTooComplex(ShownPosition());
        return false;
    }

    bool replaceIt = m_bReplaceAll;
    if (!replaceIt) {
        switch (Prompter::Get().AskReplace()) {
        case ReplaceAnswer::ReplaceAll:
            m_bReplaceAll = true;
            replaceIt = true;
            break;
        case ReplaceAnswer::Replace:
            replaceIt = true;
            break;
        default: // No and Cancel leave this match and go on
            break;
        }
    }
    if (replaceIt) {
        // A replacement answered on its own is a step of the history by itself; in a run of All
        // the run is written back as a whole.
        ReplaceTextMatch(pattern, replace, m_bReplaceAll ? nullptr : noteDocument());
    }
    atEnd = m_nSearchFrom == m_strSearchText.size();
    return true;
}

void NoteTextView::ReplaceTextMatch(const SearchPattern& pattern, const QString& replace,
                                    NoteDocument* history)
{
    const qsizetype shown = ShownPosition();
    const std::optional<QString> replacement =
        pattern.Replacement(m_strSearchText, {m_nSearchMatch, m_nSearchMatchLength}, replace);
    if (!replacement) {
        ReportTooComplex(shown);
        return;
    }
    // On its own step of the history, apart from what was typed before it.
    if (history && shown != 0)
        history->StoreNoteText(shown, GetWindowText());
    ReplaceSel(*replacement, false);
    RememberSelection();
    m_nSearchShift += replacement->size() - m_nSearchMatchLength;
    if (history && shown != 0)
        history->StoreNoteText(shown, GetWindowText(), QStringLiteral("Replace"));
}

// --- Edit commands ----------------------------------------------------------------------------

NoteTextView::Pane NoteTextView::PaneWithFocus() const
{
    // Only the panes themselves count: a child such as the outline's rename box is neither, so
    // Cut there never cuts the note being renamed.
    const QWidget* focus = CommandFocusWidget();
    if (!focus)
        return Pane::Neither;
    if (focus == this || focus == viewport())
        return Pane::Text;
    // Another pane of the window (the outline) itself, or its viewport.
    for (const QWidget* w : {focus, static_cast<const QWidget*>(focus->parentWidget())}) {
        if (!w || !w->inherits("OutlineView"))
            continue;
        const auto* area = qobject_cast<const QAbstractScrollArea*>(w);
        if (focus == w || (area && focus == area->viewport()))
            return Pane::Other;
    }
    return Pane::Neither;
}

bool NoteTextView::isEditCommandEnabled(EditCommand command, bool current) const
{
    switch (PaneWithFocus()) {
    case Pane::Other:
        return false;
    case Pane::Neither:
        return current;
    case Pane::Text:
        break;
    }
    switch (command) {
    case EditCommand::Cut:
    case EditCommand::Copy:
        return !GetSelectedText().isEmpty();
    case EditCommand::Paste:
        // Only text can be pasted into a note.
        return canPaste();
    case EditCommand::Undo:
        return CanUndo();
    case EditCommand::Redo:
        return document()->isRedoAvailable();
    }
    return false;
}

void NoteTextView::runEditCommand(EditCommand command)
{
    // Redo goes ahead wherever the focus is, once it is enabled.
    if (command == EditCommand::Redo) {
        redo();
        return;
    }
    if (PaneWithFocus() != Pane::Text)
        return;
    switch (command) {
    case EditCommand::Cut:
        cut();
        break;
    case EditCommand::Copy:
        copy();
        break;
    case EditCommand::Paste:
        paste();
        break;
    case EditCommand::Undo:
        Undo();
        break;
    case EditCommand::Redo:
        break;
    }
}
