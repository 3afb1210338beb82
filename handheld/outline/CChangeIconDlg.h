#pragma once

#include "framework/ui/Dialog.h"

#include <QList>

class QListWidget;
class QListWidgetItem;

// One of the note icons the user can choose: its title and its index in the icon strip.
struct NoteIcon
{
    const char16_t* title;
    int image;
};

// The 19 note icons in the order the user sees them; every strip index from 2 to 20 once.
const QList<NoteIcon>& NoteIconTable();

// "Change Note Icon": lists the note icons; after IDOK GetImage() is the chosen icon's strip index,
// the first row's when none was selected.
class CChangeIconDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CChangeIconDlg(QWidget* parent = nullptr);

    int GetImage() const { return m_nImage; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnIconDoubleClicked(QListWidgetItem* item);

    int m_nImage = 0;
    QListWidget* m_list;
};

// Runs the dialog; after true `image` is the chosen icon index.
bool RunChangeIconDialog(int& image, QWidget* parent);
