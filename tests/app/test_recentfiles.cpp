// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open Recent: which documents it lists, in what order and how, what choosing one does,
// and the start-up option that reopens the last document.

#include "GuiTestMain.h"
#include "NoteFiles.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"
#include "SettingsStore.h"

#include "app/Application.h"
#include "app/DocumentController.h"
#include "app/MainWindow.h"
#include "app/RecentFilesMenu.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

namespace {

struct ShownEntry
{
    QString text;
    QString tip;
    bool enabled;
};

QString real(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

QStringList storedList()
{
    QSettings store = ::store();
    QStringList list;
    for (int i = 1; i <= 10; ++i) {
        const QString path = store.value(QStringLiteral("RecentFileList/File%1").arg(i)).toString();
        if (!path.isEmpty())
            list << path;
    }
    return list;
}

} // namespace

class TestRecentFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    NoteDocument* doc() const { return m_app->document(); }
    MainWindow* frame() const { return m_app->mainFrame(); }

    QString write(const QString& name)
    {
        const QString path = this->path(name);
        writeNotes(path, {{name, QStringLiteral("text of ") + name, 1}});
        return path;
    }

    void start(const QStringList& args = {})
    {
        m_app = std::make_unique<Application>();
        QVERIFY(m_app->initInstance(args));
    }

    void open(const QString& path) { frame()->documentController()->openChosenFile(path); }

    // Opens File > Open Recent as the user does and reads what it shows.
    QList<ShownEntry> showMenu()
    {
        RecentFilesMenu* menu = frame()->recentFilesMenu();
        menu->popup(QPoint(10, 10));
        QList<ShownEntry> shown;
        for (QAction* item : menu->fileActions())
            shown.push_back({item->text(), item->toolTip(), item->isEnabled()});
        menu->hide();
        return shown;
    }

    QStringList tips(const QList<ShownEntry>& shown)
    {
        QStringList tips;
        for (const ShownEntry& entry : shown)
            tips << entry.tip;
        return tips;
    }

    // Chooses entry `index` of the menu as last built.
    void choose(int index)
    {
        RecentFilesMenu* menu = frame()->recentFilesMenu();
        menu->popup(QPoint(10, 10));
        QAction* item = menu->fileActions().value(index);
        QVERIFY(item);
        menu->hide();
        item->trigger();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
    void cleanup() { m_app.reset(); }

    // The submenu sits under Open in the File menu, its entries above a separator and Clear List.
    void menuPlace()
    {
        start({write(QStringLiteral("place.nte"))});
        QMenu* file = frame()->menuBar()->actions().value(0)->menu();
        QVERIFY(file);
        const QList<QAction*> items = file->actions();
        QCOMPARE(items.value(1), frame()->action("fileOpen"));
        QCOMPARE(items.value(2), frame()->action("fileOpenRecent"));
        QCOMPARE(items.value(2)->text(), QStringLiteral("Open &Recent"));
        QCOMPARE(items.value(2)->menu(), frame()->recentFilesMenu());
        showMenu();
        const QList<QAction*> recent = frame()->recentFilesMenu()->actions();
        QCOMPARE(recent.size(), 3);
        QVERIFY(recent[1]->isSeparator());
        QCOMPARE(recent[2], frame()->action("fileClearRecent"));
        QCOMPARE(recent[2]->text(), QStringLiteral("&Clear List"));
    }

    // Opening, File Open and Save As put the document first; one opened again moves up.
    void openedAndSavedDocumentsNewestFirst()
    {
        ScriptedPrompter prompter;
        const QString a = write(QStringLiteral("a.nte"));
        const QString b = write(QStringLiteral("b.nte"));
        start({a});
        QCOMPARE(storedList(), QStringList{real(a)});
        open(b);
        QCOMPARE(storedList(), (QStringList{real(b), real(a)}));

        const QString c = path(QStringLiteral("c.nte"));
        prompter.fileAnswers = {c};
        QVERIFY(frame()->documentController()->saveAs());
        QVERIFY(QFileInfo::exists(c));
        QCOMPARE(storedList(), (QStringList{real(c), real(b), real(a)}));

        open(a);
        QCOMPARE(doc()->docPath(), a);
        const QList<ShownEntry> shown = showMenu();
        QCOMPARE(tips(shown), (QStringList{real(a), real(c), real(b)}));
        QCOMPARE(shown[0].text, QStringLiteral("&1 a.nte"));
        QCOMPARE(shown[1].text, QStringLiteral("&2 c.nte"));
        QCOMPARE(shown[2].text, QStringLiteral("&3 b.nte"));
        QVERIFY(shown[0].enabled && shown[1].enabled && shown[2].enabled);
        QVERIFY(prompter.messages.isEmpty());
    }

    // Ten at most, numbered &1 to &9 and &0; the eleventh and twelfth push the oldest out.
    void tenAtMost()
    {
        QStringList files;
        for (int i = 1; i <= 12; ++i)
            files << write(QStringLiteral("n%1.nte").arg(i));
        start({files[0]});
        for (int i = 1; i < 12; ++i)
            open(files[i]);
        const QList<ShownEntry> shown = showMenu();
        QCOMPARE(shown.size(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(shown[i].text, QStringLiteral("&%1 n%2.nte").arg((i + 1) % 10).arg(12 - i));
            QCOMPARE(shown[i].tip, real(files[11 - i]));
        }
        QCOMPARE(storedList().size(), 10);
        QVERIFY(!storedList().contains(real(files[1])));
    }

    // The same file reached under another spelling or through a link is one entry, under its
    // real path.
    void oneEntryPerFile_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("dot folder") << QStringLiteral("./same.nte");
        QTest::newRow("up and down") << QStringLiteral("sub/../same.nte");
        QTest::newRow("linked file") << QStringLiteral("link.nte");
        QTest::newRow("linked folder") << QStringLiteral("folderlink/same.nte");
    }
    void oneEntryPerFile()
    {
        QFETCH(QString, spelling);
        const QString same = write(QStringLiteral("same.nte"));
        const QString other = write(QStringLiteral("other.nte"));
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        QFile::link(same, path(QStringLiteral("link.nte")));
        QFile::link(m_dir.path(), path(QStringLiteral("folderlink")));
        start({same});
        open(other);
        open(m_dir.path() + QLatin1Char('/') + spelling);
        QCOMPARE(real(doc()->docPath()), real(same));
        QCOMPARE(tips(showMenu()), (QStringList{real(same), real(other)}));
        // Spellings another copy or an older version stored count once too.
        store().setValue(QStringLiteral("RecentFileList/File3"),
                         m_dir.path() + QLatin1Char('/') + spelling);
        QCOMPARE(tips(showMenu()), (QStringList{real(same), real(other)}));
        QCOMPARE(storedList(), (QStringList{real(same), real(other)}));
    }

    // A document that is gone shows greyed the next time the menu opens and is gone from the
    // list after; one that goes between the menu's opening and the choice is dropped when chosen.
    void goneDocuments()
    {
        ScriptedPrompter prompter;
        const QString a = write(QStringLiteral("gone-a.nte"));
        const QString b = write(QStringLiteral("gone-b.nte"));
        const QString c = write(QStringLiteral("gone-c.nte"));
        start({a});
        open(b);
        open(c);
        const QString realA = real(a);
        const QString realB = real(b);
        QVERIFY(QFile::remove(a));
        QList<ShownEntry> shown = showMenu();
        QCOMPARE(tips(shown), (QStringList{real(c), realB, realA}));
        QVERIFY(shown[0].enabled && shown[1].enabled);
        QVERIFY(!shown[2].enabled);
        QCOMPARE(storedList(), (QStringList{real(c), realB}));
        QCOMPARE(tips(showMenu()), (QStringList{real(c), realB}));

        // Chosen after it went: the open fails as File Open's does, and the entry goes.
        RecentFilesMenu* menu = frame()->recentFilesMenu();
        menu->popup(QPoint(10, 10));
        QAction* entryB = menu->fileActions().value(1);
        QVERIFY(entryB && entryB->isEnabled());
        menu->hide();
        QVERIFY(QFile::remove(b));
        entryB->trigger();
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains(QFileInfo(b).fileName()),
                 qPrintable(prompter.messages[0]));
        QCOMPARE(doc()->docPath(), c);
        QCOMPARE(storedList(), QStringList{real(c)});
    }

    // Choosing an entry goes the way File Open goes: another document saves the changes of the
    // one open first; the document's own file asks whether to revert to it.
    void choosingOpensAsFileOpen()
    {
        // A user of the quiet save: switching documents saves the changes without asking.
        keepQuietSaves();
        ScriptedPrompter prompter;
        const QString a = write(QStringLiteral("choose-a.nte"));
        const QString b = write(QStringLiteral("choose-b.nte"));
        start({a});
        open(b);
        QCOMPARE(doc()->docPath(), b);
        NoteTextView* text = frame()->detailView();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral(" typed"));

        // The document's own file (the first entry): asked, and No keeps the changes.
        choose(0);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains(QStringLiteral("revert")),
                 qPrintable(prompter.messages[0]));
        QVERIFY(text->toPlainText().endsWith(QStringLiteral(" typed")));

        choose(1);
        QCOMPARE(doc()->docPath(), a);
        QCOMPARE(readNotes(b).value(0).text, QStringLiteral("text of choose-b.nte typed"));
        QCOMPARE(tips(showMenu()), (QStringList{real(a), real(b)}));
    }

    // The list lives in the settings: what another running copy stored shows at the next
    // opening of the menu, and Clear List empties it for every copy.
    void sharedAndCleared()
    {
        const QString a = write(QStringLiteral("shared-a.nte"));
        const QString b = write(QStringLiteral("shared-b.nte"));
        start({a});
        QCOMPARE(tips(showMenu()), QStringList{real(a)});
        QVERIFY(frame()->action("fileClearRecent")->isEnabled());
        store().setValue(QStringLiteral("RecentFileList/File1"), real(b));
        store().setValue(QStringLiteral("RecentFileList/File2"), real(a));
        QCOMPARE(tips(showMenu()), (QStringList{real(b), real(a)}));

        frame()->action("fileClearRecent")->trigger();
        QVERIFY(storedList().isEmpty());
        QVERIFY(showMenu().isEmpty());
        QVERIFY(!frame()->action("fileClearRecent")->isEnabled());
        // The document stays open; the next one opened starts the list again.
        QCOMPARE(doc()->docPath(), a);
        open(b);
        QCOMPARE(tips(showMenu()), QStringList{real(b)});
    }

    // A name with an ampersand shows as it is spelled; two files of one name show their folders.
    void namesAsShown()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("one"));
        QDir(m_dir.path()).mkpath(QStringLiteral("two"));
        const QString first = write(QStringLiteral("one/Tom & Jerry.nte"));
        const QString second = write(QStringLiteral("two/Tom & Jerry.nte"));
        const QString plain = write(QStringLiteral("plain.nte"));
        start({first});
        open(second);
        open(plain);
        const QList<ShownEntry> shown = showMenu();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].text, QStringLiteral("&1 plain.nte"));
        QCOMPARE(
            shown[1].text,
            QStringLiteral("&2 Tom && Jerry.nte (%1)").arg(QFileInfo(real(second)).absolutePath()));
        QCOMPARE(
            shown[2].text,
            QStringLiteral("&3 Tom && Jerry.nte (%1)").arg(QFileInfo(real(first)).absolutePath()));
    }

    // "Automatically open last document on start-up": on for a user with no settings yet, as
    // stored for one whose settings exist (left unstored, it was off).
    void reopenLastDocumentByDefault_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QVariant>("storedValue");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("no settings yet") << QString() << QVariant() << true;
        QTest::newRow("settings without the option")
            << QStringLiteral("Window/OpenFolder") << QVariant(m_dir.path()) << false;
        QTest::newRow("option stored off")
            << QStringLiteral("Options/AutoOpenLastDocument") << QVariant(0) << false;
        QTest::newRow("option stored on")
            << QStringLiteral("Options/AutoOpenLastDocument") << QVariant(1) << true;
    }
    void reopenLastDocumentByDefault()
    {
        QFETCH(QString, storedKey);
        QFETCH(QVariant, storedValue);
        QFETCH(bool, reopens);
        if (!storedKey.isEmpty())
            store().setValue(storedKey, storedValue);
        const QString last = write(QStringLiteral("last.nte"));
        start({last});
        QCOMPARE(store().value(QStringLiteral("Options/AutoOpenLastDocument")).toInt(),
                 reopens ? 1 : 0);
        QVERIFY(frame()->close());
        m_app.reset();
        // The second start, with no file named, reopens the one the first closed, or not.
        start();
        QCOMPARE(doc()->docPath(), reopens ? last : QStringLiteral("Untitled"));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestRecentFiles)
#include "test_recentfiles.moc"
