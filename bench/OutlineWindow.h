// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's main window for the benchmarks: a document and the frame with both panes, as the
// program makes them, in a home of its own so no real settings are read or written.

#include <QModelIndex>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class MainWindow;
class OutlineClipboard;
class OutlineEditing;
class OutlineFilter;
class OutlineView;
class NoteTextView;
class NoteDocument;

// Points HOME, the settings folder and the runtime folder at a temporary folder, and windows at
// the offscreen platform unless one is named. Must exist before the QApplication and outlive it.
class TemporaryHome
{
public:
    TemporaryHome();

private:
    QTemporaryDir m_dir;
};

// Call once the QApplication exists: the settings are kept under the program's name.
void useProgramSettings();

class OutlineWindow
{
public:
    // The options are read when the document is made, so the overview setting is stored first.
    explicit OutlineWindow(bool autoExpandOverview);
    ~OutlineWindow();

    NoteDocument* doc() const { return m_doc.get(); }
    MainWindow* frame() const { return m_frame.get(); }
    OutlineView* tree() const;
    OutlineClipboard* noteClipboard() const;
    OutlineEditing* editing() const;
    OutlineFilter* filter() const;
    NoteTextView* text() const;

    // An empty untitled document, as the program starts with.
    void newDocument();
    // File Open's step after the dialog: load, rebuild both panes, select the first note.
    bool open(const QString& path);
    // Opens `path` afresh, dropping what the last round changed instead of saving it over the
    // file, and waits until the window shows it.
    bool reopen(const QString& path);

private:
    std::unique_ptr<NoteDocument> m_doc;
    std::unique_ptr<MainWindow> m_frame;
};

// Handles what the event loop has waiting (layout, repaints) so that a step is measured until
// the window shows its outcome.
void settle();

// The last row of the outline in outline order, or the root when there are no notes.
QModelIndex lastItem(const OutlineView* tree);
