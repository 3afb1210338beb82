// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Prompter.h"
#include "app/ui/Dialog.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Find/replace": the string to look for, picked from the recent ones or typed, Match Case, Whole
// words, Regular expression, whether titles are searched too and, in replace mode, the
// replacement. Find Next or Find Previous ends a find-mode run and Replace a replace-mode run;
// each is available while there is a string (the selected word the dialog opens with counts) and,
// for a regular expression, while it is valid: otherwise the dialog says what is wrong with it.
class FindDialog : public Dialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget* parent = nullptr);

    void SetReplaceMode(bool bReplaceMode) { m_bReplaceMode = bReplaceMode; }
    bool IsReplaceMode() const { return m_bReplaceMode; }
    // Whether the Replace button ended the last run.
    bool IsReplaceChosen() const { return m_bReplaceChosen; }

    void SetFindText(const QString& find) { m_strFind = find; }
    QString GetFindText() const { return m_strFind; }
    void SetReplaceText(const QString& replace) { m_strReplace = replace; }
    QString GetReplaceText() const { return m_strReplace; }
    void SetMatchCase(bool bMatchCase) { m_bMatchCase = bMatchCase; }
    bool GetMatchCase() const { return m_bMatchCase; }
    void SetWholeWords(bool on) { m_bWholeWords = on; }
    bool GetWholeWords() const { return m_bWholeWords; }
    void SetRegex(bool on) { m_bRegex = on; }
    bool GetRegex() const { return m_bRegex; }
    void SetSearchTitles(bool on) { m_bTitles = on; }
    bool GetSearchTitles() const { return m_bTitles; }
    // Whether the Find Previous button ended the last run.
    bool IsBackwardChosen() const { return m_bBackwardChosen; }

    // The combo box's list, newest first.
    void SetRecentFinds(const QStringList& finds) { m_recentFinds = finds; }
    // Called with the string when Find Next ends the dialog.
    void SetAddRecentFind(std::function<void(const QString&)> add)
    {
        m_addRecentFind = std::move(add);
    }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(bool save) override;

private:
    void OnFindNextClicked();
    void OnFindPreviousClicked();
    void OnReplaceClicked();
    // Enables the buttons of the current mode when there is a string that can be searched for,
    // the others never, and shows what is wrong with a regular expression.
    void UpdateSearchButtons();
    // The string and options as the controls show them, ready to search.
    bool CanSearch();
    // Reads the controls; false, with a beep and the focus back in the combo box, when the
    // string is empty.
    bool TakeSearchString();

    bool m_bMatchCase = false;
    bool m_bWholeWords = false;
    bool m_bRegex = false;
    bool m_bTitles = false;
    bool m_bBackwardChosen = false;
    QString m_strReplace;
    QString m_strFind;
    bool m_bReplaceChosen = false;
    bool m_bReplaceMode = false;

    QStringList m_recentFinds;
    std::function<void(const QString&)> m_addRecentFind;

    QComboBox* m_findCombo;
    QLabel* m_replaceLabel;
    QLineEdit* m_replaceEdit;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWords;
    QCheckBox* m_regex;
    QCheckBox* m_titles;
    QLabel* m_patternError;
    QPushButton* m_findNext;
    QPushButton* m_findPrevious;
    QPushButton* m_replace;
};

// Runs the dialog for `request` (mode, strings, options, recent finds) and writes back what the
// user left: find, replace, the options, replaceChosen, backward. Find Next and Find Previous
// call request.addRecentFind.
// False when cancelled.
bool RunFindTextDialog(FindRequest& request, QWidget* parent);
