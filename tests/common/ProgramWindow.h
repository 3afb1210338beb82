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
inline void ClearSettings()
{
    Store().clear();
}

class ProgramWindow
{
public:
    std::unique_ptr<Application> app;

    NoteDocument* Doc() const { return app->GetDocument(); }
    MainWindow* Frame() const { return app->GetMainFrame(); }
    OutlineView* Tree() const { return Frame()->GetTallyView(); }
    NoteTextView* Text() const { return Frame()->GetDetailView(); }
    OutlineClipboard* NoteClipboard() const { return Frame()->outlineClipboard(); }
    OutlineEditing* Editing() const { return Frame()->outlineEditing(); }
    OutlineTransfer* Transfer() const { return Frame()->outlineTransfer(); }
    OutlineFilter* Filter() const { return Frame()->outlineFilter(); }

    // Writes `notes` to `file` and starts the program on it.
    void StartOn(const QString& file, const QList<TestNote>& notes)
    {
        WriteNotes(file, notes);
        app = std::make_unique<Application>();
        QVERIFY(app->InitInstance({file}));
    }
};
