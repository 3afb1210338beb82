// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutlineWindow.h"

#include "app/MainWindow.h"
#include "app/outline/OutlineView.h"
#include "core/document/NoteDocument.h"
#include "core/document/RegistryValues.h"
#include "core/outline/OutlineModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Gives a benchmark a private environment and a live main window to drive. The home and the
// settings name belong in place before an OutlineWindow is made, since its constructor stores a
// setting at once and then builds the frame on the document. Files are loaded through the
// document, the accessors pass on what the frame returns, and settle() lets the window catch up
// through the event loop.
TemporaryHome::TemporaryHome()
{
    const QByteArray root = m_dir.path().toLocal8Bit();
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    // Qt refuses a runtime folder that others may enter.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    // A platform the caller has already named is kept, so the same benchmark can run on a real
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void useProgramSettings()
{
    QCoreApplication::setApplicationName(QStringLiteral("Jotterwick"));
}

OutlineWindow::OutlineWindow(bool autoExpandOverview)
{
    Registry::AutoExpandOverview.setValue(autoExpandOverview ? 1 : 0);
    m_doc = std::make_unique<NoteDocument>();
    // The frame gets a plain pointer; m_doc keeps ownership and has to outlive it.
    m_frame = std::make_unique<MainWindow>(m_doc.get());
    newDocument();
    m_frame->show();
    settle();
}

// The frame goes first: its panes unregister from the document as they are destroyed.
OutlineWindow::~OutlineWindow()
{
    m_frame.reset();
    m_doc.reset();
}

OutlineView* OutlineWindow::tree() const
{
    return m_frame->tallyView();
}

OutlineClipboard* OutlineWindow::noteClipboard() const
{
    return m_frame->outlineClipboard();
}

OutlineEditing* OutlineWindow::editing() const
{
    return m_frame->outlineEditing();
}

OutlineFilter* OutlineWindow::filter() const
{
    return m_frame->outlineFilter();
}

NoteTextView* OutlineWindow::text() const
{
    return m_frame->detailView();
}

void OutlineWindow::newDocument()
{
    m_doc->onFileNew();
}

bool OutlineWindow::open(const QString& path)
{
    return m_doc->openDocumentFile(path).done();
}

bool OutlineWindow::reopen(const QString& path)
{
    // The flag has to be cleared before newDocument(), while the changed outline is still the
    // current one.
    m_doc->setModifiedFlag(false);
    newDocument();
    const bool opened = open(path);
    // Runs after a failed open too, so the window is up to date whichever result is returned.
    settle();
    return opened;
}

void settle()
{
    // A layout pass posts the repaint it needs, so one pass is not always enough.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

QModelIndex lastItem(const OutlineView* tree)
{
    // Positions count from 1, so the count is itself the last note's position; with no notes it is
    // 0, the root.
    return tree->indexAtPosition(tree->outlineModel()->count());
}
