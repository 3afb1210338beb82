// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/FindDialog.h"

#include "app/ui/DialogButtons.h"
#include "core/outline/SearchPattern.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Asks the user for a search string, a replacement and search options, and hands them back in a
// FindRequest; the searching is left to the caller. runFindTextDialog fills the dialog from the
// request, runs it modally and copies the fields back only when it was accepted. While it is open,
// edits of the string and of the regular expression box go through updateSearchButtons, which has
// canSearch try the pattern and then enables the buttons that fit the mode. The search buttons
// check the string again through takeSearchString before they close the dialog, and flags tell the
// caller whether Replace or Find Previous was the one pressed.
FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Find/replace"));

    auto* findLabel = new QLabel(QStringLiteral("Fi&nd What:"), this);
    m_findCombo = new QComboBox(this);
    m_findCombo->setObjectName(QStringLiteral("findCombo"));
    m_findCombo->setEditable(true);
    // The list holds the recent strings only, in their order: what the user types is neither
    // added to it nor completed from it, so the string searched for is exactly the one typed.
    m_findCombo->setInsertPolicy(QComboBox::NoInsert);
    m_findCombo->setCompleter(nullptr);
    findLabel->setBuddy(m_findCombo);

    m_replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    m_replaceLabel->setObjectName(QStringLiteral("replaceLabel"));
    m_replaceEdit = new QLineEdit(this);
    m_replaceEdit->setObjectName(QStringLiteral("replaceEdit"));
    m_replaceLabel->setBuddy(m_replaceEdit);

    m_matchCase = new QCheckBox(QStringLiteral("Match &Case"), this);
    m_matchCase->setObjectName(QStringLiteral("matchCaseCheck"));
    m_wholeWords = new QCheckBox(QStringLiteral("&Whole words"), this);
    m_wholeWords->setObjectName(QStringLiteral("wholeWordsCheck"));
    m_regex = new QCheckBox(QStringLiteral("Regular e&xpression"), this);
    m_regex->setObjectName(QStringLiteral("regexCheck"));
    m_titles = new QCheckBox(QStringLiteral("Search note &titles too"), this);
    m_titles->setObjectName(QStringLiteral("titlesCheck"));
    m_patternError = new QLabel(this);
    m_patternError->setObjectName(QStringLiteral("patternError"));
    m_patternError->setWordWrap(true);
    // Hidden, the label takes no room in the layout; canSearch shows it when there is an error to
    // report.
    m_patternError->hide();

    m_findNext = new QPushButton(QStringLiteral("Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("findNextButton"));
    m_findPrevious = new QPushButton(QStringLiteral("Find Previous"), this);
    m_findPrevious->setObjectName(QStringLiteral("findPreviousButton"));
    m_replace = new QPushButton(QStringLiteral("Replace"), this);
    m_replace->setObjectName(QStringLiteral("replaceButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_findPrevious);
    buttons->addWidget(m_replace);
    buttons->addStretch(1);

    auto* layout = new QGridLayout;
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_findCombo, 0, 1);
    layout->addWidget(m_replaceLabel, 1, 0);
    layout->addWidget(m_replaceEdit, 1, 1);
    layout->addWidget(m_matchCase, 2, 0, 1, 2);
    layout->addWidget(m_wholeWords, 3, 0, 1, 2);
    layout->addWidget(m_regex, 4, 0, 1, 2);
    layout->addWidget(m_titles, 5, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    // Room for a phrase, and for the reason a regular expression is wrong.
    m_findCombo->setMinimumWidth(fontMetrics().averageCharWidth() * 30);

    // The wrapped message sits in the box layout, which gives it the height its width needs.
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(layout);
    outer->addWidget(m_patternError);
    outer->addLayout(buttons);
    outer->addStretch(1);
    outer->addWidget(addDialogButtons(this, true));

    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::onFindNextClicked);
    connect(m_findPrevious, &QPushButton::clicked, this, &FindDialog::onFindPreviousClicked);
    connect(m_replace, &QPushButton::clicked, this, &FindDialog::onReplaceClicked);
    // The user's edits and picks, and the kind of pattern, decide whether there is something to
    // search for.
    connect(m_findCombo->lineEdit(), &QLineEdit::textEdited, this,
            &FindDialog::updateSearchButtons);
    connect(m_findCombo, &QComboBox::activated, this, &FindDialog::updateSearchButtons);
    connect(m_regex, &QCheckBox::toggled, this, &FindDialog::updateSearchButtons);

    // Must come after all the widgets exist, since updateSearchButtons reads the field and the
    // check box and sets the label and the three buttons. With the field still empty, all three
    // start disabled.
    setReplaceMode(false);
    m_findCombo->setFocus();
}

// The mode decides which buttons can ever be enabled: Find Next and Find Previous outside replace
// mode, Replace in it. The replacement field stays visible but disabled when it does not apply.
void FindDialog::setReplaceMode(bool replaceMode)
{
    m_replaceMode = replaceMode;
    m_replaceEdit->setEnabled(replaceMode);
    m_replaceLabel->setEnabled(replaceMode);
    updateSearchButtons();
}

void FindDialog::setFindText(const QString& find)
{
    {
        const QSignalBlocker quiet(m_findCombo);
        // Leaving the current item also blanks the edit field, so this has to come before the new
        // string is set.
        m_findCombo->setCurrentIndex(-1);
        m_findCombo->setEditText(find);
    }
    m_findCombo->lineEdit()->selectAll();
    // The connected signals, textEdited and activated, come from the user's actions only, so a
    // string set by code needs this call for the buttons and the error to match it.
    updateSearchButtons();
}

QString FindDialog::findText() const
{
    return m_findCombo->currentText();
}

void FindDialog::setReplaceText(const QString& replace)
{
    m_replaceEdit->setText(replace);
}

QString FindDialog::replaceText() const
{
    return m_replaceEdit->text();
}

void FindDialog::setMatchCase(bool on)
{
    m_matchCase->setChecked(on);
}

bool FindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

void FindDialog::setWholeWords(bool on)
{
    m_wholeWords->setChecked(on);
}

bool FindDialog::wholeWords() const
{
    return m_wholeWords->isChecked();
}

void FindDialog::setRegex(bool on)
{
    m_regex->setChecked(on);
}

bool FindDialog::regex() const
{
    return m_regex->isChecked();
}

void FindDialog::setSearchTitles(bool on)
{
    m_titles->setChecked(on);
}

bool FindDialog::searchTitles() const
{
    return m_titles->isChecked();
}

void FindDialog::setRecentFinds(const QStringList& finds)
{
    // Adding the first item to an empty combo box would replace the string it shows.
    const QSignalBlocker quiet(m_findCombo);
    // Clearing the combo box empties its edit field too, so the string is saved first and put back
    // after the list is filled. As it ends up unchanged, the buttons need no update.
    const QString shown = m_findCombo->currentText();
    m_findCombo->clear();
    m_findCombo->addItems(finds);
    m_findCombo->setCurrentIndex(-1);
    m_findCombo->setEditText(shown);
    m_findCombo->lineEdit()->selectAll();
}

// Accepting without a search button lets an empty string through, so options can be confirmed with
// nothing to look for. A string that is not a valid pattern beeps and keeps the dialog open.
void FindDialog::accept()
{
    if (!m_findCombo->currentText().isEmpty() && !canSearch()) {
        QApplication::beep();
        return;
    }
    QDialog::accept();
}

void FindDialog::onFindNextClicked()
{
    if (!takeSearchString())
        return;
    // Calls the base class directly because takeSearchString has already checked the string. This
    // hides the dialog but does not destroy it, so findText() can still be read below, before
    // exec() returns to runFindTextDialog.
    QDialog::accept();
    if (m_addRecentFind)
        m_addRecentFind(findText());
}

void FindDialog::onFindPreviousClicked()
{
    if (!takeSearchString())
        return;
    m_backwardChosen = true;
    QDialog::accept();
    if (m_addRecentFind)
        m_addRecentFind(findText());
}

// Reports the choice through the flag alone; unlike the two find buttons, it does not call
// m_addRecentFind.
void FindDialog::onReplaceClicked()
{
    if (!takeSearchString())
        return;
    m_replaceChosen = true;
    QDialog::accept();
}

// Builds a throwaway pattern just to learn whether the string compiles, and shows or hides the
// message as a side effect. Only the regex option is passed on. Emptiness is not judged here, so
// each caller tests for it separately.
bool FindDialog::canSearch()
{
    const QString find = m_findCombo->currentText();
    SearchOptions options;
    options.regex = m_regex->isChecked();
    const SearchPattern pattern(find, options);
    const QString error = pattern.errorString();
    m_patternError->setText(error.isEmpty() ? QString()
                                            : QStringLiteral("Not a valid regular expression: ") +
                                                  error + QLatin1Char('.'));
    m_patternError->setVisible(!error.isEmpty());
    return error.isEmpty();
}

void FindDialog::updateSearchButtons()
{
    // canSearch() comes first so that it runs even for an empty field. The other way round,
    // clearing a broken expression would skip it and leave the old error message showing.
    const bool can = canSearch() && !m_findCombo->currentText().isEmpty();
    m_findNext->setEnabled(can && !m_replaceMode);
    m_findPrevious->setEnabled(can && !m_replaceMode);
    m_replace->setEnabled(can && m_replaceMode);
}

// On failure the focus returns to the field with its text selected, so that typing replaces the
// rejected string.
bool FindDialog::takeSearchString()
{
    if (!m_findCombo->currentText().isEmpty() && canSearch())
        return true;
    QApplication::beep();
    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
    return false;
}

bool runFindTextDialog(FindRequest& request, QWidget* parent)
{
    FindDialog dialog(parent);
    dialog.setRecentFinds(request.recentFinds);
    dialog.setReplaceMode(request.replaceMode);
    dialog.setFindText(request.find);
    dialog.setReplaceText(request.replace);
    dialog.setMatchCase(request.matchCase);
    dialog.setWholeWords(request.wholeWords);
    // When this changes the box, its toggled signal checks the string set above again, now as an
    // expression. A string such as "a(b" that passed as plain text then shows the error and
    // disables the buttons.
    dialog.setRegex(request.regex);
    dialog.setSearchTitles(request.titles);
    dialog.setAddRecentFind(request.addRecentFind);
    // A cancelled dialog leaves the request exactly as the caller passed it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.find = dialog.findText();
    request.replace = dialog.replaceText();
    request.matchCase = dialog.matchCase();
    request.wholeWords = dialog.wholeWords();
    request.regex = dialog.regex();
    request.titles = dialog.searchTitles();
    request.replaceChosen = dialog.isReplaceChosen();
    request.backward = dialog.isBackwardChosen();
    return true;
}
