// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/dialogs/AboutDialog.h"
#include "core/document/NoteDocument.h"
#include "core/document/Preferences.h"
#include "core/document/RegistryValues.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

Application::Application() = default;

Application::~Application()
{
    delete m_pFrame;
}

bool Application::InitInstance(const QStringList& arguments)
{
    // "--" ends the options: the argument after it is the file, even one that begins with '-'.
    const QString file = arguments.value(arguments.value(0) == QLatin1String("--") ? 1 : 0);
    m_pInstance = std::make_unique<SingleInstance>(QCoreApplication::applicationName());
    if (!m_pInstance->Claim(file))
        return false;

    Preferences::applyFirstStartDefaults();
    m_pDoc = std::make_unique<NoteDocument>();
    m_pFrame = new MainWindow(m_pDoc.get());
    DocumentController* controller = m_pFrame->documentController();
    controller->useDocumentLocks(true);
    controller->watchForChanges(true);
    controller->useRecovery(true);
    connect(m_pFrame->action("appAbout"), &QAction::triggered, this, &Application::OnAppAbout);
    connect(m_pFrame->action("appExit"), &QAction::triggered, this, &Application::OnAppExit);
    const auto raise = [this] {
        ++m_nRaiseRequests;
        // Until the start is done the window has nothing to show: the question the start asks
        // (recovery, a lock) is what comes forward.
        if (!m_bStarted) {
            if (QWidget* question = QApplication::activeModalWidget()) {
                question->raise();
                question->activateWindow();
            }
            return;
        }
        m_pFrame->showNormal();
        m_pFrame->raise();
        m_pFrame->activateWindow();
    };
    connect(m_pInstance.get(), &SingleInstance::raiseRequested, this, raise);
    connect(m_pInstance.get(), &SingleInstance::openRequested, this,
            [this, raise](const QString& path) {
                raise();
                // The document already in the window only comes forward.
                if (QFileInfo(path) != QFileInfo(m_pDoc->GetDocPath()))
                    m_pFrame->documentController()->openChosenFile(path);
            });

    const bool started = m_pFrame->documentController()->openAtStartUp(file);
    if (!started) {
        m_nExitCode = 1;
        return false;
    }
    m_bStarted = true;

    m_pFrame->show();
    m_pFrame->UpdateTitle();
    m_pFrame->updateActions();
    Registry::InstanceWindow.Set(static_cast<int>(m_pFrame->winId()));
    return true;
}

void Application::OnAppAbout()
{
    AboutDialog dialog(m_pFrame);
    dialog.exec();
}

void Application::OnAppExit()
{
    if (m_pDoc)
        m_pDoc->SetExitRequested();
    if (m_pFrame)
        m_pFrame->close();
}
