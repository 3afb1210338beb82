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
class OutlineFocusing;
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
    OutlineView* tallyView() const { return m_tallyView; }
    // The outline's commands, each over the outline pane.
    OutlineClipboard* outlineClipboard() const { return m_outlineClipboard; }
    OutlineEditing* outlineEditing() const { return m_outlineEditing; }
    OutlineArranging* outlineArranging() const { return m_outlineArranging; }
    OutlineFocusing* outlineFocusing() const { return m_outlineFocusing; }
    OutlineTransfer* outlineTransfer() const { return m_outlineTransfer; }
    OutlineFilter* outlineFilter() const { return m_outlineFilter; }
    NoteTextView* detailView() const { return m_detailView; }
    FindBar* findBar() const { return m_findBar; }
    FilterField* filterField() const { return m_filterField; }
    QSplitter* splitter() const { return m_splitter; }
    // The action of command `id` (a name of the command table).
    QAction* action(QAnyStringView id) const;
    // The pane the Edit commands act on: the one that last had the keyboard focus.
    QWidget* activeView() const;

    // Runs command `id` if it is enabled; returns whether it ran.
    bool triggerAction(QAnyStringView id);
    // Whether command `id` is enabled now.
    bool isActionEnabled(QAnyStringView id) const;
    // Brings every action's enabled state up to date: each pane's, the document's and the Edit
    // commands'. The signals that change a state bring it up to date themselves.
    void updateActions();

    // Initial pane heights for a screen of the given height: the outline gets half less 24.
    static int topPaneHeight(int screenHeight) { return screenHeight / 2 - 24; }
    // The window's first size on a screen with the given free area: a desktop window where
    // there is room for one, the handheld's portrait size on a small screen.
    static QSize initialWindowSize(const QRect& available);

    // Shows one of the pop-up menus of the first picture button and its companion commands.
    void showButtonMenu(const MenuLayout& layout);
    // The menu last shown by showButtonMenu (for tests), or null.
    QMenu* lastButtonMenu() const { return m_lastButtonMenu; }
    // Selects the note at `at` (the outline's viewport coordinates; off every row, the selected
    // note) and shows Edit > Note beside it.
    void showNoteContextMenu(const QPoint& at);
    // The outline's context menu once it was shown, or null.
    QMenu* noteContextMenu() const { return m_noteContextMenu; }
    // File > Open Recent.
    RecentFilesMenu* recentFilesMenu() const { return m_recentMenu; }

    void onHelp();
    void updateTitle();

    // --- what the document asks of its window
    std::optional<QString> editedText() const override;
    bool mayInterrupt() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createClient();
    QMenu* buildMenu(const MenuLayout& layout, QWidget* parent, bool popup);
    void fitToInputPanel();
    void connectActions();
    // File Open, Save, Save As and Revert to Backup, as the document allows.
    void updateDocumentActions();
    // Cut, Copy, Paste, Undo and Redo, as the pane that last had the focus allows.
    void updateEditActions();
    // The focus moved to `now`: the pane it is in becomes the one the Edit commands act on.
    void onFocusChanged(QWidget* now);
    // The window's geometry and the splitter's place, kept in the settings between runs.
    void saveWindowState();
    void restoreWindowState();

    NoteDocument* m_doc;
    // Asks the questions about the document this window shows.
    DocumentController* m_controller;
    OutlineView* m_tallyView = nullptr;
    OutlineClipboard* m_outlineClipboard = nullptr;
    OutlineEditing* m_outlineEditing = nullptr;
    OutlineArranging* m_outlineArranging = nullptr;
    OutlineFocusing* m_outlineFocusing = nullptr;
    OutlineTransfer* m_outlineTransfer = nullptr;
    OutlineFilter* m_outlineFilter = nullptr;
    NoteTextView* m_detailView = nullptr;
    FindBar* m_findBar = nullptr; // under the text pane
    FilterField* m_filterField = nullptr;
    QSplitter* m_splitter = nullptr;
    // Stays in the status bar while the document is read-only or unlocked.
    QLabel* m_lockNote = nullptr;
    QWidget* m_activeView = nullptr;
    ActionRegistry* m_actions = nullptr;
    QMenu* m_lastButtonMenu = nullptr;
    QMenu* m_noteContextMenu = nullptr;
    RecentFilesMenu* m_recentMenu = nullptr;
    QMetaObject::Connection m_focusConnection;
    // While a title is typed in the outline, its box's changes re-enable the Edit commands.
    QList<QMetaObject::Connection> m_renameBoxConnections;
    bool m_typingTitle = false;
    bool m_destroying = false;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};
