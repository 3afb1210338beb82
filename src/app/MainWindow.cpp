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
#include "app/outline/OutlineTransfer.h"
#include "app/outline/OutlineView.h"
#include "app/text/FindBar.h"
#include "app/text/NoteTextView.h"
#include "app/ui/Resources.h"
#include "core/document/NoteDocument.h"
#include "core/document/RecentFiles.h"
#include "core/document/RegistryValues.h"
#include "core/io/InstalledFiles.h"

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

QString Text(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace

QSize MainWindow::InitialWindowSize(const QRect& available)
{
    if (available.width() >= 1024 && available.height() >= 700)
        return {qMin(1000, available.width() * 2 / 3), qMin(760, available.height() * 5 / 6)};
    return QSize(480, 640).boundedTo(available.size());
}

MainWindow::MainWindow(NoteDocument* doc)
    : m_pDoc(doc), m_controller(new DocumentController(doc, this))
{
    InitResources();
    setObjectName(QStringLiteral("mainFrame"));
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateClient();
    m_pLockNote = new QLabel(this);
    m_pLockNote->setObjectName(QStringLiteral("lockNote"));
    m_pLockNote->hide();
    statusBar()->addPermanentWidget(m_pLockNote, 1);

    // The panes and the window hear of the document through its signals.
    m_pDoc->SetWindow(this);
    connect(m_pDoc, &NoteDocument::activateRequested, this, [this] {
        raise();
        activateWindow();
    });
    connect(m_pDoc, &NoteDocument::modifiedChanged, this, [this] { UpdateTitle(); });
    connect(m_pDoc, &NoteDocument::titleChanged, this, [this] {
        UpdateTitle();
        // New, open, revert and save come by here: whether the document has a file may change.
        updateDocumentActions();
    });
    connect(m_pDoc, &NoteDocument::docPathChanged, m_pTallyView,
            &OutlineView::OnDocumentPathChanged);
    connect(m_pDoc, &NoteDocument::docPathChanged, this, &MainWindow::UpdateTitle);
    connect(m_pDoc, &NoteDocument::statusMessage, this,
            [this](const QString& text) { statusBar()->showMessage(text, 10000); });
    connect(m_pDoc, &NoteDocument::showNoteRequested, m_pTallyView, &OutlineView::SelectPosition);
    connect(m_pDoc, &NoteDocument::notesReplacing, m_pTallyView, &OutlineView::ReleaseNotes);

    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            [this] { FitToInputPanel(); });

    // The Edit commands follow what the panes can do, and the history: a step done, undone or
    // dropped moves its index, which changes whether Undo and Redo can go and what they name.
    connect(m_outlineClipboard, &OutlineClipboard::editStateChanged, this,
            [this] { updateEditActions(); });
    connect(m_pDetailView, &NoteTextView::editStateChanged, this, [this] { updateEditActions(); });
    connect(&m_pDoc->GetHistory(), &QUndoStack::indexChanged, this,
            [this] { updateEditActions(); });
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
    resize(InitialWindowSize(screen ? screen->availableGeometry() : QRect(0, 0, 240, 320)));
    RestoreWindowState();
    UpdateTitle();
}

MainWindow::~MainWindow()
{
    // Taking the window down moves the focus and closes it; none of that may reach the panes or
    // the document any more.
    m_bDestroying = true;
    disconnect(m_focusConnection);
    // The panes outlive this part of the window: their signals must not reach it any more.
    disconnect(m_pTallyView, nullptr, this, nullptr);
    disconnect(m_pDetailView, nullptr, this, nullptr);
    // The actions go before the panes do, and the outline's commands with them.
    delete m_outlineFilter;
    m_outlineFilter = nullptr;
    delete m_outlineTransfer;
    m_outlineTransfer = nullptr;
    delete m_outlineArranging;
    m_outlineArranging = nullptr;
    delete m_outlineEditing;
    m_outlineEditing = nullptr;
    delete m_outlineClipboard;
    m_outlineClipboard = nullptr;
    m_pDetailView->forgetActions();
    for (const QMetaObject::Connection& connection : std::as_const(m_renameBoxConnections))
        disconnect(connection);
    // Nor may the document reach the window or its panes.
    disconnect(m_pDoc, nullptr, this, nullptr);
    disconnect(m_pDoc, nullptr, m_pTallyView, nullptr);
    disconnect(m_pDoc, nullptr, m_pDetailView, nullptr);
    // The panes go one after the other: the outline may not reach a text pane half gone.
    disconnect(m_pTallyView, nullptr, m_pDetailView, nullptr);
    m_pDoc->SetWindow(nullptr);
}

std::optional<QString> MainWindow::EditedText() const
{
    return m_pDetailView->GetText();
}

bool MainWindow::MayInterrupt() const
{
    // A change to the file by another program waits while the user is in a dialog, a menu, a
    // drag or a title being edited: the document must not change under them.
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
           !m_pTallyView->IsDragging() && !m_pTallyView->RenameBoxWithFocus();
}

void MainWindow::CreateActions()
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
    on("editMenuButton", [this] { ShowButtonMenu(EditPopup()); });
    on("noteMenuButton", [this] { ShowButtonMenu(NotePopup()); });
    on("findMenuButton", [this] { ShowButtonMenu(FindPopup()); });
    on("help", [this] { OnHelp(); });
    on("editFilter", [this] {
        m_pFilterField->setFocus(Qt::ShortcutFocusReason);
        m_pFilterField->selectAll();
    });
    // New and Options change what the outline pane's commands may do.
    on("fileNew", [this] {
        m_controller->newDocument();
        m_pTallyView->updateActions();
    });
    on("fileOpen", [this] { m_controller->openFile(); });
    connect(m_recentMenu, &RecentFilesMenu::openRequested, this, [this](const QString& path) {
        // Opened as File Open opens it; the document's own file under another spelling too.
        const QString own = m_pDoc->GetDocPath();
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
        m_pTallyView->updateActions();
    });
    // The Edit commands act on the pane that last had the keyboard focus.
    const auto edit = [this, on](const char* id, EditCommand command) {
        on(id, [this, command] {
            if (m_pActiveView == m_pDetailView)
                m_pDetailView->runEditCommand(command);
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
    m_outlineTransfer->connectActions(*m_actions);
    m_outlineFilter->connectActions(*m_actions);
    m_pDetailView->connectActions(*m_actions);
    updateDocumentActions();
    updateEditActions();
}

void MainWindow::onFocusChanged(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w == m_pTallyView) {
            m_pActiveView = m_pTallyView;
            break;
        }
        if (w == m_pDetailView) {
            m_pActiveView = m_pDetailView;
            break;
        }
    }
    for (const QMetaObject::Connection& connection : std::as_const(m_renameBoxConnections))
        disconnect(connection);
    m_renameBoxConnections.clear();
    // A title being typed: what Cut, Copy, Paste and Undo can do follows its box.
    if (QLineEdit* box = m_pTallyView->RenameBoxWithFocus()) {
        const auto update = [this] { updateEditActions(); };
        m_renameBoxConnections << connect(box, &QLineEdit::selectionChanged, this, update)
                               << connect(box, &QLineEdit::textChanged, this, update);
    }
    // Which commands the outline allows depends on whether a title is being typed in it; the
    // Edit commands follow the outline's refresh.
    const bool typingTitle = m_pTallyView->RenameBoxWithFocus() != nullptr;
    if (typingTitle != std::exchange(m_bTypingTitle, typingTitle))
        m_pTallyView->updateActions();
    else
        updateEditActions();
}

QMenu* MainWindow::BuildMenu(const MenuLayout& layout, QWidget* parent, bool popup)
{
    auto* menu = new QMenu(Text(layout.title), parent);
    std::function<void(QMenu*, const QList<MenuEntry>&)> fill =
        [&](QMenu* into, const QList<MenuEntry>& entries) {
            for (const MenuEntry& entry : entries) {
                switch (entry.kind) {
                case MenuEntry::Separator:
                    into->addSeparator();
                    break;
                case MenuEntry::SubMenu: {
                    QMenu* sub = into->addMenu(Text(entry.text));
                    fill(sub, entry.entries);
                    break;
                }
                case MenuEntry::Command:
                    if (popup || entry.text) {
                        // Pop-up items may have texts of their own; they send the same command.
                        QAction* shared = action(entry.id);
                        QAction* item =
                            into->addAction(entry.text ? Text(entry.text) : shared->text());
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

void MainWindow::CreateMenus()
{
    m_recentMenu = new RecentFilesMenu(action("fileClearRecent"), this);
    action("fileOpenRecent")->setMenu(m_recentMenu);
    for (const MenuLayout& layout : MainMenus()) {
        menuBar()->addMenu(BuildMenu(layout, this, false));
    }
}

void MainWindow::CreateToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("commandBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    const QPixmap pictures(QStringLiteral(":/buttons.png"));
    int index = 0;
    for (const char* id : ToolbarCommands()) {
        QAction* action = this->action(id);
        if (!pictures.isNull())
            action->setIcon(QIcon(pictures.copy(index * 16, 0, 16, 16)));
        bar->addAction(action);
        ++index;
    }
}

void MainWindow::CreateClient()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_cxScreen = screen ? screen->geometry().width() : 240;
    m_cyScreen = screen ? screen->geometry().height() : 320;
    const int top = TopPaneHeight(m_cyScreen);
    const int bottom = m_cyScreen - top;

    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    m_pSplitter->setChildrenCollapsible(false);
    // The outline with its filter field above it.
    auto* outlinePane = new QWidget(m_pSplitter);
    outlinePane->setObjectName(QStringLiteral("outlinePane"));
    auto* outlineLayout = new QVBoxLayout(outlinePane);
    outlineLayout->setContentsMargins(0, 0, 0, 0);
    outlineLayout->setSpacing(2);
    m_pTallyView = new OutlineView(outlinePane);
    m_outlineFilter = new OutlineFilter(m_pTallyView, this);
    m_pFilterField = new FilterField(m_pTallyView, m_outlineFilter, outlinePane);
    m_outlineClipboard = new OutlineClipboard(m_pTallyView, this);
    m_outlineEditing = new OutlineEditing(m_pTallyView, m_outlineClipboard, this);
    m_outlineArranging = new OutlineArranging(m_pTallyView, this);
    m_outlineTransfer = new OutlineTransfer(m_pTallyView, this);
    outlineLayout->addWidget(m_pFilterField);
    outlineLayout->addWidget(m_pTallyView);
    // The note's text with the find bar under it.
    auto* textPane = new QWidget(m_pSplitter);
    textPane->setObjectName(QStringLiteral("textPane"));
    auto* textLayout = new QVBoxLayout(textPane);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(0);
    m_pDetailView = new NoteTextView(textPane);
    m_findBar = new FindBar(m_pDetailView, textPane);
    textLayout->addWidget(m_pDetailView, 1);
    textLayout->addWidget(m_findBar);
    connect(m_pDetailView, &NoteTextView::findBarWanted, m_findBar, &FindBar::open);
    m_pFilterField->m_recentFinds = [this] { return m_pDetailView->GetRecentFinds().List(); };
    m_pFilterField->m_addRecentFind = [this](const QString& find) {
        m_pDetailView->AddRecentFind(find);
    };
    m_pSplitter->addWidget(outlinePane);
    m_pSplitter->addWidget(textPane);
    m_pSplitter->setSizes({top, bottom});
    for (const CommandInfo& info : CommandTable()) {
        if (info.keys.outlineOnly)
            m_pTallyView->addAction(action(info.id));
    }
    // Tab from the outline goes on to the note's text, Shift+Tab back round to the filter field
    // above it; the order the widgets were made in would put the field between outline and text.
    // The outline stays first, so it has the focus when the window opens.
    setTabOrder(m_pTallyView, m_pDetailView);
    setTabOrder(m_pDetailView, m_pFilterField);
    // Tab from a title typed in place goes on in the note's text; Shift+Tab comes back.
    connect(m_pTallyView, &OutlineView::TextWanted, this,
            [this] { m_pDetailView->setFocus(Qt::TabFocusReason); });
    connect(m_pDetailView, &NoteTextView::BackToOutline, this, [this] {
        m_pTallyView->setFocus(Qt::BacktabFocusReason);
        m_pTallyView->scrollTo(m_pTallyView->currentIndex());
    });
    // A right-click on a note shows Edit > Note for it.
    m_pTallyView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTallyView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowNoteContextMenu(at); });
    // The outline rebuilds first when the notes are replaced: it selects the note the text
    // pane then shows.
    m_pTallyView->setDocument(m_pDoc);
    m_pDetailView->setNoteDocument(m_pDoc);
    // The text pane follows the outline's selection, storing what was typed before it moves on.
    connect(m_pTallyView, &OutlineView::currentNoteChanged, m_pDetailView, &NoteTextView::showNote);
    connect(m_pTallyView, &OutlineView::noteTextWanted, m_pDetailView, &NoteTextView::showNote);
    m_pActiveView = m_pTallyView;
    setCentralWidget(m_pSplitter);
}

QWidget* MainWindow::GetActiveView() const
{
    return m_pActiveView;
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
    m_pTallyView->updateActions();
    m_pDetailView->updateActions();
    updateDocumentActions();
    updateEditActions();
}

void MainWindow::updateDocumentActions()
{
    if (m_bDestroying)
        return;
    const bool open = m_pDoc->IsDocumentOpen();
    action("fileSave")->setEnabled(open);
    action("fileSaveAs")->setEnabled(open);
    action("fileRevertToBackup")->setEnabled(m_pDoc->CanRevertToBackup());
}

void MainWindow::updateEditActions()
{
    if (m_bDestroying)
        return;
    const bool text = m_pActiveView == m_pDetailView;
    const auto enable = [&](const char* id, EditCommand command) {
        QAction* action = this->action(id);
        action->setEnabled(text ? m_pDetailView->isEditCommandEnabled(command, action->isEnabled())
                                : m_outlineClipboard->isEditCommandEnabled(command));
    };
    enable("editCut", EditCommand::Cut);
    enable("editCopy", EditCommand::Copy);
    enable("editPaste", EditCommand::Paste);
    enable("editUndo", EditCommand::Undo);
    enable("editRedo", EditCommand::Redo);
    // From the outline, Undo and Redo name the change they act on.
    const bool outline = m_pTallyView->HasKeyboardFocus();
    const QUndoStack& history = m_pDoc->GetHistory();
    const auto name = [&](const char* id, const char* verb, const QString& change) {
        QAction* action = this->action(id);
        const CommandInfo* info = FindCommand(id);
        action->setStatusTip(outline && !change.isEmpty()
                                 ? QStringLiteral("%1 %2").arg(QLatin1String(verb), change)
                                 : Text(info ? info->statusText : nullptr));
    };
    name("editUndo", "Undo", history.undoText());
    name("editRedo", "Redo", history.redoText());
}

void MainWindow::ShowButtonMenu(const MenuLayout& layout)
{
    delete m_pLastButtonMenu;
    m_pLastButtonMenu = BuildMenu(layout, this, true);
    // On a desktop the menu opens below the button that asked for it.
    QPoint at = mapToGlobal(QPoint(0, 0));
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("commandBar"))) {
        if (QWidget* button = bar->widgetForAction(action("editMenuButton")))
            at = button->mapToGlobal(QPoint(0, button->height()));
    }
    m_pLastButtonMenu->popup(at);
}

void MainWindow::ShowNoteContextMenu(const QPoint& at)
{
    // From the menu key the point may miss every row: the selected note is meant then.
    QModelIndex index = m_pTallyView->indexAt(at);
    QPoint where = at;
    if (!index.isValid()) {
        index = m_pTallyView->currentIndex();
        if (!index.isValid())
            return;
        where = m_pTallyView->visualRect(index).center();
    }
    m_pTallyView->SelectPosition(m_pTallyView->GetItemPosition(index));
    if (!m_pNoteContextMenu) {
        m_pNoteContextMenu = BuildMenu(NoteMenu(), this, false);
        m_pNoteContextMenu->setObjectName(QStringLiteral("noteContextMenu"));
    }
    m_pNoteContextMenu->popup(m_pTallyView->viewport()->mapToGlobal(where));
}

void MainWindow::OnHelp()
{
    // The help page is installed with the program. A program moved without it still has the
    // copy built into it, which is written out for the browser to read.
    QString page = FindHelpPage();
    if (page.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(folder);
        page = QDir(folder).filePath(QStringLiteral("Jotterwick.htm"));
        QFile::remove(page);
        QFile::copy(QStringLiteral(":/Jotterwick.htm"), page);
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        Prompter::Get().showMessage(
            QStringLiteral("The help could not be shown: no program to open web pages "
                           "was found.\nThe help page is %1")
                .arg(QDir::toNativeSeparators(page)),
            MessageIcon::Information);
}

void MainWindow::UpdateTitle()
{
    const QString name = m_pDoc->DisplayName();
    const QString readOnly = m_pDoc->IsReadOnly() ? QStringLiteral(" [read-only]") : QString();
    setWindowTitle(QStringLiteral("%1[*]%2 - Jotterwick").arg(name, readOnly));
    setWindowModified(m_pDoc->IsModified());
    if (m_pLockNote) {
        m_pLockNote->setText(m_pDoc->GetLockNote());
        m_pLockNote->setVisible(!m_pDoc->GetLockNote().isEmpty());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_bDestroying) {
        event->accept();
        return;
    }
    // Closing runs the document's save rules; a Cancel, or a failed save the user does not want
    // to give up on, keeps it open.
    if (!m_pDoc->SaveModifiedOnClose()) {
        event->ignore();
        return;
    }
    SaveWindowState();
    m_controller->closeDocument();
    event->accept();
}

void MainWindow::SaveWindowState()
{
    Registry::WindowGeometry.Set(QString::fromLatin1(saveGeometry().toBase64()));
    Registry::SplitterState.Set(QString::fromLatin1(m_pSplitter->saveState().toBase64()));
}

void MainWindow::RestoreWindowState()
{
    // restoreGeometry keeps the window on a screen that is there now.
    const QByteArray geometry = QByteArray::fromBase64(Registry::WindowGeometry.Get().toLatin1());
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray splitter = QByteArray::fromBase64(Registry::SplitterState.Get().toLatin1());
    if (!splitter.isEmpty())
        m_pSplitter->restoreState(splitter);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FitToInputPanel();
}

void MainWindow::FitToInputPanel()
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
