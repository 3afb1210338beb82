// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupFlow.h"

#include "AppManagerLauncher.h"
#include "DownloadDialog.h"
#include "InstallPromptDialog.h"
#include "LicenseDialog.h"
#include "SetupMessages.h"
#include "SetupUi.h"

#include <QFile>

// Walks the user through three dialogs in a fixed order and starts the application manager only
// when each of them is accepted. run() first checks a document named on the command line, then
// emits finished(0) once runDialogs() returns, whether that ended in success, refusal or a failed
// start.
SetupFlow::SetupFlow(SetupUi& ui, QObject* parent) : QObject(parent), m_ui(ui) {}

bool SetupFlow::run(const QStringList& arguments)
{
    if (!arguments.isEmpty() && !QFile(arguments.first()).open(QIODevice::ReadOnly)) {
        m_ui.showMessage(QMessageBox::Warning, SetupMessages::programName(),
                         SetupMessages::documentNotOpened());
        return false;
    }
    runDialogs();
    Q_EMIT finished(0);
    return true;
}

template <class Dialog> bool SetupFlow::confirmed()
{
    // Each dialog is made only when its turn comes: the licence is read only once the user has
    // said Install.
    Dialog dialog;
    return m_ui.execDialog(dialog) == QDialog::Accepted;
}

void SetupFlow::runDialogs()
{
    // The || chain stops at the first refusal, so the dialogs after it are not even built.
    if (!confirmed<InstallPromptDialog>() || !confirmed<LicenseDialog>() ||
        !confirmed<DownloadDialog>()) {
        m_ui.showMessage(QMessageBox::Information, SetupMessages::title(),
                         SetupMessages::aborted());
        return;
    }
    AppManagerLauncher launcher(m_ui);
    // launch() has already told the user about a failure.
    if (launcher.launch())
        m_ui.showMessage(QMessageBox::Information, SetupMessages::title(),
                         SetupMessages::complete());
}
