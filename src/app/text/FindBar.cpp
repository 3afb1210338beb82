// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/FindBar.h"

#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
// A slice of the background count ends after this long, so the field answers every keystroke.
constexpr qint64 kSliceMs = 8;
} // namespace

// The controls are built and filled before their signals are connected, so setting them up starts
// no search: adding the first scope entry, for instance, already changes the combo's current
// index. Each control has the bar or the replace row as its parent, and Qt deletes it with them. A
// null view is allowed here; the connections to it are then left out.
FindBar::FindBar(NoteTextView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("findBar"));

    auto* findLabel = new QLabel(QStringLiteral("Find:"), this);
    m_findCombo = new QComboBox(this);
    m_findCombo->setObjectName(QStringLiteral("findField"));
    // An editable combo box is what gives lineEdit() a line edit to return; the event filter below
    // and open() both use it without a null test.
    m_findCombo->setEditable(true);
    // The list holds the recent strings only, in their order: what the user types is neither
    // added to it nor completed from it, so the string searched for is exactly the one typed.
    m_findCombo->setInsertPolicy(QComboBox::NoInsert);
    m_findCombo->setCompleter(nullptr);
    m_findCombo->setMinimumContentsLength(16);
    // The width follows the minimum length set above, not the longest entry, so a long recent
    // string does not widen the bar.
    m_findCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    findLabel->setBuddy(m_findCombo);

    m_previous = new QPushButton(QStringLiteral("Previous"), this);
    m_previous->setObjectName(QStringLiteral("findPreviousButton"));
    m_previous->setToolTip(QStringLiteral("Find the previous match (Shift+Enter, Shift+F3)"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("findNextButton"));
    m_next->setToolTip(QStringLiteral("Find the next match (Enter, F3)"));
    // The buttons never take the focus from the field: Enter goes on searching.
    for (QPushButton* button : {m_previous, m_next})
        button->setFocusPolicy(Qt::NoFocus);

    m_matchCase = new QCheckBox(QStringLiteral("Match Case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCaseCheck"));
    m_wholeWords = new QCheckBox(QStringLiteral("Whole words"), this);
    m_wholeWords->setObjectName(QStringLiteral("wholeWordsCheck"));
    m_regex = new QCheckBox(QStringLiteral("Regular expression"), this);
    m_regex->setObjectName(QStringLiteral("regexCheck"));
    m_titles = new QCheckBox(QStringLiteral("Search note titles too"), this);
    m_titles->setObjectName(QStringLiteral("titlesCheck"));
    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("scopeCombo"));
    // The order of the two entries matters: the handler connected below takes index 1 to mean
    // "This note".
    m_scope->addItem(QStringLiteral("All notes"));
    m_scope->addItem(QStringLiteral("This note"));
    m_scope->setToolTip(QStringLiteral("Where to search"));

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("matchCount"));
    // Room for a long count is kept from the start, so the neighbouring field and buttons do not
    // shift while the text changes between blank and a count. A longer text can still widen the
    // label.
    m_count->setMinimumWidth(
        m_count->fontMetrics().horizontalAdvance(QStringLiteral("0000 of 00000")));
    m_patternError = new QLabel(this);
    m_patternError->setObjectName(QStringLiteral("patternError"));
    m_patternError->hide();

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closeFindBar"));
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setToolTip(QStringLiteral("Close the find bar (Escape)"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);

    // The replacement's label, field and buttons share one container, so open() shows or hides
    // them in a single call.
    m_replaceRow = new QWidget(this);
    m_replaceRow->setObjectName(QStringLiteral("replaceRow"));
    auto* replaceLabel = new QLabel(QStringLiteral("Replace with:"), m_replaceRow);
    m_replaceEdit = new QLineEdit(m_replaceRow);
    m_replaceEdit->setObjectName(QStringLiteral("replaceEdit"));
    replaceLabel->setBuddy(m_replaceEdit);
    m_replace = new QPushButton(QStringLiteral("Replace"), m_replaceRow);
    m_replace->setObjectName(QStringLiteral("replaceButton"));
    m_replace->setToolTip(QStringLiteral("Replace the selected match and find the next one"));
    m_replaceAll = new QPushButton(QStringLiteral("Replace All"), m_replaceRow);
    m_replaceAll->setObjectName(QStringLiteral("replaceAllButton"));
    for (QPushButton* button : {m_replace, m_replaceAll})
        button->setFocusPolicy(Qt::NoFocus);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel);
    findRow->addWidget(m_findCombo, 1);
    findRow->addWidget(m_previous);
    findRow->addWidget(m_next);
    findRow->addWidget(m_count);
    findRow->addWidget(m_close);
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(m_matchCase);
    optionsRow->addWidget(m_wholeWords);
    optionsRow->addWidget(m_regex);
    optionsRow->addWidget(m_titles);
    optionsRow->addWidget(m_scope);
    optionsRow->addStretch(1);
    auto* replaceLayout = new QHBoxLayout(m_replaceRow);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->addWidget(replaceLabel);
    replaceLayout->addWidget(m_replaceEdit, 1);
    replaceLayout->addWidget(m_replace);
    replaceLayout->addWidget(m_replaceAll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addLayout(findRow);
    layout->addWidget(m_patternError);
    layout->addWidget(m_replaceRow);
    layout->addLayout(optionsRow);

    // Tab from the field goes to the replacement; the options are a click away.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_matchCase, m_wholeWords, m_regex, m_titles, m_scope})
        w->setFocusPolicy(Qt::ClickFocus);
    // The keyboard reaches the field through the combo box, which has the focus and passes the
    // keys on to its line edit: both are watched.
    m_findCombo->installEventFilter(this);
    m_findCombo->lineEdit()->installEventFilter(this);
    m_replaceEdit->installEventFilter(this);

    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_replace, &QPushButton::clicked, this, &FindBar::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    // The view gets the new search at once, and updateButtons() rebuilds the pattern so that a
    // mistake in it shows on this keystroke. Highlights and count wait for the timer.
    connect(m_findCombo, &QComboBox::editTextChanged, this, [this] {
        pushSearch();
        updateButtons();
        scheduleUpdate(true);
    });
    for (QCheckBox* box : {m_matchCase, m_wholeWords, m_regex, m_titles}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            pushSearch();
            updateButtons();
            scheduleUpdate(true);
        });
    }
    connect(m_scope, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_view)
            m_view->setSearchThisNote(index == 1);
        scheduleUpdate(true);
    });
    connect(m_replaceEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_view)
            m_view->setReplaceText(text);
    });

    // A single shot with no delay fires once control is back in the event loop, and starting it
    // again while it is pending adds no second run. One key typed in the note can change both text
    // and cursor, and still causes one update.
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &FindBar::updateMatches);
    // This timer does not repeat by itself: countSlice() starts it again while notes are left, so
    // other events get their turn between two slices.
    m_countTimer.setSingleShot(true);
    m_countTimer.setInterval(0);
    connect(&m_countTimer, &QTimer::timeout, this, &FindBar::countSlice);

    if (m_view) {
        // Typing in the note, another note shown, a search that moved: the highlights and the
        // place in the count follow.
        connect(m_view, &QPlainTextEdit::textChanged, this, [this] { scheduleUpdate(false); });
        // These connections ask for no recount. countText() takes the shown note's matches from
        // the pane each time and uses the stored counts for the other notes only.
        connect(m_view, &QPlainTextEdit::cursorPositionChanged, this,
                [this] { scheduleUpdate(false); });
        connect(m_view, &NoteTextView::searchDone, this, [this] { scheduleUpdate(false); });
    }
    // The bar starts closed, and while it is hidden scheduleUpdate() ignores requests, so edits in
    // the note cost nothing until open() is called.
    hide();
}

FindBar::~FindBar() = default;

// Also works on a bar that is already open, for example to add the replace row. The controls are
// filled with their signals blocked, so the search is sent to the view once, at the end, when they
// all agree.
void FindBar::open(bool replaceMode)
{
    m_replaceMode = replaceMode;
    m_replaceRow->setVisible(replaceMode);
    if (m_view) {
        m_view->setReplaceMode(replaceMode);
        // Settings the pane kept, from the bar's last run or the last session.
        const QSignalBlocker quiet1(m_matchCase);
        // Without the blockers the first box to change would run pushSearch() and send the view a
        // mix of restored settings and the other boxes' old ones.
        const QSignalBlocker quiet2(m_wholeWords);
        const QSignalBlocker quiet3(m_regex);
        const QSignalBlocker quiet4(m_titles);
        const QSignalBlocker quiet5(m_replaceEdit);
        const SearchOptions& options = m_view->searchOptions();
        m_matchCase->setChecked(options.matchCase);
        m_wholeWords->setChecked(options.wholeWords);
        m_regex->setChecked(options.regex);
        m_titles->setChecked(m_view->isSearchingTitles());
        m_replaceEdit->setText(m_view->replaceText());
    }
    // A selection within one line becomes the search string. One that spans lines is dropped,
    // whether the break is a newline or the paragraph separator Qt uses in selected text, and the
    // view's last search string is used instead.
    QString find = m_view ? m_view->selectedNoteText() : QString();
    if (find.contains(QChar::ParagraphSeparator) || find.contains(QLatin1Char('\n')))
        find.clear();
    if (find.isEmpty() && m_view)
        find = m_view->findString();
    fillRecentFinds();
    {
        const QSignalBlocker quiet(m_findCombo);
        m_findCombo->setCurrentIndex(-1);
        m_findCombo->setEditText(find);
    }
    watchDocument();
    // This has to be read before the field takes the focus. A focus already inside the bar is not
    // stored, so opening it a second time keeps the widget that had the focus before the first.
    if (QWidget* focus = QApplication::focusWidget(); focus && !isAncestorOf(focus))
        m_returnFocus = focus;
    // The bar must be shown before scheduleUpdate() is called below, which drops requests made
    // while it is hidden.
    show();
    m_findCombo->setFocus(Qt::ShortcutFocusReason);
    m_findCombo->lineEdit()->selectAll();
    pushSearch();
    updateButtons();
    scheduleUpdate(true);
}

void FindBar::watchDocument()
{
    NoteDocument* doc = m_view ? m_view->noteDocument() : nullptr;
    // Opening the bar again on the same document must not connect a second time, or each change
    // would be reported twice.
    if (doc == m_watched)
        return;
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = doc;
    if (!doc)
        return;
    // A step done, undone or redone anywhere in the notes (Replace All, a rename, a move) and
    // notes replaced as a whole change what there is to count.
    connect(&doc->history(), &QUndoStack::indexChanged, this, [this] { scheduleUpdate(true); });
    connect(doc, &NoteDocument::notesReset, this, [this] { scheduleUpdate(true); });
}

void FindBar::close()
{
    // Hiding the bar moves the focus out of it, so this is asked first. If the user was already
    // working elsewhere, the focus is left alone.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    m_countTimer.stop();
    m_updateTimer.stop();
    m_counting = false;
    if (m_view) {
        m_view->setExtraSelections({});
        if (hadFocus) {
            // The stored widget may have been deleted or hidden since the bar was opened; the note
            // view then gets the focus.
            QWidget* back =
                m_returnFocus && m_returnFocus->isVisible() ? m_returnFocus.data() : m_view.data();
            back->setFocus(Qt::OtherFocusReason);
        }
    }
}

void FindBar::pushSearch()
{
    if (!m_view)
        return;
    SearchOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    options.regex = m_regex->isChecked();
    m_view->setSearch(m_findCombo->currentText(), options, m_titles->isChecked());
}

// Gives the pattern for what the controls show now, or null if it can't be used. It is rebuilt
// only when the text or one of the three options differs from the last call. "Search note titles
// too" is not compared, since it decides where to search and not what matches. After the first
// call m_pattern is set even when null is returned, so its error can still be read.
const SearchPattern* FindBar::pattern()
{
    const QString find = m_findCombo->currentText();
    SearchOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    options.regex = m_regex->isChecked();
    if (!m_pattern || m_patternFind != find || options.matchCase != m_patternOptions.matchCase ||
        options.wholeWords != m_patternOptions.wholeWords ||
        options.regex != m_patternOptions.regex) {
        m_pattern = std::make_unique<SearchPattern>(find, options);
        m_patternFind = find;
        m_patternOptions = options;
    }
    return m_pattern->isValid() ? m_pattern.get() : nullptr;
}

void FindBar::updateButtons()
{
    // This call comes first because it creates or refreshes m_pattern, which the next line reads
    // without a null test.
    const SearchPattern* valid = pattern();
    const QString error = m_pattern->errorString();
    m_patternError->setText(error.isEmpty() ? QString()
                                            : QStringLiteral("Not a valid regular expression: ") +
                                                  error + QLatin1Char('.'));
    m_patternError->setVisible(!error.isEmpty());
    for (QPushButton* button : {m_previous, m_next, m_replace, m_replaceAll})
        button->setEnabled(valid != nullptr);
}

// An empty field is not remembered. The list is refilled from the view afterwards, so its order is
// the one the view keeps.
void FindBar::rememberFind()
{
    if (!m_view || m_findCombo->currentText().isEmpty())
        return;
    m_view->addRecentFind(m_findCombo->currentText());
    fillRecentFinds();
}

void FindBar::fillRecentFinds()
{
    if (!m_view)
        return;
    // Clearing the combo empties its field, and adding items to the empty list makes the first one
    // current and writes it there. The typed text is therefore saved and put back last, with
    // signals blocked so that none of these steps counts as a new search.
    const QString text = m_findCombo->currentText();
    const QSignalBlocker quiet(m_findCombo);
    m_findCombo->clear();
    m_findCombo->addItems(m_view->recentFinds().list());
    m_findCombo->setCurrentIndex(-1);
    m_findCombo->setEditText(text);
}

// The common start of the four search commands, which go on only if it returns true. Enter in a
// field comes here without passing the buttons, so a pattern that disables them has to be refused
// here as well, with a beep.
bool FindBar::startSearch(bool replacing)
{
    if (!m_view || !pattern()) {
        QApplication::beep();
        return false;
    }
    pushSearch();
    if (replacing)
        m_view->setReplaceText(m_replaceEdit->text());
    rememberFind();
    return true;
}

void FindBar::findNext()
{
    if (startSearch(false))
        m_view->onEditFindNext();
}

void FindBar::findPrevious()
{
    if (startSearch(false))
        m_view->onEditFindPrevious();
}

void FindBar::replace()
{
    if (startSearch(true))
        m_view->replaceFromBar();
}

void FindBar::replaceAll()
{
    if (startSearch(true))
        m_view->replaceAllFromBar();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries the keypad modifier; with it removed, both Enter
        // keys act alike.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backwards from the replacement field too; only plain Enter
            // tells the two fields apart. With other modifiers the key goes on to the widget.
            if (mods == Qt::ShiftModifier) {
                findPrevious();
                return true;
            }
            if (mods == Qt::NoModifier) {
                if (watched == m_replaceEdit)
                    replace();
                else
                    findNext();
                // Taking the key here keeps it from going on from the combo box to its line edit,
                // which is watched too, so one press runs one search.
                return true;
            }
        }
        if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    // From a check box or the scope list, whose own keys did not take it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- highlights and count ---------------------------------------------------------------------

void FindBar::scheduleUpdate(bool recount)
{
    if (isHidden())
        return;
    m_recountWanted = m_recountWanted || recount;
    m_updateTimer.start();
}

void FindBar::updateMatches()
{
    if (isHidden())
        return;
    // This goes first because it calls pattern(), which brings m_pattern up to date; countText()
    // and matchesIn() use m_pattern as it stands.
    highlightShownNote();
    if (m_recountWanted) {
        // Cleared before the count starts: countText() returns nothing while a recount is wanted,
        // and startCount() may show its result straight away.
        m_recountWanted = false;
        startCount();
    } else {
        showCount();
    }
}

// Counts matches that do not overlap, since each search begins where the last match ended: the
// plain string "aa" is found twice in "aaaa", at 0 and 2. For the loop to end, each match must end
// past `from`. A search that gets too complex gives -1 and discards what was counted. m_pattern
// must be set and valid.
qsizetype FindBar::matchesIn(QStringView text) const
{
    qsizetype n = 0;
    TextMatch match;
    for (qsizetype from = 0;;) {
        switch (m_pattern->findIn(text, from, match)) {
        case SearchResult::NoMatch:
            return n;
        case SearchResult::TooComplex:
            return -1;
        case SearchResult::Match:
            ++n;
            from = match.end();
            break;
        }
    }
}

// Adds title and text matches: 2 and 3 give 5. If either is too complex the result is -1, never a
// partial sum, and after such a title the text is not searched at all.
qsizetype FindBar::matchesInNote(qsizetype pos) const
{
    const Note* note = m_view->noteDocument()->nodeList().at(pos);
    const qsizetype inTitle = m_titles->isChecked() ? matchesIn(note->title()) : 0;
    const qsizetype inText = inTitle < 0 ? -1 : matchesIn(note->text());
    return inText < 0 ? -1 : inTitle + inText;
}

// The list is handed over even when it is empty, which removes the old marks once the pattern is
// unusable or nothing matches. A search that becomes too complex ends the loop like a missing
// match, and the marks found so far stay.
void FindBar::highlightShownNote()
{
    if (!m_view)
        return;
    QList<QTextEdit::ExtraSelection> selections;
    if (pattern()) {
        const QString text = m_view->noteText();
        QTextCharFormat format;
        format.setBackground(QColor(255, 230, 120));
        TextMatch match;
        for (qsizetype from = 0; m_pattern->findIn(text, from, match) == SearchResult::Match;
             from = match.end()) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = m_view->cursorForRange(int(match.start), int(match.end()));
            selection.format = format;
            selections.append(selection);
            // A note with tens of thousands of matches is marked as far as anyone looks.
            if (selections.size() >= 10000)
                break;
        }
    }
    m_view->setExtraSelections(selections);
}

// Drops any count still running and begins a new one. Without a document or a usable pattern the
// label stays blank. For "This note" no stored counts are needed, because countText() searches the
// pane's text itself.
void FindBar::startCount()
{
    m_countTimer.stop();
    m_perNote.clear();
    m_countedTo = 0;
    m_counting = false;
    m_count->clear();
    const NoteDocument* doc = m_view ? m_view->noteDocument() : nullptr;
    if (!doc || !pattern())
        return;
    if (m_view->searchesThisNote()) {
        showCount();
        return;
    }
    const qsizetype count = doc->nodeList().count();
    // Slots are indexed by note position, which starts at 1 here, so three notes take four slots
    // and slot 0 stays unused.
    m_perNote.assign(size_t(count + 1), 0);
    m_counting = true;
    if (count < kCountInBackgroundFrom) {
        for (qsizetype pos = 1; pos <= count; ++pos)
            m_perNote[size_t(pos)] = matchesInNote(pos);
        m_countedTo = count;
        // Must be reset before showCount(), because countText() gives an empty text while a count
        // is running.
        m_counting = false;
        showCount();
        return;
    }
    m_countTimer.start();
}

// Counts on from m_countedTo for one time slice. If the search text changes in between, a slice
// may still run with the new pattern before updateMatches() does; that mixture is never shown, as
// startCount() throws the stored counts away.
void FindBar::countSlice()
{
    const NoteDocument* doc = m_view ? m_view->noteDocument() : nullptr;
    // The size test notices notes added or removed since startCount() and keeps the index below
    // within bounds. It can't see a change that leaves the number of notes as it was; the
    // document's own signals ask for a recount then.
    if (!doc || !pattern() || qsizetype(m_perNote.size()) != doc->nodeList().count() + 1) {
        // The notes changed under the count: start again.
        scheduleUpdate(true);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const qsizetype count = doc->nodeList().count();
    while (m_countedTo < count) {
        ++m_countedTo;
        m_perNote[size_t(m_countedTo)] = matchesInNote(m_countedTo);
        // The clock is read only after notes 64, 128, 192 and so on, so that reading it costs
        // little beside the counting. A slice can therefore run past its time until the next such
        // note.
        if ((m_countedTo & 63) == 0 && clock.elapsed() >= kSliceMs)
            break;
    }
    if (m_countedTo < count) {
        m_countTimer.start();
        return;
    }
    m_counting = false;
    showCount();
}

void FindBar::showCount()
{
    m_count->setText(countText());
}

// Joins a fresh search of the shown note with the stored counts of the others. With stored counts
// 2, 5 and 1, the second note shown and 4 matches now in its text, the total is 4 + 2 + 1 = 7 and
// `before` is 2. Selecting the second match in that text gives "4 of 7".
QString FindBar::countText() const
{
    // Not known while a count is on its way or due.
    if (!m_view || !m_pattern || !m_pattern->isValid() || m_counting || m_recountWanted)
        return QString();
    const NoteDocument* doc = m_view->noteDocument();
    if (!doc)
        return QString();
    const qsizetype shown = doc->shownNote();
    const bool titles = m_titles->isChecked();
    // The shown note as the pane holds it, typing included.
    const QString title = shown != 0 ? doc->nodeList().at(shown)->title() : QString();
    const qsizetype titleMatches = shown != 0 && titles ? matchesIn(title) : 0;
    const QString text = m_view->noteText();
    const qsizetype textMatches = matchesIn(text);
    if (titleMatches < 0 || textMatches < 0)
        return QStringLiteral("Too complex");
    qsizetype before = 0;
    qsizetype total = titleMatches + textMatches;
    if (!m_view->searchesThisNote()) {
        if (m_perNote.empty())
            return QString();
        // Only the notes "All notes" covers: the branch the outline is focused on.
        const auto [first, last] = m_view->searchSpan();
        // The bound on the stored counts matters as well as the span's end, since the span comes
        // from the view and may not fit the notes that were counted.
        for (qsizetype pos = first; pos <= last && pos < qsizetype(m_perNote.size()); ++pos) {
            const qsizetype n = m_perNote[size_t(pos)];
            if (n < 0)
                return QStringLiteral("Too complex");
            // The shown note is already in `total` with its live matches; adding its stored count
            // would count it twice.
            if (pos == shown)
                continue;
            total += n;
            if (pos < shown)
                before += n;
        }
    }
    if (total == 0)
        return QStringLiteral("No matches");
    // Which match is selected: the title's, or the one the text's selection covers exactly.
    qsizetype ordinal = 0;
    // The ordinal is the number of title matches that start no later than the current one. With
    // matches at 0, 4 and 9 and the current one at 4, the result is 2.
    if (m_view->isTitleMatchCurrent()) {
        TextMatch match;
        for (qsizetype from = 0; m_pattern->findIn(title, from, match) == SearchResult::Match &&
                                 match.start <= m_view->titleMatchStart();
             from = match.end())
            ++ordinal;
    } else {
        const std::optional<TextMatch> selected = m_view->selectedTextRange();
        TextMatch match;
        if (selected) {
            qsizetype k = 0;
            for (qsizetype from = 0; m_pattern->findIn(text, from, match) == SearchResult::Match;
                 from = match.end()) {
                ++k;
                if (match.start == selected->start && match.length == selected->length) {
                    // A note's title comes before its text in the numbering, so after 2 title
                    // matches the third match in the text is number 5.
                    ordinal = titleMatches + k;
                    break;
                }
                // Matches come in rising order, so once one starts after the selection no later
                // one can equal it.
                if (match.start > selected->start)
                    break;
            }
        }
    }
    // No match is selected, for instance after the cursor was moved by hand, so only the total is
    // given.
    if (ordinal == 0)
        return total == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(total);
    return QStringLiteral("%1 of %2").arg(before + ordinal).arg(total);
}

// A new span needs no recount: startCount() counts every note in the document, and countText()
// picks out those within the span when the text is made.
void FindBar::searchSpanChanged()
{
    showCount();
}
