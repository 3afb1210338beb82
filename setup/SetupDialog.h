// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QRect>

class QLabel;
class QPushButton;
class SetupUi;

// A fixed-size dialog whose controls are placed in dialog units, the font-relative measure the
// dialog layouts are given in: a horizontal unit is a quarter of the font's average character
// width, a vertical unit an eighth of its height. The dialog scales with its font.
class SetupDialog : public QDialog
{
    Q_OBJECT

public:
    // Initialises the dialog, then has ui show it. Returns IdOk, IdCancel, or whatever else ended
    // it.
    int DoModal(SetupUi& ui);

    // The rectangle, in pixels, of a rectangle given in dialog units.
    QRect MapDialogRect(const QRect& units) const;

protected:
    // cx by cy dialog units.
    SetupDialog(const QString& caption, int cx, int cy);

    // Runs before the dialog is shown; dialogs load what they show here, not when constructed.
    virtual bool OnInitDialog() { return true; }

    // `name` becomes the control's object name, by which it is found from outside.
    QLabel* AddStatic(const QString& name, const QString& text, const QRect& units);
    // A button that ends the dialog with `result`.
    QPushButton* AddButton(const QString& name, int result, const QString& text, bool isDefault,
                           const QRect& units);
    void Place(QWidget* control, const QString& name, const QRect& units);

private:
    void Relayout();
    bool StaticsFit() const;

    int m_baseX = 0;
    int m_baseY = 0;
    double m_scale = 1.0;
    QSize m_units;
    QList<std::pair<QWidget*, QRect>> m_controls;
};
