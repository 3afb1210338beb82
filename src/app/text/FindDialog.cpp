// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/FindDialog.h"

#include "app/ui/InputPanel.h"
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

#include <utility>

FindDialog::FindDialog(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("Find/replace"));

    auto* findLabel = new QLabel(QStringLiteral("Fi&nd What:"), Body());
    m_findCombo = new QComboBox(Body());
    m_findCombo->setObjectName(QStringLiteral("findCombo"));
    m_findCombo->setEditable(true);
    // The list holds the recent strings only, in their order: what the user types is neither
    // added to it nor completed from it, so the string searched for is exactly the one typed.
    m_findCombo->setInsertPolicy(QComboBox::NoInsert);
    m_findCombo->setCompleter(nullptr);
    findLabel->setBuddy(m_findCombo);

    m_replaceLabel = new QLabel(QStringLiteral("Re&place with:"), Body());
    m_replaceLabel->setObjectName(QStringLiteral("replaceLabel"));
    m_replaceEdit = new QLineEdit(Body());
    m_replaceEdit->setObjectName(QStringLiteral("replaceEdit"));
    m_replaceLabel->setBuddy(m_replaceEdit);

    m_matchCase = new QCheckBox(QStringLiteral("Match &Case"), Body());
    m_matchCase->setObjectName(QStringLiteral("matchCaseCheck"));
    m_wholeWords = new QCheckBox(QStringLiteral("&Whole words"), Body());
    m_wholeWords->setObjectName(QStringLiteral("wholeWordsCheck"));
    m_regex = new QCheckBox(QStringLiteral("Regular e&xpression"), Body());
    m_regex->setObjectName(QStringLiteral("regexCheck"));
    m_titles = new QCheckBox(QStringLiteral("Search note &titles too"), Body());
    m_titles->setObjectName(QStringLiteral("titlesCheck"));
    m_patternError = new QLabel(Body());
    m_patternError->setObjectName(QStringLiteral("patternError"));
    m_patternError->setWordWrap(true);
    m_patternError->hide();

    m_findNext = new QPushButton(QStringLiteral("Find Next"), Body());
    m_findNext->setObjectName(QStringLiteral("findNextButton"));
    m_findPrevious = new QPushButton(QStringLiteral("Find Previous"), Body());
    m_findPrevious->setObjectName(QStringLiteral("findPreviousButton"));
    m_replace = new QPushButton(QStringLiteral("Replace"), Body());
    m_replace->setObjectName(QStringLiteral("replaceButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_findPrevious);
    buttons->addWidget(m_replace);
    buttons->addStretch(1);

    auto* layout = new QGridLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_findCombo, 0, 1);
    layout->addWidget(m_replaceLabel, 1, 0);
    layout->addWidget(m_replaceEdit, 1, 1);
    layout->addWidget(m_matchCase, 2, 0, 1, 2);
    layout->addWidget(m_wholeWords, 3, 0, 1, 2);
    layout->addWidget(m_regex, 4, 0, 1, 2);
    layout->addWidget(m_titles, 5, 0, 1, 2);
    layout->addWidget(m_patternError, 6, 0, 1, 2);
    layout->addLayout(buttons, 7, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(8, 1);

    AddCancelButton();
    // As wide as on the handheld; the height there was mostly room for the input panel.
    SetDialogSize(157, 132);

    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::OnFindNextClicked);
    connect(m_findPrevious, &QPushButton::clicked, this, &FindDialog::OnFindPreviousClicked);
    connect(m_replace, &QPushButton::clicked, this, &FindDialog::OnReplaceClicked);
    // The user's edits and picks, and the kind of pattern, decide whether there is something to
    // search for.
    connect(m_findCombo->lineEdit(), &QLineEdit::textEdited, this,
            &FindDialog::UpdateSearchButtons);
    connect(m_findCombo, &QComboBox::activated, this, &FindDialog::UpdateSearchButtons);
    connect(m_regex, &QCheckBox::toggled, this, &FindDialog::UpdateSearchButtons);
}

void FindDialog::OnInitDialog()
{
    m_bReplaceChosen = false;
    m_bBackwardChosen = false;
    {
        // Filled before the members are shown: the first item added to an empty combo box would
        // otherwise replace the string it opens with.
        const QSignalBlocker quiet(m_findCombo);
        m_findCombo->clear();
        m_findCombo->addItems(m_recentFinds);
    }
    Dialog::OnInitDialog();

    m_replaceEdit->setEnabled(m_bReplaceMode);
    m_replaceLabel->setEnabled(m_bReplaceMode);

    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
    UpdateSearchButtons();
    SetInputPanel(this, true);
}

void FindDialog::DoDataExchange(bool save)
{
    int matchCase = m_bMatchCase ? 1 : 0;
    ExchangeCheck(save, m_matchCase, matchCase);
    m_bMatchCase = matchCase != 0;
    for (auto [box, member] : {std::pair{m_wholeWords, &m_bWholeWords},
                               std::pair{m_regex, &m_bRegex}, std::pair{m_titles, &m_bTitles}}) {
        int value = *member ? 1 : 0;
        ExchangeCheck(save, box, value);
        *member = value != 0;
    }
    ExchangeText(save, m_replaceEdit, m_strReplace);
    if (save) {
        m_strFind = m_findCombo->currentText();
    } else {
        const QSignalBlocker quiet(m_findCombo);
        m_findCombo->setCurrentIndex(-1);
        m_findCombo->setEditText(m_strFind);
    }
}

void FindDialog::OnOK()
{
    // With an empty string too: the caller then keeps the string it had. A regular expression
    // that cannot be searched for keeps the dialog open, saying why.
    if (!m_findCombo->currentText().isEmpty() && !CanSearch()) {
        QApplication::beep();
        return;
    }
    UpdateData(true);
    EndDialog(Accepted);
    SetInputPanel(this, false);
}

void FindDialog::OnCancel()
{
    SetInputPanel(this, false);
    Dialog::OnCancel();
}

void FindDialog::OnFindNextClicked()
{
    if (!TakeSearchString())
        return;
    EndDialog(Accepted);
    SetInputPanel(this, false);
    if (m_addRecentFind)
        m_addRecentFind(m_strFind);
}

void FindDialog::OnFindPreviousClicked()
{
    if (!TakeSearchString())
        return;
    m_bBackwardChosen = true;
    EndDialog(Accepted);
    SetInputPanel(this, false);
    if (m_addRecentFind)
        m_addRecentFind(m_strFind);
}

void FindDialog::OnReplaceClicked()
{
    if (!TakeSearchString())
        return;
    m_bReplaceChosen = true;
    EndDialog(Accepted);
    SetInputPanel(this, false);
}

bool FindDialog::CanSearch()
{
    const QString find = m_findCombo->currentText();
    SearchOptions options;
    options.regex = m_regex->isChecked();
    const SearchPattern pattern(find, options);
    const QString error = pattern.ErrorString();
    m_patternError->setText(error.isEmpty() ? QString()
                                            : QStringLiteral("Not a valid regular expression: ") +
                                                  error + QLatin1Char('.'));
    m_patternError->setVisible(!error.isEmpty());
    return error.isEmpty();
}

void FindDialog::UpdateSearchButtons()
{
    const bool can = CanSearch() && !m_findCombo->currentText().isEmpty();
    m_findNext->setEnabled(can && !m_bReplaceMode);
    m_findPrevious->setEnabled(can && !m_bReplaceMode);
    m_replace->setEnabled(can && m_bReplaceMode);
}

bool FindDialog::TakeSearchString()
{
    UpdateData(true);
    if (!m_strFind.isEmpty() && CanSearch())
        return true;
    QApplication::beep();
    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
    return false;
}

bool RunFindTextDialog(FindRequest& request, QWidget* parent)
{
    FindDialog dialog(parent);
    dialog.SetReplaceMode(request.replaceMode);
    dialog.SetFindText(request.find);
    dialog.SetReplaceText(request.replace);
    dialog.SetMatchCase(request.matchCase);
    dialog.SetWholeWords(request.wholeWords);
    dialog.SetRegex(request.regex);
    dialog.SetSearchTitles(request.titles);
    dialog.SetRecentFinds(request.recentFinds);
    dialog.SetAddRecentFind(request.addRecentFind);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    request.find = dialog.GetFindText();
    request.replace = dialog.GetReplaceText();
    request.matchCase = dialog.GetMatchCase();
    request.wholeWords = dialog.GetWholeWords();
    request.regex = dialog.GetRegex();
    request.titles = dialog.GetSearchTitles();
    request.replaceChosen = dialog.IsReplaceChosen();
    request.backward = dialog.IsBackwardChosen();
    return true;
}
