// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class CLoftsetDoc;
class CMainFrame;
class SetupUi;

// Start-up: the document, the hidden frame and its view, whose initial update runs the flow.
class CLoftsetApp
{
public:
    // postQuit ends the program with an exit code once control is back in its event loop.
    CLoftsetApp(SetupUi& ui, std::function<void(int)> postQuit);
    ~CLoftsetApp();

    // arguments: the command line without the program's name; a first argument names a document
    // to open. Returns false when it cannot be opened: the flow has not run and the program ends.
    bool InitInstance(const QStringList& arguments);

    CMainFrame* MainFrame() const { return m_frame.get(); }

private:
    SetupUi& m_ui;
    std::function<void(int)> m_postQuit;
    std::unique_ptr<CLoftsetDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
};
