/*
 * Builds the main window around one document and carries commands between its parts. Each row of
 * the command table becomes one action, and the menu bar and toolbar show those shared actions, so
 * enabling one changes it wherever it appears. A triggered action goes through RouteCommand, which
 * first asks whether the command is enabled and then runs it along the same chain of handlers. A
 * timer, focus changes and opening menus repeat that question for the whole table. The document
 * calls back through functions set in the constructor and cleared in the destructor.
 */
#include "shell/CMainFrame.h"

#include "document/CTallysmithDoc.h"
#include "document/CommandIds.h"
#include "framework/ui/Resources.h"
#include "outline/CTallyView.h"
#include "shell/CommandTable.h"
#include "text/CDetailView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethod>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// A null text becomes an empty string, so table rows and menu layouts may leave texts out. The
// bytes are read as Latin-1, not UTF-8.
QString Text(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// Standard keys where a desktop user expects them.
QKeySequence ShortcutFor(int id)
{
    switch (id) {
    case ID::FILE_NEW:
        return QKeySequence::New;
    case ID::FILE_OPEN:
        return QKeySequence::Open;
    case ID::FILE_SAVE:
        return QKeySequence::Save;
    case ID::FILE_SAVE_AS:
        return QKeySequence::SaveAs;
    case ID::APP_EXIT:
        return QKeySequence::Quit;
    case ID::EDIT_UNDO:
        return QKeySequence::Undo;
    case ID::EDIT_CUT:
        return QKeySequence::Cut;
    case ID::EDIT_COPY:
        return QKeySequence::Copy;
    case ID::EDIT_PASTE:
        return QKeySequence::Paste;
    case ID::EDIT_FIND:
        return QKeySequence::Find;
    case ID::EDIT_REPLACE:
        return QKeySequence::Replace;
    case ID::FIND_NEXT:
        return QKeySequence::FindNext;
    case ID::HELP:
        return QKeySequence::HelpContents;
    // An empty sequence leaves the action without a shortcut.
    default:
        return {};
    }
}

} // namespace

// The document is used without a null test and must outlive the window, while the application may
// be null. The order of the Create calls matters: menus and toolbar look up the actions made by
// CreateActions, and the document callbacks use the panes made by CreateClient.
CMainFrame::CMainFrame(CTallysmithDoc* doc, CCmdTarget* app) : m_pDoc(doc), m_pApp(app)
{
    InitResources();
    setObjectName(QStringLiteral("mainFrame"));
    OnCommand(ID::BUTTON_MENU_EDIT, [this] { ShowButtonMenu(EditPopup()); });
    OnCommand(ID::BUTTON_MENU_NOTE, [this] { ShowButtonMenu(NotePopup()); });
    OnCommand(ID::BUTTON_MENU_FIND, [this] { ShowButtonMenu(FindPopup()); });
    OnCommand(ID::HELP, [this] { OnHelp(); });

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateClient();
    statusBar();

    m_pDoc->m_activateFrame = [this] {
        raise();
        activateWindow();
    };
    m_pDoc->m_onModifiedChanged = [this](bool) { UpdateTitle(); };
    m_pDoc->m_onDocPathChanged = [this] {
        m_pTallyView->OnDocumentPathChanged();
        UpdateTitle();
    };
    // At position 0 nothing is written, so text in the detail pane stays out of the document while
    // the outline reports no position.
    m_pDoc->m_storePendingText = [this] {
        const unsigned pos = m_pTallyView->GetCurrentPos();
        if (pos != 0)
            m_pDoc->SetNodeText(pos, m_pDetailView->GetText());
    };

    m_focusConnection =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // The focus usually lands on a widget inside a pane, such as its viewport, so the
            // parents are climbed until a pane is found. When the focus goes elsewhere or nowhere,
            // the last pane stays active and still gets commands first.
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
            UpdateCommandUI();
        });
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            [this] { FitToInputPanel(); });

    // Buttons are kept up to date the way menus are when they open: a short while after things
    // happen.
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(300);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_pIdleTimer->start();

    setWindowIcon(QIcon(QStringLiteral(":/jotterwick.png")));
    resize(480, 640);
    UpdateTitle();
}

CMainFrame::~CMainFrame()
{
    // Taking the window down moves the focus and closes it; none of that may reach the panes or
    // the document any more.
    m_bDestroying = true;
    // The panes are destroyed by the base class after this body, when the members the focus
    // handler uses are already gone, so the connection has to be cut here.
    disconnect(m_focusConnection);
    m_pIdleTimer->stop();
    // These functions capture the window; left in place, a later call from the document would
    // reach a destroyed object.
    m_pDoc->m_activateFrame = nullptr;
    m_pDoc->m_onModifiedChanged = nullptr;
    m_pDoc->m_onDocPathChanged = nullptr;
    m_pDoc->m_storePendingText = nullptr;
}

void CMainFrame::CreateActions()
{
    for (const CommandInfo& info : CommandTable()) {
        auto* action = new QAction(Text(info.menuText), this);
        action->setObjectName(QStringLiteral("command%1").arg(info.id));
        action->setData(info.id);
        action->setStatusTip(Text(info.statusText));
        action->setToolTip(Text(info.toolTip));
        action->setShortcut(ShortcutFor(info.id));
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        // Adding the action to the window itself keeps its shortcut working even when no menu or
        // button shows it.
        addAction(action);
        m_actions.insert(id, action);
    }
}

// The menu belongs to the given parent. With popup set, every command gets an item of its own;
// otherwise only entries with their own text do, and the rest reuse the shared action. Every
// command in a layout needs an action in m_actions, because the shared action's text and state are
// read here.
QMenu* CMainFrame::BuildMenu(const MenuLayout& layout, QWidget* parent, bool popup)
{
    auto* menu = new QMenu(Text(layout.title), parent);
    // A std::function lets the lambda call itself for submenus. Capturing by reference is enough
    // because it runs only during this call.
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
                        QAction* shared = m_actions.value(entry.id);
                        QAction* item =
                            into->addAction(entry.text ? Text(entry.text) : shared->text());
                        item->setStatusTip(shared->statusTip());
                        // The state is worked out once, since UpdateCommandUI walks only m_actions
                        // and never sees this item. Pop-ups stay current because ShowButtonMenu
                        // builds a new one for each showing.
                        item->setEnabled(IsCommandEnabled(entry.id, shared->isEnabled()));
                        const int id = entry.id;
                        connect(item, &QAction::triggered, this, [this, id] { RouteCommand(id); });
                    } else {
                        into->addAction(m_actions.value(entry.id));
                    }
                    break;
                }
            }
        };
    fill(menu, layout.entries);
    // Refreshing on opening avoids showing states left from the last timer tick, up to 300 ms
    // earlier.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    return menu;
}

void CMainFrame::CreateMenus()
{
    for (const MenuLayout& layout : MainMenus()) {
        QMenu* menu = BuildMenu(layout, this, false);
        menuBar()->addMenu(menu);
        // BuildMenu connects only the top menu's opening, so its direct submenus are connected
        // here.
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu())
                connect(sub, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        }
    }
}

void CMainFrame::CreateToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("commandBar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    const QPixmap pictures(QStringLiteral(":/buttons.png"));
    int index = 0;
    // The picture is a strip of 16-pixel squares in the order of ToolbarCommands: the third
    // command, index 2, takes the square starting at x = 32. Changing one order without the other
    // gives buttons the wrong pictures.
    for (int id : ToolbarCommands()) {
        QAction* action = m_actions.value(id);
        if (!pictures.isNull())
            action->setIcon(QIcon(pictures.copy(index * 16, 0, 16, 16)));
        bar->addAction(action);
        ++index;
    }
}

void CMainFrame::CreateClient()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_cxScreen = screen ? screen->geometry().width() : 240;
    m_cyScreen = screen ? screen->geometry().height() : 320;
    // On a screen 320 high the outline gets 320 / 2 - 24 = 136 and the text pane the other 184.
    // The splitter fits these to the height it really has, so they act as proportions.
    const int top = TopPaneHeight(m_cyScreen);
    const int bottom = m_cyScreen - top;

    m_pSplitter = new QSplitter(Qt::Vertical, this);
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    m_pSplitter->setChildrenCollapsible(false);
    m_pTallyView = new CTallyView(m_pSplitter);
    m_pDetailView = new CDetailView(m_pSplitter);
    m_pSplitter->addWidget(m_pTallyView);
    m_pSplitter->addWidget(m_pDetailView);
    m_pSplitter->setSizes({top, bottom});
    m_pDoc->AddView(m_pTallyView);
    m_pDoc->AddView(m_pDetailView);
    // Commands need a first pane before any focus change has been seen.
    m_pActiveView = m_pTallyView;
    setCentralWidget(m_pSplitter);
}

CView* CMainFrame::GetActiveView() const
{
    return m_pActiveView;
}

// A null ui runs the command; otherwise the handler only reports its state in ui. The first to
// return true ends the search, so when both panes handle a command such as Cut, the active one
// gets it.
bool CMainFrame::Route(int id, CCmdUI* ui)
{
    CView* active = GetActiveView();
    if (active && active->OnCmdMsg(id, ui))
        return true;
    if (m_pDoc->OnCmdMsg(id, ui))
        return true;
    if (OnCmdMsg(id, ui))
        return true;
    if (m_pApp && m_pApp->OnCmdMsg(id, ui))
        return true;
    // The active pane is passed along because it has already been asked.
    return m_pDoc->OfferCommandToOtherViews(active, id, ui);
}

bool CMainFrame::RouteCommand(int id)
{
    // Asked afresh, because the action's own state may be out of date. False therefore means
    // either disabled or not handled.
    if (!IsCommandEnabled(id))
        return false;
    const bool handled = Route(id, nullptr);
    UpdateCommandUI();
    return handled;
}

bool CMainFrame::IsCommandEnabled(int id, bool current)
{
    CCmdUI ui(id);
    // A handler that returns true without setting a state leaves the command as it was. A command
    // that nobody answers for is disabled.
    ui.m_bEnabled = current;
    if (!Route(id, &ui))
        return false;
    return ui.m_bEnabled;
}

void CMainFrame::UpdateCommandUI()
{
    // Every command is routed at each refresh, several times a second, so state handlers must be
    // quick and change nothing.
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setEnabled(IsCommandEnabled(it.key(), it.value()->isEnabled()));
}

void CMainFrame::ShowButtonMenu(const MenuLayout& layout)
{
    // popup() returns while the menu is still open, so the menu is kept until the next one
    // replaces it. Deleting null the first time does nothing.
    delete m_pLastButtonMenu;
    m_pLastButtonMenu = BuildMenu(layout, this, true);
    // On a desktop the menu opens below the button that asked for it.
    QPoint at = mapToGlobal(QPoint(0, 0));
    // All the button menus open under the Edit menu's button; if the bar or button is not found,
    // the window's top left corner serves.
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("commandBar"))) {
        if (QWidget* button = bar->widgetForAction(m_actions.value(ID::BUTTON_MENU_EDIT)))
            at = button->mapToGlobal(QPoint(0, button->height()));
    }
    m_pLastButtonMenu->popup(at);
}

void CMainFrame::OnHelp()
{
    // The help page is installed beside the program. A program moved without it still has the
    // copy built into it, which is written out for the browser to read.
    QString page =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Jotterwick.htm"));
    if (!QFileInfo::exists(page)) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QDir().mkpath(folder);
        page = QDir(folder).filePath(QStringLiteral("Jotterwick.htm"));
        // QFile::copy does not overwrite, so without this removal a page written by an earlier run
        // would be shown again.
        QFile::remove(page);
        QFile::copy(QStringLiteral(":/Jotterwick.htm"), page);
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void CMainFrame::UpdateTitle()
{
    QString name = m_pDoc->GetDocPath();
    name = QFileInfo(name).fileName();
    // A document without a path has no file name and gets the untitled name.
    if (name.isEmpty())
        name = QLatin1String(CTallysmithDoc::kUntitled);
    // Qt shows the [*] mark as an asterisk while the window is flagged modified and hides it
    // otherwise, so the title needs both calls.
    setWindowTitle(QStringLiteral("%1[*] - Jotterwick").arg(name));
    setWindowModified(m_pDoc->IsModified());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // During destruction the close is accepted without asking the document, which must not prompt
    // or save at that point.
    if (m_bDestroying) {
        event->accept();
        return;
    }
    // Closing runs the document's save rules; a Cancel, or a save that failed, keeps it open.
    if (!m_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    // Reached only after SaveModified has agreed, so the document is not closed when the user
    // cancels.
    m_pDoc->OnCloseDocument();
    event->accept();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The keyboard may have appeared while another window was active, so the fit is checked again
    // on activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FitToInputPanel();
}

void CMainFrame::FitToInputPanel()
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
    // With the window from 100 to 739 and the keyboard's top at 500, the bottom moves to 500 and
    // the top stays. A keyboard starting at or above the window's top changes nothing, as no
    // height would be left.
    if (frame.bottom() > limit && limit > frame.top())
        frame.setBottom(limit);
    setGeometry(frame);
}
