// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLoftsetView.h"

#include "CAppManagerLauncher.h"
#include "CDownloadDlg.h"
#include "CInstallPromptDlg.h"
#include "CLicenseDlg.h"
#include "SetupMessages.h"
#include "framework/DialogIds.h"
#include "framework/SetupUi.h"

namespace {

// Runs one dialog of the flow; anything but OK, closing it included, means the user declined.
template <class Dialog> bool Confirmed(SetupUi& ui)
{
    Dialog dialog;
    return dialog.DoModal(ui) == IdOk;
}

} // namespace

CLoftsetView::CLoftsetView(SetupUi& ui, std::function<void(int)> postQuit)
    : m_ui(ui), m_postQuit(std::move(postQuit))
{}

void CLoftsetView::OnInitialUpdate()
{
    RunSetup();
    m_postQuit(0);
}

void CLoftsetView::RunSetup()
{
    if (!Confirmed<CInstallPromptDlg>(m_ui) || !Confirmed<CLicenseDlg>(m_ui) ||
        !Confirmed<CDownloadDlg>(m_ui)) {
        m_ui.ShowMessage(this, SetupMessages::Aborted(), SetupMessages::Title(),
                         MbOk | MbIconInformation);
        return;
    }
    CAppManagerLauncher launcher(m_ui);
    if (launcher.Launch(this))
        m_ui.ShowMessage(this, SetupMessages::Complete(), SetupMessages::Title(),
                         MbOk | MbIconInformation);
}
