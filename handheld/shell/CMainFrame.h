// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/DocumentWindow.h"
#include "framework/CmdTarget.h"

#include <QAnyStringView>
#include <QMainWindow>

class ActionRegistry;
class CDetailView;
class CFilterField;
class CTallysmithDoc;
class CTallyView;
class CView;
class QAction;
class QLabel;
class QSplitter;
class QTimer;
struct MenuLayout;

// The main window: the File, Edit and Tools menus, the picture buttons, and the outline pane above
// the note text pane. It routes every command to whoever handles it: the active pane, the
// document, the window, the application, and then the other pane.
class CMainFrame : public QMainWindow, public CCmdTarget, public DocumentWindow
{
    Q_OBJECT

public:
    CMainFrame(CTallysmithDoc* doc, CCmdTarget* app);
    ~CMainFrame() override;

    CTallyView* GetTallyView() const { return m_pTallyView; }
    CDetailView* GetDetailView() const { return m_pDetailView; }
    CFilterField* GetFilterField() const { return m_pFilterField; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    // The action of command `id` (a name of the command table).
    QAction* action(QAnyStringView id) const;
    // The pane commands go to first: the one that last had the keyboard focus.
    CView* GetActiveView() const;

    // Runs command `id` if it is enabled; returns whether it ran.
    bool triggerAction(QAnyStringView id);
    // Whether command `id` is enabled now.
    bool isActionEnabled(QAnyStringView id);
    // Brings every action's enabled state up to date.
    void updateActions();
    // The same, once control returns to the event loop: many changes make one refresh.
    void ScheduleCommandUIUpdate();

    // Initial pane heights for a screen of the given height: the outline gets half less 24.
    static int TopPaneHeight(int screenHeight) { return screenHeight / 2 - 24; }
    // The window's first size on a screen with the given free area: a desktop window where
    // there is room for one, the handheld's portrait size on a small screen.
    static QSize InitialWindowSize(const QRect& available);

    // Shows one of the pop-up menus of the first picture button and its companion commands.
    void ShowButtonMenu(const MenuLayout& layout);
    // The menu last shown by ShowButtonMenu (for tests), or null.
    QMenu* LastButtonMenu() const { return m_pLastButtonMenu; }
    // Selects the note at `at` (the outline's viewport coordinates; off every row, the selected
    // note) and shows Edit > Note beside it.
    void ShowNoteContextMenu(const QPoint& at);
    // The outline's context menu once it was shown, or null.
    QMenu* NoteContextMenu() const { return m_pNoteContextMenu; }

    void OnHelp();
    void UpdateTitle();

    // --- what the document asks of its window
    std::optional<QString> EditedText() const override;
    bool MayInterrupt() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateClient();
    QMenu* BuildMenu(const MenuLayout& layout, QWidget* parent, bool popup);
    void FitToInputPanel();
    bool Route(QAnyStringView id, CCmdUI* ui);
    bool IsCommandEnabled(QAnyStringView id, bool current);
    // The window's geometry and the splitter's place, kept in the settings between runs.
    void SaveWindowState();
    void RestoreWindowState();

    CTallysmithDoc* m_pDoc;
    CCmdTarget* m_pApp;
    CTallyView* m_pTallyView = nullptr;
    CDetailView* m_pDetailView = nullptr;
    CFilterField* m_pFilterField = nullptr;
    QSplitter* m_pSplitter = nullptr;
    // Stays in the status bar while the document is read-only or unlocked.
    QLabel* m_pLockNote = nullptr;
    CView* m_pActiveView = nullptr;
    ActionRegistry* m_actions = nullptr;
    QMenu* m_pLastButtonMenu = nullptr;
    QMenu* m_pNoteContextMenu = nullptr;
    QTimer* m_pCommandUITimer = nullptr;
    QMetaObject::Connection m_focusConnection;
    bool m_bDestroying = false;
    int m_cxScreen = 0;
    int m_cyScreen = 0;
};
