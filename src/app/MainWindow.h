// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/DocumentWindow.h"

#include <QAnyStringView>
#include <QList>
#include <QMainWindow>

class ActionRegistry;
class NoteTextView;
class FilterField;
class FindBar;
class DocumentController;
class NoteDocument;
class OutlineArranging;
class OutlineClipboard;
class OutlineEditing;
class OutlineFilter;
class OutlineTransfer;
class OutlineView;
class QAction;
class QLabel;
class QSplitter;
class RecentFilesMenu;
struct MenuLayout;

// The main window: the File, Edit and Tools menus, the picture buttons, and the outline pane above
// the note text pane. Each pane carries out and enables its own commands; the window does so for
// the document's and its own, and gives the Edit commands to the pane that last had the focus.
class MainWindow : public QMainWindow, public DocumentWindow
{
    Q_OBJECT

public:
    explicit MainWindow(NoteDocument* doc);
    ~MainWindow() override;

    DocumentController* documentController() const { return m_controller; }
    OutlineView* GetTallyView() const { return m_pTallyView; }
    // The outline's commands, each over the outline pane.
    OutlineClipboard* outlineClipboard() const { return m_outlineClipboard; }
    OutlineEditing* outlineEditing() const { return m_outlineEditing; }
    OutlineArranging* outlineArranging() const { return m_outlineArranging; }
    OutlineTransfer* outlineTransfer() const { return m_outlineTransfer; }
    OutlineFilter* outlineFilter() const { return m_outlineFilter; }
    NoteTextView* GetDetailView() const { return m_pDetailView; }
    FindBar* findBar() const { return m_findBar; }
    FilterField* GetFilterField() const { return m_pFilterField; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    // The action of command `id` (a name of the command table).
    QAction* action(QAnyStringView id) const;
    // The pane the Edit commands act on: the one that last had the keyboard focus.
    QWidget* GetActiveView() const;

    // Runs command `id` if it is enabled; returns whether it ran.
    bool triggerAction(QAnyStringView id);
    // Whether command `id` is enabled now.
    bool isActionEnabled(QAnyStringView id) const;
    // Brings every action's enabled state up to date: each pane's, the document's and the Edit
    // commands'. The signals that change a state bring it up to date themselves.
    void updateActions();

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
    // File > Open Recent.
    RecentFilesMenu* recentFilesMenu() const { return m_recentMenu; }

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
    void connectActions();
    // File Open, Save, Save As and Revert to Backup, as the document allows.
    void updateDocumentActions();
    // Cut, Copy, Paste, Undo and Redo, as the pane that last had the focus allows.
    void updateEditActions();
    // The focus moved to `now`: the pane it is in becomes the one the Edit commands act on.
    void onFocusChanged(QWidget* now);
    // The window's geometry and the splitter's place, kept in the settings between runs.
    void SaveWindowState();
    void RestoreWindowState();

    NoteDocument* m_pDoc;
    // Asks the questions about the document this window shows.
    DocumentController* m_controller;
    OutlineView* m_pTallyView = nullptr;
    OutlineClipboard* m_outlineClipboard = nullptr;
    OutlineEditing* m_outlineEditing = nullptr;
    OutlineArranging* m_outlineArranging = nullptr;
    OutlineTransfer* m_outlineTransfer = nullptr;
    OutlineFilter* m_outlineFilter = nullptr;
    NoteTextView* m_pDetailView = nullptr;
    FindBar* m_findBar = nullptr; // under the text pane
    FilterField* m_pFilterField = nullptr;
    QSplitter* m_pSplitter = nullptr;
    // Stays in the status bar while the document is read-only or unlocked.
    QLabel* m_pLockNote = nullptr;
    QWidget* m_pActiveView = nullptr;
    ActionRegistry* m_actions = nullptr;
    QMenu* m_pLastButtonMenu = nullptr;
    QMenu* m_pNoteContextMenu = nullptr;
    RecentFilesMenu* m_recentMenu = nullptr;
    QMetaObject::Connection m_focusConnection;
    // While a title is typed in the outline, its box's changes re-enable the Edit commands.
    QList<QMetaObject::Connection> m_renameBoxConnections;
    bool m_bTypingTitle = false;
    bool m_bDestroying = false;
    int m_cxScreen = 0;
    int m_cyScreen = 0;
};
