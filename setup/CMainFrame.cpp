// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMainFrame.h"

#include "CLoftsetView.h"

// Makes the view the central widget, which the frame then owns.
CMainFrame::CMainFrame(CLoftsetView* view) : m_view(view)
{
    setWindowTitle(QStringLiteral("setup"));
    setCentralWidget(view);
}
