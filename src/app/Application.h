// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class MainWindow;
class NoteDocument;
class SingleInstance;

// The program: start-up as a single running copy, the document and its window, and the
// application-wide commands About and Exit.
class Application : public QObject
{
    Q_OBJECT

public:
    Application();
    ~Application() override;

    // Starts the program with its command-line arguments (without the program name). Returns
    // false when it should end at once: another copy runs (it was asked to come forward), or
    // the file named on the command line could not be opened (the user has been told why). A
    // file the user chose not to open after all starts an empty document.
    bool InitInstance(const QStringList& arguments);

    // The exit code when InitInstance returned false: 0 for a second copy, 1 when the start
    // failed.
    int GetExitCode() const { return m_nExitCode; }

    NoteDocument* GetDocument() const { return m_pDoc.get(); }
    MainWindow* GetMainFrame() const { return m_pFrame; }
    // Whether another copy asked this one to come forward (for tests).
    int RaiseRequests() const { return m_nRaiseRequests; }

    void OnAppAbout();
    void OnAppExit();

private:
    std::unique_ptr<SingleInstance> m_pInstance;
    std::unique_ptr<NoteDocument> m_pDoc;
    MainWindow* m_pFrame = nullptr;
    int m_nRaiseRequests = 0;
    bool m_bStarted = false; // the window shows a document
    int m_nExitCode = 0;
};
