// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "app/ActionRegistry.h"
#include "app/CommandTable.h"
#include "app/DocumentController.h"
#include "app/EditCommand.h"
#include "app/Prompter.h"
#include "app/RecentFilesMenu.h"
#include "app/outline/FilterField.h"
#include "app/outline/OutlineArranging.h"
#include "app/outline/OutlineClipboard.h"
#include "app/outline/OutlineEditing.h"
#include "app/outline/OutlineFilter.h"
#include "app/outline/OutlineFocusing.h"
#include "app/outline/OutlineTransfer.h"
#include "app/outline/OutlineView.h"
#include "app/text/FindBar.h"
#include "app/text/NoteTextView.h"
#include "app/ui/Resources.h"
#include "core/document/NoteDocument.h"
#include "core/document/RecentFiles.h"
#include "core/document/RegistryValues.h"
#include "core/io/InstalledFiles.h"
#include "core/outline/OutlineBranch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethod>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

QString menuText(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace

QSize MainWindow::initialWindowSize(const QRect& available)
{
    if (available.width() >= 1024 && available.height() >= 700)
        return {qMin(1000, available.width() * 2 / 3), qMin(760, available.height() * 5 / 6)};
    return QSize(480, 640).boundedTo(available.size());
}

MainWindow::MainWindow(NoteDocument* doc)
    : m_doc(doc), m_controller(new DocumentController(doc, this))
{
    initResources();
    setObjectName(QStringLiteral("mainFrame"));
    createActions();
    createMenus();
    createToolBar();
    createClient();
    m_lockNote = new QLabel(this);
    m_lockNote->setObjectName(QStringLiteral("lockNote"));
    m_lockNote->hide();
    statusBar()->addPermanentWidget(m_lockNote, 1);

    // The panes and the window hear of the document through its signals.
    m_doc->setWindow(this);
    connect(m_doc, &NoteDocument::activateRequested, this, [this] {
        raise();
        activateWindow();
    });
    connect(m_doc, &NoteDocument::modifiedChanged, this, [this] { updateTitle(); });
    connect(m_doc, &NoteDocument::titleChanged, this, [this] {
        updateTitle();
        // New, open, revert and save come by here: whether the document has a file may change.
        updateDocumentActions();
    });
    connect(m_doc, &NoteDocument::docPathChanged, m_tallyView, &OutlineView::onDocumentPathChanged);
    connect(m_doc, &NoteDocument::docPathChanged, this, &MainWindow::updateTitle);
    connect(m_doc, &NoteDocument::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, 10000); });
    connect(m_doc, &NoteDocument::showNoteRequested, m_tallyView, &OutlineView::selectPosition);
    connect(m_doc, &NoteDocument::notesReplacing, m_tallyView, &OutlineView::releaseNotes);

    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            [this] { fitToInputPanel(); });

    // The Edit commands follow what the panes can do, and the history: a step done, undone or
    // dropped moves its index, which changes whether Undo and Redo can go and what they name.
    connect(m_outlineClipboard, &OutlineClipboard::editStateChanged, this,
            [this] { updateEditActions(); });
    connect(m_detailView, &NoteTextView::editStateChanged, this, [this] { updateEditActions(); });
    connect(&m_doc->history(), &QUndoStack::indexChanged, this, [this] { updateEditActions(); });
    connectActions();

    // F10 opens the menu bar, as on other desktops; Alt with a title's letter opens that menu.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setObjectName(QStringLiteral("menuBarShortcut"));
    connect(menuKey, &QShortcut::activated, this, [this] {
        if (QAction* first = menuBar()->actions().value(0))
            menuBar()->setActiveAction(first);
    });

    setWindowIcon(QIcon(QStringLiteral(":/jotterwick.png")));
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    resize(initialWindowSize(screen ? screen->availableGeometry() : QRect(0, 0, 240, 320)));
    restoreWindowState();
    updateTitle();
}

MainWindow::~MainWindow()
{
    // Taking the window down moves the focus and closes it; none of that may reach the panes or
    // the document any more.
    m_destroying = true;
    disconnect(m_focusConnection);
    // The panes outlive this part of the window: their signals must not reach it any more.
    disconnect(m_tallyView, nullptr, this, nullptr);
    disconnect(m_detailView, nullptr, this, nullptr);
    // The actions go before the panes do, and the outline's commands with them.
    delete m_outlineFilter;
    m_outlineFilter = nullptr;
    delete m_outlineTransfer;
    m_outlineTransfer = nullptr;
    delete m_outlineArranging;
    m_outlineArranging = nullptr;
    delete m_outlineFocusing;
    m_outlineFocusing = nullptr;
    delete m_outlineEditing;
    m_outlineEditing = nullptr;
    delete m_outlineClipboard;
    m_outlineClipboard = nullptr;
    m_detailView->forgetActions();
    for (const QMetaObject::Connection& connection : std::as_const(m_renameBoxConnections))
        disconnect(connection);
    // Nor may the document reach the window or its panes.
    disconnect(m_doc, nullptr, this, nullptr);
    disconnect(m_doc, nullptr, m_tallyView, nullptr);
    disconnect(m_doc, nullptr, m_detailView, nullptr);
    // The panes go one after the other: the outline may not reach a text pane half gone.
    disconnect(m_tallyView, nullptr, m_detailView, nullptr);
    m_doc->setWindow(nullptr);
}

std::optional<QString> MainWindow::editedText() const
{
    return m_detailView->text();
}

bool MainWindow::mayInterrupt() const
{
    // A change to the file by another program waits while the user is in a dialog, a menu, a
    // drag or a title being edited: the document must not change under them.
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
           !m_tallyView->isDragging() && !m_tallyView->renameBoxWithFocus();
}

void MainWindow::createActions()
{
    m_actions = new ActionRegistry(this);
    // Keys of the outline alone are bound to the outline pane once it exists.
    for (QAction* action : m_actions->actions()) {
        if (action->shortcutContext() != Qt::WidgetShortcut)
            addAction(action);
    }
}

void MainWindow::connectActions()
{
    const auto on = [this](const char* id, auto run) {
        QAction* action = this->action(id);
        connect(action, &QAction::triggered, this, run);
    };
    on("editMenuButton", [this] { showButtonMenu(editPopup()); });
    on("noteMenuButton", [this] { showButtonMenu(notePopup()); });
    on("findMenuButton", [this] { showButtonMenu(findPopup()); });
    on("help", [this] { onHelp(); });
    on("editFilter", [this] {
        m_filterField->setFocus(Qt::ShortcutFocusReason);
        m_filterField->selectAll();
    });
    // New and Options change what the outline pane's commands may do.
    on("fileNew", [this] {
        m_controller->newDocument();
        m_tallyView->updateActions();
    });
    on("fileOpen", [this] { m_controller->openFile(); });
    connect(m_recentMenu, &RecentFilesMenu::openRequested, this, [this](const QString& path) {
        // Opened as File Open opens it; the document's own file under another spelling too.
        const QString own = m_doc->docPath();
        const bool isOwn = QFileInfo(own).isAbsolute() && QFileInfo(own) == QFileInfo(path);
        m_controller->openChosenFile(isOwn ? own : path);
        if (!QFileInfo::exists(path))
            RecentFiles::remove(path);
    });
    on("fileSave", [this] { m_controller->save(); });
    on("fileSaveAs", [this] { m_controller->saveAs(); });
    on("fileRevertToBackup", [this] { m_controller->revertToBackup(); });
    on("toolsOptions", [this] {
        m_controller->editPreferences();
        m_tallyView->updateActions();
    });
    // The Edit commands act on the pane that last had the keyboard focus.
    const auto edit = [this, on](const char* id, EditCommand command) {
        on(id, [this, command] {
            if (m_activeView == m_detailView)
                m_detailView->runEditCommand(command);
            else
                m_outlineClipboard->runEditCommand(command);
            updateEditActions();
        });
    };
    edit("editCut", EditCommand::Cut);
    edit("editCopy", EditCommand::Copy);
    edit("editPaste", EditCommand::Paste);
    edit("editUndo", EditCommand::Undo);
    edit("editRedo", EditCommand::Redo);
    m_outlineEditing->connectActions(*m_actions);
    m_outlineArranging->connectActions(*m_actions);
    m_outlineFocusing->connectActions(*m_actions);
    m_outlineTransfer->connectActions(*m_actions);
    m_outlineFilter->connectActions(*m_actions);
    m_detailView->connectActions(*m_actions);
    updateDocumentActions();
    updateEditActions();
}

void MainWindow::onFocusChanged(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w == m_tallyView) {
            m_activeView = m_tallyView;
            break;
        }
        if (w == m_detailView) {
            m_activeView = m_detailView;
            break;
        }
    }
    for (const QMetaObject::Connection& connection : std::as_const(m_renameBoxConnections))
        disconnect(connection);
    m_renameBoxConnections.clear();
    // A title being typed: what Cut, Copy, Paste and Undo can do follows its box.
    if (QLineEdit* box = m_tallyView->renameBoxWithFocus()) {
        const auto update = [this] { updateEditActions(); };
        m_renameBoxConnections << connect(box, &QLineEdit::selectionChanged, this, update)
                               << connect(box, &QLineEdit::textChanged, this, update);
    }
    // Which commands the outline allows depends on whether a title is being typed in it; the
    // Edit commands follow the outline's refresh.
    const bool typingTitle = m_tallyView->renameBoxWithFocus() != nullptr;
    if (typingTitle != std::exchange(m_typingTitle, typingTitle))
        m_tallyView->updateActions();
    else
        updateEditActions();
}

QMenu* MainWindow::buildMenu(const MenuLayout& layout, QWidget* parent, bool popup)
{
    auto* menu = new QMenu(menuText(layout.title), parent);
    std::function<void(QMenu*, const QList<MenuEntry>&)> fill =
        [&](QMenu* into, const QList<MenuEntry>& entries) {
            for (const MenuEntry& entry : entries) {
                switch (entry.kind) {
                case MenuEntry::Separator:
                    into->addSeparator();
                    break;
                case MenuEntry::SubMenu: {
                    QMenu* sub = into->addMenu(menuText(entry.text));
                    fill(sub, entry.entries);
                    break;
                }
                case MenuEntry::Command:
                    if (popup || entry.text) {
                        // Pop-up items may have texts of their own; they send the same command.
                        QAction* shared = action(entry.id);
                        QAction* item =
                            into->addAction(entry.text ? menuText(entry.text) : shared->text());
                        item->setStatusTip(shared->statusTip());
                        item->setEnabled(shared->isEnabled());
                        const char* id = entry.id;
                        connect(item, &QAction::triggered, this, [this, id] { triggerAction(id); });
                    } else {
                        into->addAction(action(entry.id));
                    }
                    break;
                }
            }
        };
    fill(menu, layout.entries);
    return menu;
}

void MainWindow::createMenus()
{
    m_recentMenu = new RecentFilesMenu(action("fileClearRecent"), this);
    action("fileOpenRecent")->setMenu(m_recentMenu);
    for (const MenuLayout& layout : mainMenus()) {
        menuBar()->addMenu(buildMenu(layout, this, false));
    }
}

void MainWindow::createToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("commandBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    const QPixmap pictures(QStringLiteral(":/buttons.png"));
    int index = 0;
    for (const char* id : toolbarCommands()) {
        QAction* action = this->action(id);
        if (!pictures.isNull())
            action->setIcon(QIcon(pictures.copy(index * 16, 0, 16, 16)));
        bar->addAction(action);
        ++index;
    }
}

void MainWindow::createClient()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_screenWidth = screen ? screen->geometry().width() : 240;
    m_screenHeight = screen ? screen->geometry().height() : 320;
    const int top = topPaneHeight(m_screenHeight);
    const int bottom = m_screenHeight - top;

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    // The outline with its filter field above it.
    auto* outlinePane = new QWidget(m_splitter);
    outlinePane->setObjectName(QStringLiteral("outlinePane"));
    auto* outlineLayout = new QVBoxLayout(outlinePane);
    outlineLayout->setContentsMargins(0, 0, 0, 0);
    outlineLayout->setSpacing(2);
    m_tallyView = new OutlineView(outlinePane);
    m_outlineFilter = new OutlineFilter(m_tallyView, this);
    m_filterField = new FilterField(m_tallyView, m_outlineFilter, outlinePane);
    m_outlineClipboard = new OutlineClipboard(m_tallyView, this);
    m_outlineEditing = new OutlineEditing(m_tallyView, m_outlineClipboard, this);
    m_outlineArranging = new OutlineArranging(m_tallyView, this);
    m_outlineTransfer = new OutlineTransfer(m_tallyView, this);
    m_outlineFocusing = new OutlineFocusing(m_tallyView, this);
    outlineLayout->addWidget(new OutlineBreadcrumb(m_tallyView, outlinePane));
    outlineLayout->addWidget(m_filterField);
    outlineLayout->addWidget(m_tallyView);
    // The note's text with the find bar under it.
    auto* textPane = new QWidget(m_splitter);
    textPane->setObjectName(QStringLiteral("textPane"));
    auto* textLayout = new QVBoxLayout(textPane);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    m_detailView = new NoteTextView(textPane);
    m_findBar = new FindBar(m_detailView, textPane);
    // Find and Replace All over all notes keep to the branch the outline is focused on.
    m_detailView->setSearchSpan([view = m_tallyView] {
        const auto [from, end] = OutlineBranch::range(*view->outlineModel(), view->focusPos());
        return std::pair<qsizetype, qsizetype>(from, end - 1);
    });
    connect(m_tallyView, &OutlineView::focusChanged, m_findBar,
            [this] { m_findBar->searchSpanChanged(); });
    textLayout->addWidget(m_detailView, 1);
    textLayout->addWidget(m_findBar);
    connect(m_detailView, &NoteTextView::findBarWanted, m_findBar, &FindBar::open);
    m_filterField->m_recentFinds = [this] { return m_detailView->recentFinds().list(); };
    m_filterField->m_addRecentFind = [this](const QString& find) {
        m_detailView->addRecentFind(find);
    };
    m_splitter->addWidget(outlinePane);
    m_splitter->addWidget(textPane);
    m_splitter->setSizes({top, bottom});
    for (const CommandInfo& info : commandTable()) {
        if (info.keys.outlineOnly)
            m_tallyView->addAction(action(info.id));
    }
    // Tab from the outline goes on to the note's text, Shift+Tab back round to the filter field
    // above it; the order the widgets were made in would put the field between outline and text.
    // The outline stays first, so it has the focus when the window opens.
    setTabOrder(m_tallyView, m_detailView);
    setTabOrder(m_detailView, m_filterField);
    // Tab from a title typed in place goes on in the note's text; Shift+Tab comes back.
    connect(m_tallyView, &OutlineView::textWanted, this,
            [this] { m_detailView->setFocus(Qt::TabFocusReason); });
    connect(m_detailView, &NoteTextView::backToOutline, this, [this] {
        m_tallyView->setFocus(Qt::BacktabFocusReason);
        m_tallyView->scrollTo(m_tallyView->currentIndex());
    });
    // A right-click on a note shows Edit > Note for it.
    m_tallyView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tallyView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showNoteContextMenu(at); });
    // The outline rebuilds first when the notes are replaced: it selects the note the text
    // pane then shows.
    m_tallyView->setDocument(m_doc);
    m_detailView->setNoteDocument(m_doc);
    // The text pane follows the outline's selection, storing what was typed before it moves on.
    connect(m_tallyView, &OutlineView::currentNoteChanged, m_detailView, &NoteTextView::showNote);
    connect(m_tallyView, &OutlineView::noteTextWanted, m_detailView, &NoteTextView::showNote);
    m_activeView = m_tallyView;
    setCentralWidget(m_splitter);
}

QWidget* MainWindow::activeView() const
{
    return m_activeView;
}

QAction* MainWindow::action(QAnyStringView id) const
{
    return m_actions->action(id);
}

bool MainWindow::triggerAction(QAnyStringView id)
{
    QAction* action = this->action(id);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

bool MainWindow::isActionEnabled(QAnyStringView id) const
{
    const QAction* action = this->action(id);
    return action && action->isEnabled();
}

void MainWindow::updateActions()
{
    m_tallyView->updateActions();
    m_detailView->updateActions();
    updateDocumentActions();
    updateEditActions();
}

void MainWindow::updateDocumentActions()
{
    if (m_destroying)
        return;
    const bool open = m_doc->isDocumentOpen();
    action("fileSave")->setEnabled(open);
    action("fileSaveAs")->setEnabled(open);
    action("fileRevertToBackup")->setEnabled(m_doc->canRevertToBackup());
}

void MainWindow::updateEditActions()
{
    if (m_destroying)
        return;
    const bool text = m_activeView == m_detailView;
    const auto enable = [&](const char* id, EditCommand command) {
        QAction* action = this->action(id);
        action->setEnabled(text ? m_detailView->isEditCommandEnabled(command, action->isEnabled())
                                : m_outlineClipboard->isEditCommandEnabled(command));
    };
    enable("editCut", EditCommand::Cut);
    enable("editCopy", EditCommand::Copy);
    enable("editPaste", EditCommand::Paste);
    enable("editUndo", EditCommand::Undo);
    enable("editRedo", EditCommand::Redo);
    // From the outline, Undo and Redo name the change they act on.
    const bool outline = m_tallyView->hasKeyboardFocus();
    const QUndoStack& history = m_doc->history();
    const auto name = [&](const char* id, const char* verb, const QString& change) {
        QAction* action = this->action(id);
        const CommandInfo* info = findCommand(id);
        action->setStatusTip(outline && !change.isEmpty()
                                 ? QStringLiteral("%1 %2").arg(QLatin1String(verb), change)
                                 : menuText(info ? info->statusText : nullptr));
    };
    name("editUndo", "Undo", history.undoText());
    name("editRedo", "Redo", history.redoText());
}

void MainWindow::showButtonMenu(const MenuLayout& layout)
{
    delete m_lastButtonMenu;
    m_lastButtonMenu = buildMenu(layout, this, true);
    // On a desktop the menu opens below the button that asked for it.
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("commandBar"))) {
        if (QWidget* button = bar->widgetForAction(action("editMenuButton")))
            at = button->mapToGlobal(QPoint(0, button->height()));
    }
    m_lastButtonMenu->popup(at);
}

void MainWindow::showNoteContextMenu(const QPoint& at)
{
    // From the menu key the point may miss every row: the selected note is meant then.
    QModelIndex index = m_tallyView->indexAt(at);
    QPoint where = at;
    if (!index.isValid()) {
        index = m_tallyView->currentIndex();
        if (!index.isValid())
            return;
        where = m_tallyView->visualRect(index).center();
    }
    // On a row of a selection of several the menu acts on them all: only the current note moves.
    if (m_tallyView->selectionModel()->isSelected(index) && m_tallyView->selectedTops().size() > 1)
        m_tallyView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        m_tallyView->selectPosition(m_tallyView->itemPosition(index));
    if (!m_noteContextMenu) {
        m_noteContextMenu = buildMenu(noteMenu(), this, false);
        m_noteContextMenu->setObjectName(QStringLiteral("noteContextMenu"));
    }
    m_noteContextMenu->popup(m_tallyView->viewport()->mapToGlobal(where));
}

void MainWindow::onHelp()
{
    // The help page is installed with the program. A program moved without it still has the
    // copy built into it, which is written out for the browser to read.
    QString page = findHelpPage();
    if (page.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(folder);
        page = QDir(folder).filePath(QStringLiteral("Jotterwick.htm"));
        QFile::remove(page);
        QFile::copy(QStringLiteral(":/Jotterwick.htm"), page);
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        Prompter::instance().showMessage(
            QStringLiteral("The help could not be shown: no program to open web pages "
                           "was found.\nThe help page is %1")
                .arg(QDir::toNativeSeparators(page)),
            MessageIcon::Information);
}

void MainWindow::updateTitle()
{
    const QString name = m_doc->displayName();
    const QString readOnly = m_doc->isReadOnly() ? QStringLiteral(" [read-only]") : QString();
    setWindowTitle(QStringLiteral("%1[*]%2 - Jotterwick").arg(name, readOnly));
    setWindowModified(m_doc->isModified());
    if (m_lockNote) {
        m_lockNote->setText(m_doc->lockNote());
        m_lockNote->setVisible(!m_doc->lockNote().isEmpty());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_destroying) {
        event->accept();
        return;
    }
    // Closing runs the document's save rules; a Cancel, or a failed save the user does not want
    // to give up on, keeps it open.
    if (!m_doc->saveModifiedOnClose()) {
        event->ignore();
        return;
    }
    saveWindowState();
    m_controller->closeDocument();
    event->accept();
}

void MainWindow::saveWindowState()
{
    Registry::WindowGeometry.setValue(QString::fromLatin1(saveGeometry().toBase64()));
    Registry::SplitterState.setValue(QString::fromLatin1(m_splitter->saveState().toBase64()));
}

void MainWindow::restoreWindowState()
{
    // restoreGeometry keeps the window on a screen that is there now.
    const QByteArray geometry = QByteArray::fromBase64(Registry::WindowGeometry.value().toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray splitter = QByteArray::fromBase64(Registry::SplitterState.value().toLatin1());
    if (!splitter.isEmpty())
        m_splitter->restoreState(splitter);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fitToInputPanel();
}

void MainWindow::fitToInputPanel()
{
    // With an on-screen keyboard up, keep the window above it; otherwise the window keeps the
    // geometry the user gave it.
    QInputMethod* panel = QGuiApplication::inputMethod();
    if (!panel->isVisible())
        return;
    const QRectF keyboard = panel->keyboardRectangle();
    if (keyboard.isEmpty())
        return;
    QRect frame = geometry();
    const int limit = static_cast<int>(keyboard.top());
    if (frame.bottom() > limit && limit > frame.top())
        frame.setBottom(limit);
    setGeometry(frame);
}
