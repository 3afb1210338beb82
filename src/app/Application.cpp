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

// Starts the program as a single running copy and connects later copies to its window.
// initInstance() works in a fixed order: the claim, the first-start defaults, the document, the
// window built on it, the signal connections and then the first document; a second copy stops at
// the claim. Requests to come forward reach the window only once m_started is set.
Application::Application() = default;

Application::~Application()
{
    // The window was given a pointer to the document, so it must go first; m_doc and m_instance
    // are destroyed after this body.
    delete m_frame;
}

bool Application::initInstance(const QStringList& arguments)
{
    // "--" ends the options: the argument after it is the file, even one that begins with '-'.
    const QString file = arguments.value(arguments.value(0) == QLatin1String("--") ? 1 : 0);
    m_instance = std::make_unique<SingleInstance>(QCoreApplication::applicationName());
    // Comes before preferences and document are touched, so a second copy ends with m_exitCode
    // still 0.
    if (!m_instance->claim(file))
        return false;

    Preferences::applyFirstStartDefaults();
    m_doc = std::make_unique<NoteDocument>();
    m_frame = new MainWindow(m_doc.get());
    DocumentController* controller = m_frame->documentController();
    controller->useDocumentLocks(true);
    controller->watchForChanges(true);
    controller->useRecovery(true);
    connect(m_frame->action("appAbout"), &QAction::triggered, this, &Application::onAppAbout);
    connect(m_frame->action("appExit"), &QAction::triggered, this, &Application::onAppExit);
    const auto raise = [this] {
        ++m_raiseRequests;
        // Until the start is done the window has nothing to show: the question the start asks
        // (recovery, a lock) is what comes forward.
        if (!m_started) {
            if (QWidget* question = QApplication::activeModalWidget()) {
                question->raise();
                question->activateWindow();
            }
            return;
        }
        m_frame->showNormal();
        m_frame->raise();
        m_frame->activateWindow();
    };
    connect(m_instance.get(), &SingleInstance::raiseRequested, this, raise);
    connect(m_instance.get(), &SingleInstance::openRequested, this,
            [this, raise](const QString& path) {
                raise();
                // The document already in the window only comes forward.
                if (QFileInfo(path) != QFileInfo(m_doc->docPath()))
                    m_frame->documentController()->openChosenFile(path);
            });

    // Questions asked in here run their own event loop, so the signals connected above can arrive
    // while m_started is false.
    const bool started = m_frame->documentController()->openAtStartUp(file);
    if (!started) {
        m_exitCode = 1;
        return false;
    }
    m_started = true;

    m_frame->show();
    m_frame->updateTitle();
    m_frame->updateActions();
    Registry::InstanceWindow.setValue(static_cast<int>(m_frame->winId()));
    return true;
}

void Application::onAppAbout()
{
    AboutDialog dialog(m_frame);
    dialog.exec();
}

void Application::onAppExit()
{
    if (m_doc)
        m_doc->setExitRequested();
    if (m_frame)
        m_frame->close();
}
