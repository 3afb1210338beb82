// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;

// "Note details": asks for the name of a new user-defined catalogue item. OK is refused while the
// name is empty or holds '$' or ',' (the catalogue stores its names joined by commas).
class ItemNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ItemNameDialog(QWidget* parent = nullptr);

    // After Accepted: the name as typed, spaces kept.
    QString itemName() const;

    void accept() override;

private:
    QLineEdit* m_edit;
};
