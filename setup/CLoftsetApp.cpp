// SPDX-License-Identifier: GPL-3.0-or-later
#include "CLoftsetApp.h"

#include "CLoftsetDoc.h"
#include "CLoftsetView.h"
#include "CMainFrame.h"
#include "DialogIds.h"
#include "SetupUi.h"

#include <QCoreApplication>

// Builds the document and the frame with its view, opens the document, then runs the whole setup
// flow inside InitInstance through the view's initial update. A document that fails to open stops
// the start before the first dialog.
CLoftsetApp::CLoftsetApp(SetupUi& ui, std::function<void(int)> postQuit)
    : m_ui(ui), m_postQuit(std::move(postQuit))
{}

CLoftsetApp::~CLoftsetApp() = default;

bool CLoftsetApp::InitInstance(const QStringList& arguments)
{
    // The program keeps no settings; the names only say whose program it is.
    QCoreApplication::setOrganizationName(QStringLiteral("Corvanne Software"));
    // Must be set before the open below, whose failure message uses this name as its caption.
    QCoreApplication::setApplicationName(QStringLiteral("setup"));

    m_document = std::make_unique<CLoftsetDoc>();
    // The frame takes ownership of the view through setCentralWidget.
    m_frame = std::make_unique<CMainFrame>(new CLoftsetView(m_ui, m_postQuit));

    const bool opened = arguments.isEmpty() ? m_document->OnNewDocument()
                                            : m_document->OnOpenDocument(arguments.first());
    if (!opened) {
        m_ui.showMessage(nullptr, QStringLiteral("Failed to open document."),
                         QCoreApplication::applicationName(), MbOk | MbIconWarning);
        // MainFrame() returns null after a failed start.
        m_frame.reset();
        return false;
    }

    m_frame->View()->OnInitialUpdate();
    m_frame->hide();
    return true;
}
