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

void NoteTextView::onEditFind()
{
    Q_EMIT findBarWanted(false);
}

void NoteTextView::onEditReplace()
{
    m_replaceAll = false;
    Q_EMIT findBarWanted(true);
}

void NoteTextView::setSearch(const QString& find, const SearchOptions& options, bool titles)
{
    if (titles != m_searchTitles) {
        m_searchTitles = titles;
        Registry::FindInTitles.setValue(m_searchTitles ? 1 : 0);
    }
    const SearchOptions& o = m_searchOptions;
    if (find == m_find && o.matchCase == options.matchCase && o.wholeWords == options.wholeWords &&
        o.regex == options.regex)
        return;
    // An empty field searches nothing and keeps the previous string.
    if (find.isEmpty())
        return;
    m_find = find;
    m_searchOptions = options;
    resetSearch();
}

bool NoteTextView::isTitleMatchCurrent() const
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    return m_titleMatchCurrent && m_matchShown && m_matchNote == shownPosition() &&
           start == m_searchSelStart && end == m_searchSelEnd;
}

std::optional<TextMatch> NoteTextView::selectedTextRange() const
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    if (start == end)
        return std::nullopt;
    return TextMatch{start, end - start};
}

void NoteTextView::replaceFromBar()
{
    if (m_find.isEmpty())
        return;
    const SearchPattern& pattern = currentPattern();
    int start = 0;
    int end = 0;
    getSelection(start, end);
    // Only the match the user sees selected is replaced: after a click elsewhere, Replace first
    // finds the next one.
    if (m_matchShown && m_matchNote == shownPosition() && start == m_searchSelStart &&
        end == m_searchSelEnd && shownPosition() != 0)
        replaceCurrentMatch(pattern, m_replace);
    const bool found = m_searchThisNote ? findInShownNote(pattern, m_searchTitles)
                                        : findInNotes(pattern, m_searchTitles);
    m_matchShown = found;
    m_matchNote = shownPosition();
    Q_EMIT searchDone();
}

void NoteTextView::replaceAllFromBar()
{
    if (m_find.isEmpty())
        return;
    const SearchPattern& pattern = currentPattern();
    int start = 0;
    int end = 0;
    getSelection(start, end);
    const bool atMatch = m_matchShown && m_matchNote == shownPosition() &&
                         start == m_searchSelStart && end == m_searchSelEnd;
    if (!atMatch) {
        // All goes round from a match, as after Replace next; found nowhere, it is said so.
        const bool found = m_searchThisNote ? findInShownNote(pattern, m_searchTitles)
                                            : findInNotes(pattern, m_searchTitles);
        if (!found) {
            Q_EMIT searchDone();
            return;
        }
    }
    const ReplaceCount count = replaceAllInNotes(pattern, m_searchTitles, m_replace);
    m_matchShown = false;
    if (!count.stopped) {
        const QString text =
            QStringLiteral("%1 %2 in %3 %4.")
                .arg(count.replacements)
                .arg(count.replacements == 1 ? QStringLiteral("replacement")
                                             : QStringLiteral("replacements"))
                .arg(count.notes)
                .arg(count.notes == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
        showStatus(text);
        Prompter::instance().showMessage(text, MessageIcon::Information);
    }
    Q_EMIT searchDone();
}

const SearchPattern& NoteTextView::currentPattern()
{
    const SearchOptions& o = m_searchOptions;
    const SearchOptions& p = m_patternOptions;
    if (!m_pattern || m_patternFind != m_find || o.matchCase != p.matchCase ||
        o.wholeWords != p.wholeWords || o.regex != p.regex) {
        m_pattern = std::make_unique<SearchPattern>(m_find, m_searchOptions);
        m_patternFind = m_find;
        m_patternOptions = m_searchOptions;
    }
    return *m_pattern;
}

void NoteTextView::onEditFindNext()
{
    // Without a string the find bar opens, also while Find itself is unavailable.
    if (m_find.isEmpty()) {
        Q_EMIT findBarWanted(false);
        return;
    }
    const SearchPattern& pattern = currentPattern();
    m_matchShown = m_searchThisNote ? findInShownNote(pattern, m_searchTitles)
                                    : findInNotes(pattern, m_searchTitles);
    m_matchNote = shownPosition();
    Q_EMIT searchDone();
}

void NoteTextView::onEditFindPrevious()
{
    if (m_find.isEmpty()) {
        Q_EMIT findBarWanted(false);
        return;
    }
    const SearchPattern& pattern = currentPattern();
    m_matchShown = m_searchThisNote ? findInShownNote(pattern, m_searchTitles, true)
                                    : findInNotes(pattern, m_searchTitles, true);
    m_matchNote = shownPosition();
    Q_EMIT searchDone();
}

void NoteTextView::onEditReplaceNext()
{
    if (m_find.isEmpty()) {
        onEditReplace();
        return;
    }
    // Only with the replacement in view in the find bar.
    if (!m_replaceMode)
        return;
    replaceInNotes(currentPattern(), m_searchTitles, m_replace);
    m_matchShown = false;
    Q_EMIT searchDone();
}

void NoteTextView::showNoteAt(qsizetype pos)
{
    if (NoteDocument* doc = noteDocument())
        doc->showNote(pos);
}

void NoteTextView::showStatus(const QString& text) const
{
    if (NoteDocument* doc = noteDocument())
        doc->showStatus(text);
}

void NoteTextView::reportNotFound() const
{
    Prompter::instance().showMessage(QStringLiteral("Cannot find \"%1\".").arg(m_find),
                                     MessageIcon::Information);
}

void NoteTextView::reportTooComplex(qsizetype pos) const
{
    const NoteDocument* doc = noteDocument();
    const QString title = doc && pos >= 1 && pos <= doc->nodeList().count()
                              ? doc->nodeList().at(pos)->title()
                              : QString();
    Prompter::instance().showMessage(
        QStringLiteral("The pattern is too complex to search \"%1\"; simplify it.").arg(title));
}

void NoteTextView::searchFromEnd()
{
    m_searchInTitle = false;
    m_searchFrom = m_searchMatch = m_searchText.size();
}

void NoteTextView::followMovedSelection()
{
    int start = 0;
    int end = 0;
    getSelection(start, end);
    if (start == m_searchSelStart && end == m_searchSelEnd)
        return;
    // The user clicked or selected elsewhere in the text: the search goes on from there.
    m_searchText = noteText();
    m_searchShift = 0;
    m_searchMatch = start;
    m_searchFrom = end;
    m_searchMatchLength = end - start;
    m_searchInTitle = false;
    rememberSelection();
}

NoteTextView::Found NoteTextView::findNextInNote(const SearchPattern& pattern, bool titles)
{
    followMovedSelection();
    const NoteDocument* doc = noteDocument();
    if (m_searchInTitle && titles && doc && shownPosition() != 0) {
        TextMatch match;
        const SearchResult found =
            pattern.findIn(doc->nodeList().at(shownPosition())->title(), m_titleFrom, match);
        if (found != SearchResult::NoMatch)
            return takeTitleMatch(found, match);
    }
    m_searchInTitle = false;
    return foundInText(findNextInText(pattern));
}

NoteTextView::Found NoteTextView::findPreviousInNote(const SearchPattern& pattern, bool titles)
{
    followMovedSelection();
    const NoteDocument* doc = noteDocument();
    const QString title =
        doc && shownPosition() != 0 ? doc->nodeList().at(shownPosition())->title() : QString();
    if (!m_searchInTitle) {
        if (const Found inText = foundInText(findPreviousInText(pattern)); inText != Found::None)
            return inText;
        // On into the title; a search forward from there goes through the whole text again.
        resetSearch();
        m_titleMatch = title.size();
    }
    TextMatch match;
    const SearchResult found =
        titles ? pattern.findLastIn(title, m_titleMatch, match) : SearchResult::NoMatch;
    if (found != SearchResult::NoMatch)
        return takeTitleMatch(found, match);
    m_titleMatch = m_titleFrom = 0;
    return Found::None;
}

NoteTextView::Found NoteTextView::foundInText(SearchResult result)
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

NoteTextView::Found NoteTextView::takeTitleMatch(SearchResult result, const TextMatch& match)
{
    if (result == SearchResult::TooComplex)
        return Found::TooComplex;
    m_titleMatch = match.start;
    m_titleMatchLength = match.length;
    m_titleFrom = match.end();
    m_titleMatchCurrent = true;
    // The note is the match: nothing in its text is.
    setSelection(0, 0);
    rememberSelection();
    return Found::Title;
}

SearchResult NoteTextView::noteHasMatch(const SearchPattern& pattern, bool titles,
                                        qsizetype pos) const
{
    const Note* node = noteDocument()->nodeList().at(pos);
    TextMatch match;
    if (titles) {
        if (const SearchResult found = pattern.findIn(node->title(), 0, match);
            found != SearchResult::NoMatch)
            return found;
    }
    return pattern.findIn(node->text(), 0, match);
}

bool NoteTextView::findInNotes(const SearchPattern& pattern, bool titles, bool backward)
{
    NoteDocument* doc = noteDocument();
    if (!doc)
        return false;
    if (!pattern.isValid()) {
        Prompter::instance().showMessage(
            pattern.errorString().isEmpty()
                ? QStringLiteral("Cannot find \"%1\".").arg(m_find)
                : QStringLiteral("The regular expression is not valid: %1.")
                      .arg(pattern.errorString()));
        return false;
    }
    showStatus(QString());
    const auto inNote = [&] {
        return backward ? findPreviousInNote(pattern, titles) : findNextInNote(pattern, titles);
    };
    switch (inNote()) {
    case Found::None:
        break;
    case Found::TooComplex:
        reportTooComplex(shownPosition());
        return false;
    default:
        return true;
    }

    const auto [first, last] = searchSpan();
    const qsizetype count = qMax<qsizetype>(0, last - first + 1);
    // Going back from the root (or from outside the notes searched) starts at the last note.
    const qsizetype shown = shownPosition();
    const qsizetype start =
        shown < first || shown > last ? (backward ? last + 1 : first - 1) : shown;
    const qsizetype step = backward ? -1 : 1;
    SearchProgress progress(
        window(), QStringLiteral("Find"),
        QStringLiteral("Searching the notes for \"%1\"...").arg(SearchProgress::shown(m_find)),
        count, pattern.isRegularExpression());
    // Every other note once, going round past the end; the shown note last, from its other end.
    for (qsizetype k = 1; k <= count; ++k) {
        // Cancelled, the search leaves everything where it was.
        if (!progress.step(k - 1))
            return false;
        qsizetype pos = start + step * k;
        if (pos > last)
            pos -= count;
        else if (pos < first)
            pos += count;
        const bool wrapped = backward ? pos >= start : pos <= start;
        if (pos != start) {
            const SearchResult found = noteHasMatch(pattern, titles, pos);
            if (found == SearchResult::TooComplex) {
                progress.close();
                reportTooComplex(pos);
                return false;
            }
            if (found == SearchResult::NoMatch)
                continue;
        }
        progress.close();
        if (pos == start)
            resetSearch();
        else
            showNoteAt(pos);
        if (backward)
            searchFromEnd();
        const Found found = inNote();
        if (found == Found::None)
            continue;
        if (found == Found::TooComplex) {
            reportTooComplex(pos);
            return false;
        }
        if (wrapped)
            showStatus(
                backward ? QStringLiteral(
                               "Passed the beginning of the notes; continued from the bottom.")
                         : QStringLiteral("Passed the end of the notes; continued from the top."));
        return true;
    }
    progress.close();
    reportNotFound();
    return false;
}

bool NoteTextView::findInShownNote(const SearchPattern& pattern, bool titles, bool backward)
{
    if (!noteDocument())
        return false;
    if (!pattern.isValid()) {
        Prompter::instance().showMessage(
            pattern.errorString().isEmpty()
                ? QStringLiteral("Cannot find \"%1\".").arg(m_find)
                : QStringLiteral("The regular expression is not valid: %1.")
                      .arg(pattern.errorString()));
        return false;
    }
    showStatus(QString());
    for (int round = 0; round < 2; ++round) {
        const Found found =
            backward ? findPreviousInNote(pattern, titles) : findNextInNote(pattern, titles);
        if (found == Found::TooComplex) {
            reportTooComplex(shownPosition());
            return false;
        }
        if (found != Found::None) {
            if (round == 1)
                showStatus(backward ? QStringLiteral("Passed the beginning of the note; "
                                                     "continued from the bottom.")
                                    : QStringLiteral("Passed the end of the note; continued "
                                                     "from the top."));
            return true;
        }
        // Round to the other end of the note.
        resetSearch();
        if (backward)
            searchFromEnd();
    }
    reportNotFound();
    return false;
}

void NoteTextView::replaceCurrentMatch(const SearchPattern& pattern, const QString& replace)
{
    NoteDocument* doc = noteDocument();
    if (!doc || shownPosition() == 0)
        return;
    if (m_searchInTitle) {
        // A title replaced is the note renamed, a step of the history like any rename.
        const QString title = doc->nodeList().at(shownPosition())->title();
        const std::optional<QString> replacement =
            pattern.replacement(title, {m_titleMatch, m_titleMatchLength}, replace);
        if (!replacement) {
            reportTooComplex(shownPosition());
            return;
        }
        const QString renamed =
            title.left(m_titleMatch) + *replacement + title.mid(m_titleMatch + m_titleMatchLength);
        m_titleFrom = m_titleMatch + replacement->size();
        if (renamed == title)
            return;
        if (OutlineModel* model = doc->outlineModel())
            doc->history().push(new NoteValueCommand(model, QStringLiteral("Rename Note"),
                                                     shownPosition(), NoteValueCommand::Title,
                                                     renamed));
        else
            doc->setNodeTitle(shownPosition(), renamed);
        return;
    }
    replaceTextMatch(pattern, replace, doc);
}

void NoteTextView::replaceInNotes(const SearchPattern& pattern, bool titles, const QString& replace)
{
    if (!findInNotes(pattern, titles))
        return;
    switch (Prompter::instance().askReplace()) {
    case ReplaceAnswer::Replace:
        replaceCurrentMatch(pattern, replace);
        break;
    case ReplaceAnswer::ReplaceAll: {
        const ReplaceCount count = replaceAllInNotes(pattern, titles, replace);
        if (count.stopped)
            break;
        const QString text =
            QStringLiteral("%1 %2 in %3 %4.")
                .arg(count.replacements)
                .arg(count.replacements == 1 ? QStringLiteral("replacement")
                                             : QStringLiteral("replacements"))
                .arg(count.notes)
                .arg(count.notes == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
        showStatus(text);
        Prompter::instance().showMessage(text, MessageIcon::Information);
        break;
    }
    default: // No and Cancel leave the match; the next Replace next goes on after it
        break;
    }
}

NoteTextView::ReplaceCount NoteTextView::replaceAllInNotes(const SearchPattern& pattern,
                                                           bool titles, const QString& replace)
{
    ReplaceCount count;
    NoteDocument* doc = noteDocument();
    if (!doc || shownPosition() == 0)
        return count;
    const NoteList& notes = doc->nodeList();
    const qsizetype start = shownPosition();
    // The current match: in the title, or at this offset of the text as it stands now.
    const bool inTitle = m_searchInTitle;
    const qsizetype at = inTitle ? m_titleMatch : m_searchMatch + m_searchShift;

    // First every note is searched and its new title and text made, changing nothing, so that
    // a search the user cancels, or one the matcher gives up on, leaves the notes as they were.
    // The changes are gathered as one step of the history, made only once every note is done;
    // each is taken while its note is at hand, which a second pass over the notes would not be.
    OutlineModel* model = doc->outlineModel();
    const bool inHistory = model && model->nodeList() == &notes;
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
        std::optional<qsizetype> n = pattern.replaceAll(value, replace, after);
        if (n && after > 0) {
            const std::optional<qsizetype> before = pattern.replaceAll(value, replace, 0, after);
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
        QStringLiteral("Replacing \"%1\" in the notes...").arg(SearchProgress::shown(m_find)),
        notes.count(), pattern.isRegularExpression());
    const auto changeNote = [&](qsizetype pos, const QString& text, qsizetype titleAt,
                                qsizetype textAt) {
        const Note* node = notes.at(pos);
        const std::optional<bool> title =
            titles ? changeField(pos, true, node->title(), node->title(), titleAt)
                   : std::optional<bool>(false);
        const std::optional<bool> body =
            title ? changeField(pos, false, node->text(), text, textAt) : std::nullopt;
        if (!body) {
            progress.close();
            reportTooComplex(pos);
            return false;
        }
        count.notes += *title || *body;
        return true;
    };

    // The shown note first, as the pane holds it, so that Undo comes back to it.
    bool done = changeNote(start, noteText(), inTitle ? at : 0, inTitle ? 0 : at);
    // "This note" stops there.
    const auto [first, end] = searchSpan();
    const qsizetype last = m_searchThisNote ? start : end;
    for (qsizetype pos = start + 1; done && pos <= last; ++pos)
        done = progress.step(pos - start) && changeNote(pos, notes.at(pos)->text(), 0, 0);
    for (qsizetype pos = first; done && !m_searchThisNote && pos < start; ++pos)
        done = progress.step(end - start + pos - first + 1) &&
               changeNote(pos, notes.at(pos)->text(), 0, 0);
    if (!done) {
        count = {0, 0, true};
        return count;
    }

    progress.close();
    // Nothing changed makes no step.
    if (step->childCount() > 0)
        doc->history().push(step.release());
    for (const Change& change : direct) {
        if (change.title)
            doc->setNodeTitle(change.pos, change.value);
        else
            doc->setNodeText(change.pos, change.value);
    }

    setNoteText(doc->nodeText(start));
    resetSearch();
    return count;
}

std::pair<qsizetype, qsizetype> NoteTextView::searchSpan() const
{
    const NoteDocument* doc = noteDocument();
    const qsizetype count = doc ? doc->nodeList().count() : 0;
    if (!m_searchSpan)
        return {1, count};
    const auto [first, last] = m_searchSpan();
    return {qMax<qsizetype>(1, first), qMin(count, last)};
}
