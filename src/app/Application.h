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
    bool initInstance(const QStringList& arguments);

    // The exit code when initInstance returned false: 0 for a second copy, 1 when the start
    // failed.
    int exitCode() const { return m_exitCode; }

    NoteDocument* document() const { return m_doc.get(); }
    MainWindow* mainFrame() const { return m_frame; }
    // Whether another copy asked this one to come forward (for tests).
    int raiseRequests() const { return m_raiseRequests; }

    void onAppAbout();
    void onAppExit();

private:
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<NoteDocument> m_doc;
    MainWindow* m_frame = nullptr;
    int m_raiseRequests = 0;
    bool m_started = false; // the window shows a document
    int m_exitCode = 0;
};
