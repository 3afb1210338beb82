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
    keepSelectionVisibleUnfocused();

    m_recentFinds.load();
    m_searchTitles = Registry::FindInTitles.value() != 0;
    // What the Edit commands can do follows the selection, the undo steps and the clipboard.
    connect(this, &QPlainTextEdit::copyAvailable, this, [this] { updateActions(); });
    connect(this, &QPlainTextEdit::undoAvailable, this, [this] { updateActions(); });
    connect(this, &QPlainTextEdit::redoAvailable, this, [this] { updateActions(); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { updateActions(); });
}

void NoteTextView::onDatesSpecify()
{
    QDate first;
    QDate last;
    if (isReadOnly() || !Prompter::instance().selectDate(first, last))
        return;
    insertIntoNoteText(spacedFromNeighbours(formatDateRange(first, last)));
}

namespace {

// Part of a word: a letter or digit, or a mark that belongs to one.
bool isWordCharacter(char32_t ch)
{
    return QChar::isLetterOrNumber(ch) || QChar::isMark(ch);
}

} // namespace

QString NoteTextView::spacedFromNeighbours(const QString& text) const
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
    if (isWordCharacter(before) && isWordCharacter(text.front().unicode()))
        spaced.prepend(QLatin1Char(' '));
    if (isWordCharacter(after) && isWordCharacter(text.back().unicode()))
        spaced.append(QLatin1Char(' '));
    return spaced;
}

void NoteTextView::insertIntoNoteText(const QString& text)
{
    if (!hasFocus())
        setFocus();
    // In place of the selection, or at the caret; Undo can take it back like typing.
    replaceSelection(text, true);
}

void NoteTextView::connectActions(const ActionRegistry& actions)
{
    const auto on = [&](const char* id, auto run) {
        QAction* action = actions.action(id);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    // With the root selected, the search starts at the first note.
    on("editFind", [this] { onEditFind(); });
    on("editReplace", [this] { onEditReplace(); });
    on("findNext", [this] { onEditFindNext(); });
    on("findPrevious", [this] { onEditFindPrevious(); });
    on("replaceNext", [this] { onEditReplaceNext(); });
    on("datesCalendar", [] {
        QDate first;
        QDate last;
        Prompter::instance().selectDate(first, last);
    });
    m_datesSpecify = on("datesSpecify", [this] { onDatesSpecify(); });
    updateActions();
}

void NoteTextView::updateActions()
{
    // With the root selected there is no note to put a date into.
    if (m_datesSpecify)
        m_datesSpecify->setEnabled(!isReadOnly());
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

qsizetype NoteTextView::shownPosition() const
{
    const NoteDocument* doc = noteDocument();
    return doc ? doc->shownNote() : 0;
}

void NoteTextView::keepSelectionVisibleUnfocused()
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
        keepSelectionVisibleUnfocused();
}

bool NoteTextView::focusNextPrevChild(bool next)
{
    if (next)
        return NoteTextEdit::focusNextPrevChild(next);
    Q_EMIT backToOutline();
    return true;
}

void NoteTextView::onEditChange()
{
    if (NoteDocument* doc = noteDocument())
        doc->setModifiedFlag(true);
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
    const QString text = noteText();
    if (const qsizetype shown = doc->shownNote(); shown != 0)
        doc->storeNoteText(shown, text);

    doc->setShownNote(pos);
    const bool root = pos == 0;
    if (root) {
        setNoteText(QString());
        setReadOnly(true);
    } else {
        setNoteText(doc->nodeText(pos));
        setReadOnly(false);
    }
    updateActions();
    // The root has no text of its own: the pane says so, greyed, rather than look like an empty
    // note that refuses typing.
    setPlaceholderText(root ? QStringLiteral("Select a note to see its text") : QString());
    viewport()->setBackgroundRole(root ? QPalette::Window : QPalette::Base);
    resetSearch();
}

void NoteTextView::onTextNotFound(const QString& find)
{
    const QString text = QLatin1Char('\'') + find + QStringLiteral("' not found!\nStart again?");
    if (Prompter::instance().askYesNo(text))
        resetSearch();
}

// --- search -----------------------------------------------------------------------------------

void NoteTextView::resetSearch()
{
    m_searchText = noteText();
    m_searchFrom = 0;
    m_searchMatch = 0;
    m_searchShift = 0;
    m_searchMatchLength = 0;
    m_searchInTitle = true;
    m_titleFrom = 0;
    m_titleMatch = 0;
    m_titleMatchLength = 0;
    m_titleMatchCurrent = false;
    rememberSelection();
}

void NoteTextView::rememberSelection()
{
    getSelection(m_searchSelStart, m_searchSelEnd);
}

bool NoteTextView::findNextInText(const QString& find, bool matchCase)
{
    SearchOptions options;
    options.matchCase = matchCase;
    return findNextInText(SearchPattern(find, options)) == SearchResult::Match;
}

SearchResult NoteTextView::findNextInText(const SearchPattern& pattern)
{
    TextMatch match;
    if (const SearchResult found = pattern.findIn(m_searchText, m_searchFrom, match);
        found != SearchResult::Match)
        return found;
    setSelection(int(match.start + m_searchShift), int(match.end() + m_searchShift));
    rememberSelection();
    m_searchMatch = match.start;
    m_searchMatchLength = match.length;
    m_searchFrom = match.end();
    m_searchInTitle = false;
    m_titleMatchCurrent = false;
    return SearchResult::Match;
}

SearchResult NoteTextView::findPreviousInText(const SearchPattern& pattern)
{
    if (m_searchShift != 0) {
        // Replacements moved the text: go back from where the last one ended, in the text as it
        // is now.
        const qsizetype at = m_searchFrom + m_searchShift;
        m_searchText = noteText();
        m_searchFrom = m_searchMatch = at;
        m_searchShift = 0;
    }
    TextMatch match;
    if (const SearchResult found = pattern.findLastIn(m_searchText, m_searchMatch, match);
        found != SearchResult::Match)
        return found;
    setSelection(int(match.start), int(match.end()));
    rememberSelection();
    m_searchMatch = match.start;
    m_searchMatchLength = match.length;
    m_searchFrom = match.end();
    m_searchInTitle = false;
    m_titleMatchCurrent = false;
    return SearchResult::Match;
}

bool NoteTextView::replaceNextInText(const QString& find, bool matchCase, const QString& replace,
                                     bool& atEnd)
{
    SearchOptions options;
    options.matchCase = matchCase;
    return replaceNextInText(SearchPattern(find, options), replace, atEnd);
}

bool NoteTextView::replaceNextInText(const SearchPattern& pattern, const QString& replace,
                                     bool& atEnd)
{
    if (const SearchResult found = findNextInText(pattern); found != SearchResult::Match) {
        if (found == SearchResult::TooComplex)
            reportTooComplex(shownPosition());
        return false;
    }

    bool replaceIt = m_replaceAll;
    if (!replaceIt) {
        switch (Prompter::instance().askReplace()) {
        case ReplaceAnswer::ReplaceAll:
            m_replaceAll = true;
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
        replaceTextMatch(pattern, replace, m_replaceAll ? nullptr : noteDocument());
    }
    atEnd = m_searchFrom == m_searchText.size();
    return true;
}

void NoteTextView::replaceTextMatch(const SearchPattern& pattern, const QString& replace,
                                    NoteDocument* history)
{
    const qsizetype shown = shownPosition();
    const std::optional<QString> replacement =
        pattern.replacement(m_searchText, {m_searchMatch, m_searchMatchLength}, replace);
    if (!replacement) {
        reportTooComplex(shown);
        return;
    }
    // On its own step of the history, apart from what was typed before it.
    if (history && shown != 0)
        history->storeNoteText(shown, noteText());
    replaceSelection(*replacement, false);
    rememberSelection();
    m_searchShift += replacement->size() - m_searchMatchLength;
    if (history && shown != 0)
        history->storeNoteText(shown, noteText(), QStringLiteral("Replace"));
}

// --- Edit commands ----------------------------------------------------------------------------

NoteTextView::Pane NoteTextView::paneWithFocus() const
{
    // Only the panes themselves count: a child such as the outline's rename box is neither, so
    // Cut there never cuts the note being renamed.
    const QWidget* focus = commandFocusWidget();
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
    switch (paneWithFocus()) {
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
        return !selectedNoteText().isEmpty();
    case EditCommand::Paste:
        // Only text can be pasted into a note.
        return canPaste();
    case EditCommand::Undo:
        return isUndoAvailable();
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
    if (paneWithFocus() != Pane::Text)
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
        undoIfAvailable();
        break;
    case EditCommand::Redo:
        break;
    }
}
