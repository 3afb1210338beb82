// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

class QLineEdit;

// "Note details": asks for the name of a new user-defined catalogue item. OK is refused while the
// name is empty or holds '$' or ',' (the catalogue stores its names joined by commas).
class ItemNameDialog : public Dialog
{
    Q_OBJECT

public:
    explicit ItemNameDialog(QWidget* parent = nullptr);

    // Once accepted: the name as typed, spaces kept.
    QString GetItemName() const { return m_strItemName; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(bool save) override;

private:
    QString m_strItemName;
    QLineEdit* m_edit;
};
