// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Dialog units: a quarter of the font's average character width across, an eighth of its height
// down, so a layout drawn in them keeps its proportions with any font.
QSize DialogUnitsToPixels(const QWidget* widget, int cx, int cy);

// Exchanges between a member and a control; `save` true reads the control into the member.
// A check box shows 1 checked and any other value clear, and reads back 0 or 1.
void ExchangeCheck(bool save, QCheckBox* box, int& value);
void ExchangeText(bool save, QLineEdit* edit, QString& value);

// The base of every dialog of the program. A dialog is made by its caller for one use, set up
// through setters, run with DoModal() and read through accessors afterwards.
//
// Every dialog ends with an "OK" button in the bottom row; dialogs that offer Cancel add theirs
// beside it. Closing the window or pressing Esc counts as Cancel.
class Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget* parent = nullptr);

    // Runs OnInitDialog, shows the dialog and returns QDialog::Accepted or Rejected once it ends.
    int DoModal();
    void EndDialog(int result);
    // Moves the members into the controls (false) or the controls into the members (true).
    void UpdateData(bool save);

    void accept() override;
    void reject() override;

protected:
    // Runs before the dialog is shown. The default shows the members in the controls.
    virtual void OnInitDialog();
    // The default reads the controls into the members and ends with Accepted.
    virtual void OnOK();
    // The default ends with Rejected.
    virtual void OnCancel();
    virtual void DoDataExchange(bool save);

    // Where the dialog lays out its controls, above the button row.
    QWidget* Body() const { return m_body; }
    QPushButton* OkButton() const { return m_ok; }
    // Adds the dialog's own Cancel button beside OK.
    QPushButton* AddCancelButton();
    // The controls' area is given in dialog units; the dialog never gets smaller than its
    // controls need.
    void SetDialogSize(int cx, int cy);

    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_body;
    QDialogButtonBox* m_buttons;
    QPushButton* m_ok;
    QSize m_dialogUnits;
};

// One page of a property sheet. A page's controls take the members' values the first time it is
// shown, and hand them back when the user leaves the page.
class PreferencesPage : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesPage(const QString& caption, QWidget* parent = nullptr);

    QString GetCaption() const { return m_caption; }
    void UpdateData(bool save);
    // Whether the page has been on screen during the current run of its sheet.
    bool WasShown() const { return m_bShown; }

protected:
    virtual void DoDataExchange(bool save);
    // The first time the page is shown. The default shows the members in the controls.
    virtual void OnInitDialog();
    virtual void OnSetActive();
    // The default reads the controls into the members.
    virtual void OnKillActive();
    // The sheet's OK, for every page that was shown; the default only accepts.
    virtual void OnOK();
    // The sheet's Cancel, for every page that was shown.
    virtual void OnCancel();

private:
    friend class PagedDialog;

    QString m_caption;
    bool m_bShown = false;
};

// A dialog of pages under tabs, first page active when it opens.
class PagedDialog : public Dialog
{
    Q_OBJECT

public:
    explicit PagedDialog(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    // The sheet owns its pages.
    void AddPage(PreferencesPage* page);
    int GetPageCount() const;
    PreferencesPage* GetPage(int index) const;
    PreferencesPage* GetActivePage() const;
    int GetActiveIndex() const;
    void SetActivePage(int index);

protected:
    void OnInitDialog() override;
    // The active page is left, then every page that was shown applies.
    void OnOK() override;
    void OnCancel() override;

private:
    void OnTabChanged(int index);

    QTabWidget* m_tabs;
    int m_nActive = -1;
    int m_nStartPage = 0;
    bool m_bRunning = false;
};
