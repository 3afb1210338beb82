// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class CLoftsetView;

// The frame that holds the view. Setup works through its dialogs alone, so it stays hidden.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit CMainFrame(CLoftsetView* view);

    CLoftsetView* View() const { return m_view; }

private:
    CLoftsetView* m_view;
};
