// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Prompter.h"
#include <QDialog>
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
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget* parent = nullptr);

    // In replace mode the replacement field is on and only Replace searches; otherwise only Find
    // Next and Find Previous do.
    void setReplaceMode(bool replaceMode);
    bool isReplaceMode() const { return m_replaceMode; }
    // Whether the Replace button ended the dialog.
    bool isReplaceChosen() const { return m_replaceChosen; }
    // Whether the Find Previous button ended the dialog.
    bool isBackwardChosen() const { return m_backwardChosen; }

    // Shown selected in the combo box, so typing replaces it.
    void setFindText(const QString& find);
    QString findText() const;
    void setReplaceText(const QString& replace);
    QString replaceText() const;
    void setMatchCase(bool on);
    bool matchCase() const;
    void setWholeWords(bool on);
    bool wholeWords() const;
    void setRegex(bool on);
    bool regex() const;
    void setSearchTitles(bool on);
    bool searchTitles() const;

    // The combo box's list, newest first; the string shown stays as it is.
    void setRecentFinds(const QStringList& finds);
    // Called with the string when Find Next or Find Previous ends the dialog.
    void setAddRecentFind(std::function<void(const QString&)> add)
    {
        m_addRecentFind = std::move(add);
    }

    // OK: with an empty string too (the caller then keeps the string it had); a regular
    // expression that cannot be searched for keeps the dialog open, saying why.
    void accept() override;

private:
    void onFindNextClicked();
    void onFindPreviousClicked();
    void onReplaceClicked();
    // Enables the buttons of the current mode when there is a string that can be searched for,
    // the others never, and shows what is wrong with a regular expression.
    void updateSearchButtons();
    // Whether the string as the combo box shows it can be searched for; shows why not.
    bool canSearch();
    // False, with a beep and the focus back in the combo box, when the string is empty or
    // cannot be searched for.
    bool takeSearchString();

    bool m_replaceMode = false;
    bool m_replaceChosen = false;
    bool m_backwardChosen = false;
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
bool runFindTextDialog(FindRequest& request, QWidget* parent);
