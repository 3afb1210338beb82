// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Prompter.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The note item catalogue: 28 ready-made note names with their icons, and the user's own names,
// which Add and Delete store at once. The insert commands take a name from it (or "Blank", for
// which the caller asks the user instead); browsing it with insert disabled only edits the user's
// names.
class ItemCatalogueDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ItemCatalogueDialog(QWidget* parent = nullptr);

    // True for the insert commands (the default); false disables Insert, Blank and Cancel.
    void setInsertEnabled(bool enable);

    // After Accepted: the current row's name, or "Blank" when Blank ended the dialog.
    QString chosenName() const { return m_chosenName; }
    // After Accepted: the current row's icon index (also after Blank, where callers ignore it).
    int chosenImage() const { return m_chosenImage; }

    // OK, Insert and a double click on a row choose the current row.
    void accept() override;

    // Every user-defined item has the general note icon.
    static constexpr int kUserImage = 2;

private:
    void onBlank();
    void onAdd();
    void onDelete();
    void onSelectionChanged();
    void onItemDoubleClicked(QTreeWidgetItem* item);

    // Widens the columns and the list to the longest name.
    void fitColumns();
    QTreeWidgetItem* insertRow(int row, const QString& name, int image, bool bUserDefined);
    int sortedPosition(const QString& name) const;
    void highlight(int row);
    void updateCurrentRow();
    bool isUserDefined(int row) const;
    // Item data of a row: its icon index.
    int rowImage(int row) const;

    static constexpr int kNameWidth = 150;
    static constexpr int kTypeWidth = 80;

    int m_current = 0;
    bool m_insertEnabled = true;
    QString m_chosenName;
    int m_chosenImage = 0;

    QTreeWidget* m_list;
    QPushButton* m_insert;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_blank;
    QPushButton* m_cancel;
};

// Runs the catalogue for `request` and fills in its answers. False when cancelled, and always
// when insert is disabled: browsing the catalogue chooses nothing.
bool runItemCatalogueDialog(CatalogueRequest& request, QWidget* parent);
