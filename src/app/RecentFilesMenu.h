// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

class QAction;

// File > Open Recent: the documents opened or saved last, numbered, newest first, and Clear List.
// The list is read from the settings each time the menu opens (another running copy may have
// changed it), so nothing of it costs anything at start.
class RecentFilesMenu : public QMenu
{
    Q_OBJECT

public:
    // `clearList` is the Clear List command's action, shown last.
    RecentFilesMenu(QAction* clearList, QWidget* parent);

    // The document entries as last shown, in order.
    QList<QAction*> fileActions() const { return m_fileActions; }

Q_SIGNALS:
    // The user chose the document at `path`.
    void openRequested(const QString& path);

private:
    void rebuild();

    QAction* m_clearList;
    QAction* m_separator;
    QList<QAction*> m_fileActions;
};
