// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class Preferences;
class QCheckBox;
class QComboBox;

// "General": the options that change how the program behaves.
class GeneralPage : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralPage(QWidget* parent = nullptr);

    void load(const Preferences& options);
    void store(Preferences& options) const;

private:
    QCheckBox* m_warningOnDelete;
    QCheckBox* m_autoOpenLastDocument;
    QCheckBox* m_showLines;
    QCheckBox* m_autoExpandOverview;
    QComboBox* m_saveChanges;
};
