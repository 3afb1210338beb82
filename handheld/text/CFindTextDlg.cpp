#include "text/CFindTextDlg.h"

#include "framework/ui/InputPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

CFindTextDlg::CFindTextDlg(QWidget* parent) : CDialog(parent)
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

    m_findNext = new QPushButton(QStringLiteral("Find Next"), Body());
    m_findNext->setObjectName(QStringLiteral("findNextButton"));
    m_replace = new QPushButton(QStringLiteral("Replace"), Body());
    m_replace->setObjectName(QStringLiteral("replaceButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_replace);
    buttons->addStretch(1);

    auto* layout = new QGridLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(findLabel, 0, 0);
    layout->addWidget(m_findCombo, 0, 1);
    layout->addWidget(m_replaceLabel, 1, 0);
    layout->addWidget(m_replaceEdit, 1, 1);
    layout->addWidget(m_matchCase, 2, 0, 1, 2);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);

    AddCancelButton();
    // As wide as on the handheld; the height there was mostly room for the input panel.
    SetDialogSize(157, 88);

    connect(m_findNext, &QPushButton::clicked, this, &CFindTextDlg::OnFindNextClicked);
    connect(m_replace, &QPushButton::clicked, this, &CFindTextDlg::OnReplaceClicked);
    // Only the user's own edits and picks count: the text shown on opening does not enable a
    // button.
    connect(m_findCombo->lineEdit(), &QLineEdit::textEdited, this,
            &CFindTextDlg::OnEditChangeFindText);
    connect(m_findCombo, &QComboBox::activated, this, &CFindTextDlg::OnSelChangeFindText);
}

void CFindTextDlg::OnInitDialog()
{
    m_bReplaceChosen = false;
    {
        // Filled before the members are shown: the first item added to an empty combo box would
        // otherwise replace the string it opens with.
        const QSignalBlocker quiet(m_findCombo);
        m_findCombo->clear();
        m_findCombo->addItems(m_recentFinds);
    }
    CDialog::OnInitDialog();

    m_replaceEdit->setEnabled(m_bReplaceMode);
    m_replaceLabel->setEnabled(m_bReplaceMode);

    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
    EnableSearchButtons(false);
    SetInputPanel(this, true);
}

void CFindTextDlg::DoDataExchange(bool save)
{
    int matchCase = m_bMatchCase ? 1 : 0;
    ExchangeCheck(save, m_matchCase, matchCase);
    m_bMatchCase = matchCase != 0;
    ExchangeText(save, m_replaceEdit, m_strReplace);
    if (save) {
        m_strFind = m_findCombo->currentText();
    } else {
        const QSignalBlocker quiet(m_findCombo);
        m_findCombo->setCurrentIndex(-1);
        m_findCombo->setEditText(m_strFind);
    }
}

void CFindTextDlg::OnOK()
{
    // With an empty string too: the caller then keeps the string it had.
    UpdateData(true);
    EndDialog(IDOK);
    SetInputPanel(this, false);
}

void CFindTextDlg::OnCancel()
{
    SetInputPanel(this, false);
    CDialog::OnCancel();
}

// TakeSearchString has already read the controls, so m_strFind is the string on screen when it is
// passed on. The callback is optional, and calling an empty std::function would throw, hence the
// test.
void CFindTextDlg::OnFindNextClicked()
{
    if (!TakeSearchString())
        return;
    EndDialog(IDOK);
    SetInputPanel(this, false);
    if (m_addRecentFind)
        m_addRecentFind(m_strFind);
}

// Unlike the two find buttons, this does not hand the string to m_addRecentFind.
void CFindTextDlg::OnReplaceClicked()
{
    if (!TakeSearchString())
        return;
    m_bReplaceChosen = true;
    EndDialog(IDOK);
    SetInputPanel(this, false);
}

void CFindTextDlg::OnEditChangeFindText(const QString& text)
{
    EnableSearchButtons(!text.isEmpty());
}

void CFindTextDlg::OnSelChangeFindText(int index)
{
    EnableSearchButtons(index >= 0 && !m_findCombo->itemText(index).isEmpty());
}

void CFindTextDlg::EnableSearchButtons(bool bHaveString)
{
    m_findNext->setEnabled(bHaveString && !m_bReplaceMode);
    m_replace->setEnabled(bHaveString && m_bReplaceMode);
}

bool CFindTextDlg::TakeSearchString()
{
    UpdateData(true);
    if (!m_strFind.isEmpty())
        return true;
    QApplication::beep();
    m_findCombo->setFocus();
    m_findCombo->lineEdit()->selectAll();
    return false;
}

bool RunFindTextDialog(FindRequest& request, QWidget* parent)
{
    CFindTextDlg dialog(parent);
    dialog.SetReplaceMode(request.replaceMode);
    dialog.SetFindText(request.find);
    dialog.SetReplaceText(request.replace);
    dialog.SetMatchCase(request.matchCase);
    dialog.SetRecentFinds(request.recentFinds);
    dialog.SetAddRecentFind(request.addRecentFind);
    if (dialog.DoModal() != IDOK)
        return false;
    request.find = dialog.GetFindText();
    request.replace = dialog.GetReplaceText();
    request.matchCase = dialog.GetMatchCase();
    request.replaceChosen = dialog.IsReplaceChosen();
    return true;
}
