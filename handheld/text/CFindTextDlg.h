#pragma once

#include "framework/Prompter.h"
#include "framework/ui/Dialog.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Find/replace": the string to look for, picked from the recent ones or typed, Match Case and,
// in replace mode, the replacement. Find Next ends a find-mode run and Replace a replace-mode
// run; each becomes available only once the user has typed or picked a string, so opening on a
// preset string and pressing OK searches for it without a further step.
class CFindTextDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CFindTextDlg(QWidget* parent = nullptr);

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
    void OnReplaceClicked();
    void OnEditChangeFindText(const QString& text);
    void OnSelChangeFindText(int index);
    // Enables the button of the current mode when there is a string, the other never.
    void EnableSearchButtons(bool bHaveString);
    // Reads the controls; false, with a beep and the focus back in the combo box, when the
    // string is empty.
    bool TakeSearchString();

    bool m_bMatchCase = false;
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
    QPushButton* m_findNext;
    QPushButton* m_replace;
};

// Runs the dialog for `request` (mode, strings, match case, recent finds) and writes back what
// the user left: find, replace, matchCase, replaceChosen. Find Next calls request.addRecentFind.
// False when cancelled.
bool RunFindTextDialog(FindRequest& request, QWidget* parent);
