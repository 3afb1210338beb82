// SPDX-License-Identifier: GPL-3.0-or-later
// The filter over the outline and Go to Note, in the program's window: which rows the filter
// shows, typing into its field and leaving it, and that what is changed while filtered lands in
// the document where the whole outline would have put it.

#include "GuiTestMain.h"
#include "ModalDialogs.h"
#include "NoteFiles.h"
#include "NoteLists.h"
#include "OutlineFixture.h"
#include "ProgramWindow.h"
#include "ScriptedPrompter.h"

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/outline/FilterField.h"
#include "app/outline/GoToNoteDialog.h"
#include "app/outline/OutlineFilterModel.h"
#include "app/outline/OutlineView.h"
#include "app/text/NoteTextView.h"
#include "core/document/NoteDocument.h"
#include "core/outline/OutlineModel.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Garden(Seeds Tools) Kitchen(Recipes(Soup)) Travel, positions 1 to 7.
QList<TestNote> rooms()
{
    return {{"Garden", "tomatoes and beans", 1}, {"Seeds", "order early", 2},
            {"Tools", "spade, rake", 2},         {"Kitchen", "new tiles", 1},
            {"Recipes", "tomato soup", 2},       {"Soup", "leek", 3},
            {"Travel", "train tickets", 1}};
}

QStringList titles(const NoteList& list)
{
    QStringList titles;
    for (const Note& node : list)
        titles << QStringLiteral("%1/%2").arg(node.title()).arg(node.level());
    return titles;
}

} // namespace

class TestFilter : public QObject, ProgramWindow
{
    Q_OBJECT

    QTemporaryDir m_dir;

    void start(const QList<TestNote>& notes = rooms())
    {
        startOn(m_dir.filePath(QStringLiteral("rooms.nte")), notes);
        tree()->onExpandAll();
    }

    FilterField* field() const { return frame()->filterField(); }
    QString outline() const { return shape(tree()->rootItem()); }
    QString selected() const { return tree()->currentIndex().data().toString(); }

    // Every row the pane shows is expanded: the matches are all in sight.
    void verifyAllExpanded(const QModelIndex& index) const
    {
        const QAbstractItemModel* model = tree()->model();
        if (model->rowCount(index) == 0)
            return;
        QVERIFY2(tree()->isExpanded(index), qPrintable(index.data().toString()));
        for (int i = 0; i < model->rowCount(index); ++i)
            verifyAllExpanded(model->index(i, 0, index));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { clearSettings(); }
    void cleanup() { app.reset(); }

    // --- the rows shown

    void rowsShown_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QList<int>>("matches");
        // A match in a text counts as in a title; a matching note's own children are hidden.
        QTest::newRow("text at two levels") << "tomato"
                                            << "Garden Kitchen(Recipes)" << QList<int>{1, 5};
        QTest::newRow("without case, title and text")
            << "SOUP"
            << "Kitchen(Recipes(Soup))" << QList<int>{5, 6};
        QTest::newRow("a child without its siblings") << "early"
                                                      << "Garden(Seeds)" << QList<int>{2};
        QTest::newRow("a note and its child both matching") << "ti"
                                                            << "Kitchen Travel" << QList<int>{4, 7};
        QTest::newRow("nowhere") << "xyz"
                                 << "" << QList<int>{};
        QTest::newRow("across words") << "e, r"
                                      << "Garden(Tools)" << QList<int>{3};
    }
    void rowsShown()
    {
        QFETCH(QString, filter);
        QFETCH(QString, shape);
        QFETCH(QList<int>, matches);
        start();
        this->filter()->setText(filter);
        QVERIFY(tree()->isFiltered());
        QCOMPARE(outline(), shape);
        // The root row stands for the document, filtered or not.
        QCOMPARE(tree()->rootItem().data().toString(), QStringLiteral("rooms.nte"));
        verifyAllExpanded(tree()->rootItem());
        QList<int> matched;
        for (int pos = 1; pos <= 7; ++pos) {
            if (tree()->filterModel()->isMatch(pos))
                matched << pos;
        }
        QCOMPARE(matched, matches);
        // Every row shown maps to its own note.
        for (QModelIndex row = tree()->findNextItem(tree()->rootItem()); row.isValid();
             row = tree()->findNextItem(row))
            QCOMPARE(doc()->nodeList().at(tree()->itemPosition(row))->title(),
                     row.data().toString());
        // The document is never touched by filtering.
        QCOMPARE(notes(doc()->nodeList()), rooms());
        QVERIFY(!doc()->isModified());
    }

    // A string that almost every note holds opens the outline below its first level from the top
    // only as far as a window can use, so the view never lays out the whole document; what stays
    // folded is still there to open. A string few notes hold opens everything it shows.
    void broadStringOpensOnlyTheTop_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("allOpen");
        QTest::newRow("nearly every note") << "o" << false;
        QTest::newRow("a few notes") << "item 149" << true;
    }
    void broadStringOpensOnlyTheTop()
    {
        QFETCH(QString, filter);
        QFETCH(bool, allOpen);
        // 1,500 boxes of two items each: opening them all would bring 3,000 rows into sight.
        const int boxes = 1500;
        QList<TestNote> notes;
        for (int k = 1; k <= boxes; ++k) {
            notes.append({QStringLiteral("Box %1").arg(k), QString(), 1});
            notes.append({QStringLiteral("Item %1").arg(k), QStringLiteral("in a box"), 2});
            notes.append({QStringLiteral("Tag %1").arg(k), QStringLiteral("on a box"), 2});
        }
        start(notes);
        this->filter()->setText(filter);
        QVERIFY(tree()->isFiltered());
        int inSight = 0;
        for (QModelIndex row = tree()->rootItem(); row.isValid(); row = tree()->indexBelow(row))
            ++inSight;
        QVERIFY2(inSight <= 1 + boxes + OutlineView::kMaxFilterRowsExpanded,
                 qPrintable(QString::number(inSight)));
        if (allOpen) {
            verifyAllExpanded(tree()->rootItem());
            return;
        }
        // The top fully open, the bottom folded with its match below it.
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(1)));
        QVERIFY(inSight > boxes + OutlineView::kMaxFilterRowsExpanded - 2);
        const QModelIndex last = tree()->indexAtPosition(3 * boxes - 2);
        QVERIFY(last.isValid());
        QVERIFY(!tree()->isExpanded(last));
        QCOMPARE(tree()->model()->rowCount(last), 2);
        // Going to a match in a folded box opens it.
        tree()->selectPosition(3 * boxes - 1);
        QVERIFY(tree()->isFiltered());
        QVERIFY(tree()->isExpanded(last));
        QCOMPARE(selected(), QStringLiteral("Item %1").arg(boxes));
    }

    void boldPartOfTitle()
    {
        start();
        filter()->setText(QStringLiteral("CIP"));
        const auto match = tree()->filterModel()->matchIn(QStringLiteral("Recipes"));
        QVERIFY(match.has_value());
        QCOMPARE(*match, std::make_pair(qsizetype(2), qsizetype(3)));
        QVERIFY(!tree()->filterModel()->matchIn(QStringLiteral("Kitchen")).has_value());
    }

    // Each keystroke filters anew; a longer string searches only what the shorter one found,
    // and a shorter one (Backspace) finds again what the longer one dropped.
    void typingAndClearing()
    {
        start();
        tree()->collapse(tree()->indexAtPosition(1)); // Garden, folded by the user
        tree()->selectPosition(7);                    // Travel
        const QList<std::pair<QString, QString>> steps = {
            {"t", "Garden(Tools) Kitchen(Recipes) Travel"},
            {"to", "Garden(Tools) Kitchen(Recipes)"},
            {"tom", "Garden Kitchen(Recipes)"},
            {"toma", "Garden Kitchen(Recipes)"},
            {"tomat", "Garden Kitchen(Recipes)"},
            {"tomatx", ""},
        };
        QString typed;
        for (const auto& [text, shape] : steps) {
            QTest::keyClicks(field(), text.right(1));
            QCOMPARE(field()->text(), text);
            QTRY_COMPARE(tree()->filterText(), text);
            QCOMPARE(outline(), shape);
        }
        // Travel is hidden: the root is selected while the filter hides the note shown.
        QCOMPARE(tree()->currentPos(), 0u);
        // Keys typed before the outline caught up are filtered once, by the string they left.
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTest::keyClick(field(), Qt::Key_Backspace);
        QVERIFY(field()->isPending());
        QTRY_COMPARE(tree()->filterText(), QStringLiteral("to"));
        QCOMPARE(outline(), QStringLiteral("Garden(Tools) Kitchen(Recipes)"));
        QTest::keyClick(field(), Qt::Key_Backspace);
        QTRY_COMPARE(tree()->filterText(), QStringLiteral("t"));
        QCOMPARE(outline(), QStringLiteral("Garden(Tools) Kitchen(Recipes) Travel"));

        // Escape gives the whole outline back as it was, with the note selected before.
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!tree()->isFiltered());
        QVERIFY(field()->text().isEmpty());
        QCOMPARE(outline(), shape(frame()->tallyView()->outlineModel()->indexAt(0)));
        QVERIFY(!tree()->isExpanded(tree()->indexAtPosition(1)));
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(4)));
        QVERIFY(tree()->isExpanded(tree()->indexAtPosition(5)));
        QCOMPARE(selected(), QStringLiteral("Travel"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("train tickets"));
    }

    // Down (or Enter) in the field goes to the first note that holds the string itself, not its
    // ancestor; Escape in the outline then keeps that note selected and shows it.
    void firstMatchAndEscapeInTheOutline_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void firstMatchAndEscapeInTheOutline()
    {
        QFETCH(int, key);
        start();
        tree()->selectPosition(2);
        frame()->show();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        QVERIFY(frame()->triggerAction("editFilter"));
        QTRY_VERIFY(field()->hasFocus());
        QTest::keyClicks(field(), QStringLiteral("soup"));
        QTest::keyClick(field(), Qt::Key(key));
        QCOMPARE(selected(), QStringLiteral("Recipes"));
        QTRY_VERIFY(tree()->hasFocus());
        QCOMPARE(text()->toPlainText(), QStringLiteral("tomato soup"));
        // The outline's own keys work in the filtered rows.
        QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(selected(), QStringLiteral("Soup"));
        QCOMPARE(tree()->currentPos(), 6u);

        QTest::keyClick(tree(), Qt::Key_Escape);
        QVERIFY(!tree()->isFiltered());
        QVERIFY(field()->text().isEmpty());
        QCOMPARE(outline(), QStringLiteral("Garden(Seeds Tools) Kitchen(Recipes(Soup)) Travel"));
        QCOMPARE(selected(), QStringLiteral("Soup"));
        QCOMPARE(tree()->currentPos(), 6u);
        QCOMPARE(text()->toPlainText(), QStringLiteral("leek"));
        // The string joined the recent finds of Find and Replace.
        QCOMPARE(text()->recentFinds().list().value(0), QStringLiteral("soup"));
    }

    // The field offers the strings Find and Replace used; one chosen filters at once.
    void recentFindsAreShared()
    {
        start();
        text()->addRecentFind(QStringLiteral("beans"));
        text()->addRecentFind(QStringLiteral("rake"));
        field()->showRecentFinds();
        QMenu* menu = field()->recentFindsMenu();
        QStringList offered;
        for (QAction* item : menu->actions())
            offered << item->text();
        QCOMPARE(offered, (QStringList{"rake", "beans"}));
        menu->actions().at(1)->trigger();
        menu->hide();
        QCOMPARE(field()->text(), QStringLiteral("beans"));
        QTRY_COMPARE(outline(), QStringLiteral("Garden"));
    }

    // --- changes made while filtered

    void insertWhileFiltered_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::addColumn<QStringList>("document");
        QTest::addColumn<QString>("shape");
        QTest::newRow("note") << false
                              << QStringList{"Garden/1",  "Seeds/1", "Tools/2", "Kitchen/1",
                                             "Recipes/2", "Soup/3",  "New/2",   "Travel/1"}
                              << "Kitchen(Recipes(Soup) New)";
        QTest::newRow("sub-note") << true
                                  << QStringList{"Garden/1",  "Seeds/1", "Tools/2", "Kitchen/1",
                                                 "Recipes/2", "New/3",   "Soup/3",  "Travel/1"}
                                  << "Kitchen(Recipes(New Soup))";
    }
    void insertWhileFiltered()
    {
        QFETCH(bool, sub);
        QFETCH(QStringList, document);
        QFETCH(QString, shape);
        ScriptedPrompter prompter;
        prompter.catalogue = choose(QStringLiteral("New"), 12);
        QList<TestNote> rooms = ::rooms();
        rooms[1].level = 1; // Seeds at the top level, so levels and depths are told apart
        rooms[1].text = QStringLiteral("soup greens");
        start(rooms);
        filter()->setText(QStringLiteral("soup"));
        QCOMPARE(outline(), QStringLiteral("Seeds Kitchen(Recipes(Soup))"));
        tree()->selectPosition(5); // Recipes
        QVERIFY(frame()->triggerAction(sub ? "noteInsertSub" : "noteInsert"));
        QCOMPARE(titles(doc()->nodeList()), document);
        // The new note does not hold the string, yet stays in sight, selected, until the
        // string changes.
        QCOMPARE(outline(), QStringLiteral("Seeds ") + shape);
        QCOMPARE(selected(), QStringLiteral("New"));
        QCOMPARE(doc()->nodeList().at(tree()->currentPos())->title(), QStringLiteral("New"));
        filter()->setText(QStringLiteral("sou"));
        QCOMPARE(outline(), QStringLiteral("Seeds Kitchen(Recipes(Soup))"));
        filter()->clear();
        QCOMPARE(titles(doc()->nodeList()), document);
    }

    void deleteWhileFiltered()
    {
        start();
        filter()->setText(QStringLiteral("t"));
        QCOMPARE(outline(), QStringLiteral("Garden(Tools) Kitchen(Recipes) Travel"));
        QVERIFY(editing()->deleteNote(tree()->indexAtPosition(5), false)); // Recipes with Soup
        QCOMPARE(titles(doc()->nodeList()),
                 (QStringList{"Garden/1", "Seeds/2", "Tools/2", "Kitchen/1", "Travel/1"}));
        QCOMPARE(outline(), QStringLiteral("Garden(Tools) Kitchen Travel"));
        // A row below the deleted ones still maps to its note.
        QCOMPARE(tree()->itemPosition(tree()->indexAtPosition(5)), 5);
        QCOMPARE(tree()->indexAtPosition(5).data().toString(), QStringLiteral("Travel"));
        // Undo brings the notes back where they were, in sight.
        QVERIFY(noteClipboard()->undo());
        QCOMPARE(titles(doc()->nodeList()),
                 (QStringList{"Garden/1", "Seeds/2", "Tools/2", "Kitchen/1", "Recipes/2", "Soup/3",
                              "Travel/1"}));
        QCOMPARE(outline(), QStringLiteral("Garden(Tools) Kitchen(Recipes(Soup)) Travel"));
    }

    // Cut and paste moves the sub-tree by the same rule as in the whole outline: after the
    // target's sub-tree, since the target shows no children here.
    void moveWhileFiltered()
    {
        start();
        filter()->setText(QStringLiteral("tomato"));
        QCOMPARE(outline(), QStringLiteral("Garden Kitchen(Recipes)"));
        tree()->selectPosition(5); // Recipes
        QVERIFY(noteClipboard()->cut());
        tree()->selectPosition(1); // Garden
        QVERIFY(noteClipboard()->paste());
        const QStringList moved{"Garden/1", "Seeds/2",   "Tools/2", "Recipes/1",
                                "Soup/2",   "Kitchen/1", "Travel/1"};
        QCOMPARE(titles(doc()->nodeList()), moved);
        QCOMPARE(outline(), QStringLiteral("Garden Recipes Kitchen"));
        QCOMPARE(selected(), QStringLiteral("Recipes"));
        QCOMPARE(tree()->currentPos(), 4u);
        QCOMPARE(text()->toPlainText(), QStringLiteral("tomato soup"));

        QVERIFY(noteClipboard()->undo());
        QCOMPARE(titles(doc()->nodeList()),
                 (QStringList{"Garden/1", "Seeds/2", "Tools/2", "Kitchen/1", "Recipes/2", "Soup/3",
                              "Travel/1"}));
        QCOMPARE(outline(), QStringLiteral("Garden Kitchen(Recipes)"));
        filter()->clear();
        QCOMPARE(outline(), QStringLiteral("Garden(Seeds Tools) Kitchen(Recipes(Soup)) Travel"));
    }

    // A pending cut of a note the filter would hide stays in sight, so Paste can move it.
    void pendingCutStaysInSight()
    {
        start();
        tree()->selectPosition(7); // Travel
        QVERIFY(noteClipboard()->cut());
        filter()->setText(QStringLiteral("early"));
        QCOMPARE(outline(), QStringLiteral("Garden(Seeds) Travel"));
        tree()->selectPosition(2);
        QVERIFY(noteClipboard()->paste());
        QCOMPARE(titles(doc()->nodeList()),
                 (QStringList{"Garden/1", "Seeds/2", "Travel/2", "Tools/2", "Kitchen/1",
                              "Recipes/2", "Soup/3"}));
    }

    // A note the filter hides comes into sight when Find or Undo goes to it; the filter stays.
    void hiddenNoteShownWhenGoneTo()
    {
        start();
        filter()->setText(QStringLiteral("early"));
        tree()->selectPosition(7); // as Find does with a match in Travel
        QVERIFY(tree()->isFiltered());
        QCOMPARE(outline(), QStringLiteral("Garden(Seeds) Travel"));
        QCOMPARE(selected(), QStringLiteral("Travel"));
        QCOMPARE(text()->toPlainText(), QStringLiteral("train tickets"));

        // Soup renamed, then the filter changes so that it is hidden: Undo goes to it.
        tree()->selectPosition(6);
        tree()->renameSelected(QStringLiteral("Broth"));
        filter()->setText(QStringLiteral("ear"));
        QCOMPARE(outline(), QStringLiteral("Garden(Seeds)"));
        QVERIFY(noteClipboard()->undo());
        QCOMPARE(doc()->nodeList().at(6)->title(), QStringLiteral("Soup"));
        QCOMPARE(outline(), QStringLiteral("Garden(Seeds) Kitchen(Recipes(Soup))"));
        QCOMPARE(selected(), QStringLiteral("Soup"));
    }

    // A new document leaves the filter.
    void newDocumentLeavesTheFilter()
    {
        start();
        filter()->setText(QStringLiteral("soup"));
        QVERIFY(doc()->onFileNew().done());
        QVERIFY(!tree()->isFiltered());
        QVERIFY(field()->text().isEmpty());
        QCOMPARE(outline(), QString());
    }

    // --- Go to Note

    void goToNoteMatches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        // Beginning first, then within, then by initials; each in outline order.
        QTest::newRow("within and initials")
            << "sl" << QStringList{"Old slides", "Shopping list", "Sales leads"};
        QTest::newRow("beginning before within")
            << "LIST" << QStringList{"List of songs", "Shopping list"};
        QTest::newRow("initials with a space") << "l o s" << QStringList{"List of songs"};
        QTest::newRow("initials of later words")
            << "os" << QStringList{"Old slides", "List of songs"};
        QTest::newRow("nothing typed")
            << "" << QStringList{"Shopping list", "Sales leads", "Old slides", "List of songs"};
        QTest::newRow("nowhere") << "zz" << QStringList{};
    }
    void goToNoteMatches()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        NoteList list = make({{"Shopping list", "", 1},
                              {"Sales leads", "", 2},
                              {"Old slides", "", 1},
                              {"List of songs", "sl in the text is not looked at", 1}});
        OutlineModel model;
        model.setNodeList(&list);
        QStringList found;
        for (const qsizetype pos : GoToNoteDialog::matches(model, typed))
            found << list.at(pos)->title();
        QCOMPARE(found, titles);
    }

    // Equal titles are told apart by their parents, named beside each title and drawn muted; a
    // deep note names its nearest parents only.
    void goToNoteShowsParents()
    {
        QList<TestNote> notes = {{"Projects", "", 1}, {"2026", "", 2}, {"Team", "", 3},
                                 {"Clubs", "", 1},    {"Team", "", 2}, {"Team", "", 1}};
        for (int level = 1; level <= 30; ++level)
            notes.append({QStringLiteral("L%1").arg(level), "", quint32(level)});
        notes.append({"Team", "", 31});
        NoteList list = make(notes);
        OutlineModel model;
        model.setNodeList(&list);
        GoToNoteDialog dialog(&model);
        QTest::keyClicks(dialog.field(), QStringLiteral("team"));
        QListView* view = dialog.list();
        QCOMPARE(view->model()->rowCount(), 4);
        QStringList parents;
        for (int row = 0; row < 4; ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            QCOMPARE(index.data().toString(), QStringLiteral("Team"));
            parents << index.data(GoToNoteDialog::ParentsRole).toString();
        }
        QString deep = QStringLiteral(u"…");
        for (int level = 7; level <= 30; ++level)
            deep += QStringLiteral(u" › L%1").arg(level);
        QCOMPARE(parents, (QStringList{QStringLiteral(u"Projects › 2026"), QStringLiteral("Clubs"),
                                       QString(), deep}));

        // Drawn, not only known: rows with the same title look different by their parents.
        dialog.show();
        view->selectionModel()->clear();
        view->setCurrentIndex(QModelIndex());
        const auto row = [view](int r) {
            return view->viewport()->grab(view->visualRect(view->model()->index(r, 0))).toImage();
        };
        QVERIFY(row(0) != row(1));
        QVERIFY(row(0) != row(2));
        QVERIFY(row(1) != row(2));
    }

    // The filter's matches name their parents too, after the title.
    void filterShowsParents()
    {
        start({{"Projects", "", 1}, {"Team", "", 2}, {"Clubs", "", 1}, {"Team", "", 2}});
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
        filter()->setText(QStringLiteral("team"));
        QCOMPARE(outline(), QStringLiteral("Projects(Team) Clubs(Team)"));
        tree()->setCurrentIndex(tree()->indexAtPosition(1));
        tree()->clearSelection();
        const auto row = [this](qsizetype pos) {
            return tree()
                ->viewport()
                ->grab(tree()->visualRect(tree()->indexAtPosition(pos)))
                .toImage();
        };
        QCOMPARE(row(2).size(), row(4).size());
        QVERIFY(row(2) != row(4));
    }

    // The dialog itself: typing narrows, Down moves, Enter goes there, leaving a filter that
    // hides the note.
    void goToNoteInTheWindow()
    {
        start();
        filter()->setText(QStringLiteral("early"));
        frame()->show();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        withModal([&] { return frame()->triggerAction("editGoToNote"); },
                  [&](QDialog* dialog) {
                      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("goToNoteField"));
                      auto* list = dialog->findChild<QListView*>(QStringLiteral("goToNoteList"));
                      QVERIFY(field && list);
                      // The keys go where a user's would: to the dialog's field, not to the
                      // outline's own keys (Return starts a note there).
                      dialog->activateWindow();
                      QVERIFY(QTest::qWaitForWindowActive(dialog));
                      QTRY_VERIFY(field->hasFocus());
                      QCOMPARE(list->model()->rowCount(), 7);
                      QTest::keyClicks(field, QStringLiteral("s"));
                      // Seeds, Soup begin with it; Tools, Recipes hold it.
                      QCOMPARE(list->model()->rowCount(), 4);
                      QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Seeds"));
                      QTest::keyClick(field, Qt::Key_Down);
                      QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("Soup"));
                      QTest::keyClick(field, Qt::Key_Return);
                  });
        QVERIFY(!tree()->isFiltered());
        QCOMPARE(selected(), QStringLiteral("Soup"));
        QCOMPARE(tree()->currentPos(), 6u);
        QCOMPARE(text()->toPlainText(), QStringLiteral("leek"));
    }

    // OK goes to the highlighted note as Enter does; Cancel, Esc and closing go nowhere.
    void goToNoteButtons_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("goes");
        QTest::newRow("OK") << "okButton" << true;
        QTest::newRow("Cancel") << "cancelButton" << false;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("close") << "close" << false;
    }
    void goToNoteButtons()
    {
        QFETCH(QString, end);
        QFETCH(bool, goes);
        start();
        frame()->show();
        QVERIFY(QTest::qWaitForWindowActive(frame()));
        const QString before = selected();
        QVERIFY(before != QStringLiteral("Soup"));
        withModal([&] { return frame()->triggerAction("editGoToNote"); },
                  [&](QDialog* dialog) {
                      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("goToNoteField"));
                      QVERIFY(field);
                      QTest::keyClicks(field, QStringLiteral("sou"));
                      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
                      QVERIFY(ok && ok->isDefault());
                      QCOMPARE(ok->text(), QStringLiteral("OK"));
                      if (end == QLatin1String("esc"))
                          QTest::keyClick(field, Qt::Key_Escape);
                      else if (end == QLatin1String("close"))
                          dialog->close();
                      else
                          dialog->findChild<QPushButton*>(end)->click();
                  });
        QCOMPARE(selected(), goes ? QStringLiteral("Soup") : before);
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestFilter)
#include "test_filter.moc"
