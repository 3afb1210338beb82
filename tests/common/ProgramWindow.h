// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole program started in a test, on a document written from plain values, with its parts
// at hand. Settings and documents are in the test's temporary home (GuiTestMain.h).

#include "NoteFiles.h"
#include "NoteLists.h"
#include "SettingsStore.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineEditing.h"
#include "app/outline/OutlineFilter.h"
#include "app/outline/OutlineTransfer.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"

#include <QTest>

#include <memory>

// Forgets every setting the program stored, so each test starts from the defaults.
inline void clearSettings()
{
    store().clear();
}

// The settings of a user who ran the program before closing a document could ask: a document
// with changes is saved without asking when the window closes or another document is opened.
// (With no settings at all, the program starts as for a new user, who is asked.)
inline void keepQuietSaves()
{
    store().setValue(QStringLiteral("Options/AskToSaveChanges"), 0);
}

class ProgramWindow
{
public:
    std::unique_ptr<Application> app;

    NoteDocument* doc() const { return app->document(); }
    MainWindow* frame() const { return app->mainFrame(); }
    OutlineView* tree() const { return frame()->tallyView(); }
    NoteTextView* text() const { return frame()->detailView(); }
    OutlineClipboard* noteClipboard() const { return frame()->outlineClipboard(); }
    OutlineEditing* editing() const { return frame()->outlineEditing(); }
    OutlineTransfer* transfer() const { return frame()->outlineTransfer(); }
    OutlineFilter* filter() const { return frame()->outlineFilter(); }

    // Writes `notes` to `file` and starts the program on it.
    void startOn(const QString& file, const QList<TestNote>& notes)
    {
        writeNotes(file, notes);
        app = std::make_unique<Application>();
        QVERIFY(app->initInstance({file}));
    }
};
