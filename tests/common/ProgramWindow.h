// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole program started in a test, on a document written from plain values, with its parts
// at hand. Settings and documents are in the test's temporary home (GuiTestMain.h).

#include "NoteFiles.h"
#include "NoteLists.h"
#include "SettingsStore.h"

#include "core/document/CTallysmithDoc.h"
#include "app/outline/CTallyView.h"
#include "app/CMainFrame.h"
#include "app/COutlinerApp.h"
#include "app/text/CDetailView.h"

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
    std::unique_ptr<COutlinerApp> app;

    CTallysmithDoc* Doc() const { return app->GetDocument(); }
    CMainFrame* Frame() const { return app->GetMainFrame(); }
    CTallyView* Tree() const { return Frame()->GetTallyView(); }
    CDetailView* Text() const { return Frame()->GetDetailView(); }

    // Writes `notes` to `file` and starts the program on it.
    void StartOn(const QString& file, const QList<Note>& notes)
    {
        WriteNotes(file, notes);
        app = std::make_unique<COutlinerApp>();
        QVERIFY(app->InitInstance({file}));
    }
};
