// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLoftsetView.h"

#include "AppManagerLauncher.h"
#include "DialogIds.h"
#include "DownloadDialog.h"
#include "InstallPromptDialog.h"
#include "LicenseDialog.h"
#include "SetupMessages.h"
#include "SetupUi.h"

namespace {

// Runs one dialog of the flow; anything but OK, closing it included, means the user declined.
template <class Dialog> bool Confirmed(SetupUi& ui)
{
    // Each dialog is built only when its turn comes and destroyed before the next one appears.
    Dialog dialog;
    return dialog.DoModal(ui) == IdOk;
}

} // namespace

CLoftsetView::CLoftsetView(SetupUi& ui, std::function<void(int)> postQuit)
    : m_ui(ui), m_postQuit(std::move(postQuit))
{}

void CLoftsetView::OnInitialUpdate()
{
    // RunSetup returns after its last message box has closed, so the quit request comes last on
    // each path, declined or completed.
    RunSetup();
    m_postQuit(0);
}

void CLoftsetView::RunSetup()
{
    // Short-circuiting keeps the order: declining one dialog skips the later ones and the launch,
    // and leads to the single aborted message.
    if (!Confirmed<InstallPromptDialog>(m_ui) || !Confirmed<LicenseDialog>(m_ui) ||
        !Confirmed<DownloadDialog>(m_ui)) {
        m_ui.showMessage(this, SetupMessages::aborted(), SetupMessages::title(),
                         MbOk | MbIconInformation);
        return;
    }
    AppManagerLauncher launcher(m_ui);
    if (launcher.launch(this))
        m_ui.showMessage(this, SetupMessages::complete(), SetupMessages::title(),
                         MbOk | MbIconInformation);
}
