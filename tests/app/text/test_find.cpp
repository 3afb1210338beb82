// SPDX-License-Identifier: GPL-3.0-or-later
// The find/replace dialog, driven through its real widgets, and the recent search strings it
// offers and stores.

#include "DialogWidgets.h"
#include "GuiTestMain.h"
#include "ModalDialogs.h"
#include "SettingsStore.h"
#include "app/Prompter.h"
#include "app/text/FindDialog.h"
#include "app/text/RecentFinds.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <functional>

namespace {

// FI1 to FI5 as stored; a missing value reads as "<none>".
QStringList storedFinds()
{
    QSettings store = ::store();
    QStringList values;
    for (int k = 1; k <= 5; ++k) {
        const QVariant value = store.value(QStringLiteral("RecentUserFinds/FI%1").arg(k));
        values << (value.isValid() ? value.toString() : QStringLiteral("<none>"));
    }
    return values;
}

QComboBox* findCombo(QWidget* dialog)
{
    return child<QComboBox>(dialog, "findCombo");
}

QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// One user action, written as "verb" or "verb:argument".
void perform(QDialog* dialog, const QString& step)
{
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString argument = step.section(QLatin1Char(':'), 1);
    QComboBox* combo = findCombo(dialog);
    if (verb == "type") {
        QTest::keyClicks(combo->lineEdit(), argument);
    } else if (verb == "clear") {
        QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    } else if (verb == "down") {
        // Steps through the list the way the arrow key does with the list closed.
        QTest::keyClick(combo, Qt::Key_Down);
    } else if (verb == "popup") {
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QPoint at = view->visualRect(view->model()->index(argument.toInt(), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    } else if (verb == "wipe") {
        // The combo box emptied by something other than the user's typing, so the buttons
        // stay as they were.
        combo->setEditText(QString());
    } else if (verb == "replacewith") {
        QTest::keyClicks(child<QLineEdit>(dialog, "replaceEdit"), argument);
    } else if (verb == "matchcase") {
        tap(child<QCheckBox>(dialog, "matchCaseCheck"));
    } else if (verb == "words") {
        tap(child<QCheckBox>(dialog, "wholeWordsCheck"));
    } else if (verb == "regex") {
        tap(child<QCheckBox>(dialog, "regexCheck"));
    } else if (verb == "titles") {
        tap(child<QCheckBox>(dialog, "titlesCheck"));
    } else if (verb == "findprevious") {
        tap(child<QPushButton>(dialog, "findPreviousButton"));
    } else if (verb == "findnext") {
        tap(child<QPushButton>(dialog, "findNextButton"));
    } else if (verb == "replace") {
        tap(child<QPushButton>(dialog, "replaceButton"));
    } else if (verb == "ok") {
        tap(child<QPushButton>(dialog, "okButton"));
    } else if (verb == "return") {
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    } else if (verb == "cancel") {
        tap(child<QPushButton>(dialog, "cancelButton"));
    } else if (verb == "esc") {
        QTest::keyClick(combo->lineEdit(), Qt::Key_Escape);
    } else if (verb == "close") {
        dialog->close();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

struct Outcome
{
    bool result = false;
    QStringList added; // what the dialog handed to addRecentFind
};

// Runs the dialog for `request`, performs `steps` and, if `check` is given, calls it with the
// dialog still open after the last step.
Outcome runSteps(FindRequest& request, const QStringList& steps,
                 const std::function<void(QDialog*)>& check = {})
{
    Outcome outcome;
    request.addRecentFind = [&](const QString& find) { outcome.added << find; };
    outcome.result = withModal([&] { return runFindTextDialog(request, nullptr); },
                               [&](QDialog* dialog) {
                                   for (const QString& step : steps) {
                                       perform(dialog, step);
                                       if (QTest::currentTestFailed())
                                           return;
                                   }
                                   if (check) {
                                       check(dialog);
                                       perform(dialog, "esc");
                                   }
                               });
    return outcome;
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void init() { store().remove(QStringLiteral("RecentUserFinds")); }

    // ---- The dialog ---------------------------------------------------------------------------

    void opening_data()
    {
        QTest::addColumn<bool>("replaceMode");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("recent");

        QTest::newRow("find, selected word") << false << "needle" << QStringList{"hay", "stack"};
        QTest::newRow("replace, selected word") << true << "needle" << QStringList{"hay"};
        // The list's first entry must not take the place of the string the dialog opens with.
        QTest::newRow("a recent string starts with the selection")
            << false << "need" << QStringList{"needle", "need more"};
        QTest::newRow("nothing selected, recent strings") << false << "" << QStringList{"hay"};
        QTest::newRow("nothing selected, no recent strings") << true << "" << QStringList{};
        QTest::newRow("selection with spaces and a line break")
            << false << "  two\r\nlines  " << QStringList{};
    }

    void opening()
    {
        QFETCH(bool, replaceMode);
        QFETCH(QString, find);
        QFETCH(QStringList, recent);

        FindRequest request;
        request.replaceMode = replaceMode;
        request.find = find;
        request.replace = QStringLiteral("pin");
        request.matchCase = true;
        request.recentFinds = recent;
        runSteps(request, {}, [&](QDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Find/replace"));
            QComboBox* combo = findCombo(dialog);
            QCOMPARE(combo->currentText(), find);
            QCOMPARE(comboItems(combo), recent);
            QVERIFY(combo->lineEdit()->hasFocus());
            // A selected word can be searched for at once; the buttons of the other mode never.
            QCOMPARE(child<QPushButton>(dialog, "findNextButton")->isEnabled(),
                     !replaceMode && !find.isEmpty());
            QCOMPARE(child<QPushButton>(dialog, "findPreviousButton")->isEnabled(),
                     !replaceMode && !find.isEmpty());
            QCOMPARE(child<QPushButton>(dialog, "replaceButton")->isEnabled(),
                     replaceMode && !find.isEmpty());
            auto* replaceEdit = child<QLineEdit>(dialog, "replaceEdit");
            QCOMPARE(replaceEdit->isEnabled(), replaceMode);
            QCOMPARE(child<QLabel>(dialog, "replaceLabel")->isEnabled(), replaceMode);
            QCOMPARE(replaceEdit->text(), QStringLiteral("pin"));
            QVERIFY(child<QCheckBox>(dialog, "matchCaseCheck")->isChecked());
        });
    }

    void controlTexts()
    {
        FindRequest request;
        runSteps(request, {}, [](QDialog* dialog) {
            QStringList labels;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            QVERIFY(labels.contains(QStringLiteral("Fi&nd What:")));
            QVERIFY(labels.contains(QStringLiteral("Re&place with:")));
            QCOMPARE(child<QCheckBox>(dialog, "matchCaseCheck")->text(),
                     QStringLiteral("Match &Case"));
            QCOMPARE(child<QPushButton>(dialog, "findNextButton")->text(),
                     QStringLiteral("Find Next"));
            QCOMPARE(child<QPushButton>(dialog, "replaceButton")->text(),
                     QStringLiteral("Replace"));
            QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
        });
    }

    void enabling_data()
    {
        QTest::addColumn<bool>("replaceMode");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("findNext");
        QTest::addColumn<bool>("replace");

        for (const bool replaceMode : {false, true}) {
            const char* mode = replaceMode ? "replace" : "find";
            QTest::addRow("%s: typed", mode)
                << replaceMode << "" << QStringList{"type:abc"} << !replaceMode << replaceMode;
            QTest::addRow("%s: typed over the selection", mode)
                << replaceMode << "word" << QStringList{"type:s"} << !replaceMode << replaceMode;
            QTest::addRow("%s: picked with the arrow key", mode)
                << replaceMode << "" << QStringList{"down"} << !replaceMode << replaceMode;
            QTest::addRow("%s: picked from the open list", mode)
                << replaceMode << "" << QStringList{"popup:1"} << !replaceMode << replaceMode;
            QTest::addRow("%s: typed, then emptied", mode)
                << replaceMode << "" << QStringList{"type:a", "clear"} << false << false;
            QTest::addRow("%s: picked, then emptied", mode)
                << replaceMode << "" << QStringList{"down", "clear"} << false << false;
            QTest::addRow("%s: emptied, then picked", mode)
                << replaceMode << "word" << QStringList{"clear", "down"} << !replaceMode
                << replaceMode;
        }
    }

    void enabling()
    {
        QFETCH(bool, replaceMode);
        QFETCH(QString, find);
        QFETCH(QStringList, steps);
        QFETCH(bool, findNext);
        QFETCH(bool, replace);

        FindRequest request;
        request.replaceMode = replaceMode;
        request.find = find;
        request.recentFinds = {QStringLiteral("hay"), QStringLiteral("stack")};
        runSteps(request, steps, [&](QDialog* dialog) {
            QCOMPARE(child<QPushButton>(dialog, "findNextButton")->isEnabled(), findNext);
            QCOMPARE(child<QPushButton>(dialog, "replaceButton")->isEnabled(), replace);
            // Picking from the list shows the pick: the search button takes what is shown.
            if (steps.last().startsWith("popup"))
                QCOMPARE(findCombo(dialog)->currentText(), QStringLiteral("stack"));
        });
    }

    void emptyStringKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("replaceMode");
        QTest::addColumn<QString>("button");

        QTest::newRow("Find Next") << false << "findnext";
        QTest::newRow("Replace") << true << "replace";
    }

    void emptyStringKeepsTheDialogOpen()
    {
        QFETCH(bool, replaceMode);
        QFETCH(QString, button);

        FindRequest request;
        request.replaceMode = replaceMode;
        request.find = QStringLiteral("old");
        const Outcome outcome =
            runSteps(request, {"type:a", "matchcase", "wipe", button}, [&](QDialog* dialog) {
                QVERIFY(dialog->isVisible());
                QVERIFY(findCombo(dialog)->lineEdit()->hasFocus());
            });
        QVERIFY(!outcome.result);
        QVERIFY(outcome.added.isEmpty());
        QVERIFY(!request.replaceChosen);
        QCOMPARE(request.find, QStringLiteral("old"));
        QVERIFY(!request.matchCase);
    }

    void endings_data()
    {
        QTest::addColumn<bool>("replaceMode");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("foundString");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("replaceChosen");
        QTest::addColumn<QStringList>("added");

        const QStringList none;
        QTest::newRow("Find Next with a typed string, exactly as typed")
            << false << "" << QStringList{"type: two words ", "findnext"} << true << " two words "
            << "old" << false << false << QStringList{" two words "};
        QTest::newRow("a typed string is not completed from the list")
            << false << "" << QStringList{"type:h", "findnext"} << true << "h"
            << "old" << false << false << QStringList{"h"};
        QTest::newRow("Find Next after picking, with Match Case")
            << false << "sel" << QStringList{"down", "down", "matchcase", "findnext"} << true
            << "stack"
            << "old" << true << false << QStringList{"stack"};
        QTest::newRow("Replace with a replacement and Match Case")
            << true << "sel" << QStringList{"type:x", "replacewith: new ", "matchcase", "replace"}
            << true << "x"
            << "old new " << true << true << none;
        QTest::newRow("Replace after emptying the replacement")
            << true << "" << QStringList{"type:a", "replacewith:", "replace"} << true << "a"
            << "old" << false << true << none;
        QTest::newRow("OK searches for the selection at once")
            << false << "word" << QStringList{"ok"} << true << "word"
            << "old" << false << false << none;
        QTest::newRow("OK in replace mode is no Replace")
            << true << "word" << QStringList{"type:s", "return"} << true << "s"
            << "old" << false << false << none;
        QTest::newRow("OK with an empty string")
            << false << "word" << QStringList{"clear", "ok"} << true << ""
            << "old" << false << false << none;
        QTest::newRow("Return with nothing selected")
            << true << "" << QStringList{"return"} << true << ""
            << "old" << false << false << none;
        QTest::newRow("Cancel keeps everything")
            << true << "word" << QStringList{"type:s", "matchcase", "replacewith:x", "cancel"}
            << false << "word"
            << "old" << false << true << none;
        QTest::newRow("Escape") << false << "word" << QStringList{"matchcase", "esc"} << false
                                << "word"
                                << "old" << false << true << none;
        QTest::newRow("closing the window")
            << false << "word" << QStringList{"close"} << false << "word"
            << "old" << false << true << none;
    }

    void endings()
    {
        QFETCH(bool, replaceMode);
        QFETCH(QString, find);
        QFETCH(QStringList, steps);
        QFETCH(bool, result);
        QFETCH(QString, foundString);
        QFETCH(QString, replacement);
        QFETCH(bool, matchCase);
        QFETCH(bool, replaceChosen);
        QFETCH(QStringList, added);

        FindRequest request;
        request.replaceMode = replaceMode;
        request.find = find;
        request.replace = QStringLiteral("old");
        request.recentFinds = {QStringLiteral("hay"), QStringLiteral("stack")};
        // Left from an earlier run: a run that ends must say afresh whether Replace ended it.
        request.replaceChosen = true;
        const Outcome outcome = runSteps(request, steps);
        QCOMPARE(outcome.result, result);
        QCOMPARE(request.find, foundString);
        QCOMPARE(request.replace, replacement);
        QCOMPARE(request.matchCase, matchCase);
        QCOMPARE(request.replaceChosen, replaceChosen);
        QCOMPARE(outcome.added, added);
    }

    // The options go in and come out as the user leaves them; Find Previous says so.
    void options_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("titles");
        QTest::addColumn<bool>("backward");
        QTest::newRow("as they were") << QStringList{"findnext"} << false << true << true << false;
        QTest::newRow("each one turned") << QStringList{"words", "regex", "titles", "findnext"}
                                         << true << false << false << false;
        QTest::newRow("Find Previous")
            << QStringList{"findprevious"} << false << true << true << true;
    }
    void options()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, wholeWords);
        QFETCH(bool, regex);
        QFETCH(bool, titles);
        QFETCH(bool, backward);
        FindRequest request;
        request.find = QStringLiteral("a+");
        request.regex = true;
        request.titles = true;
        const Outcome outcome = runSteps(request, steps);
        QVERIFY(outcome.result);
        QCOMPARE(request.wholeWords, wholeWords);
        QCOMPARE(request.regex, regex);
        QCOMPARE(request.titles, titles);
        QCOMPARE(request.backward, backward);
        QCOMPARE(outcome.added, QStringList{"a+"});
    }

    // A regular expression that does not compile is shown with its error, and nothing can
    // search for it until it is mended or no longer taken as one.
    void invalidRegularExpression_data()
    {
        QTest::addColumn<bool>("replaceMode");
        QTest::newRow("find") << false;
        QTest::newRow("replace") << true;
    }
    void invalidRegularExpression()
    {
        QFETCH(bool, replaceMode);
        FindRequest request;
        request.replaceMode = replaceMode;
        request.regex = true;
        const auto buttons = [&](QDialog* dialog) {
            return QList<bool>{child<QPushButton>(dialog, "findNextButton")->isEnabled(),
                               child<QPushButton>(dialog, "findPreviousButton")->isEnabled(),
                               child<QPushButton>(dialog, "replaceButton")->isEnabled()};
        };
        const QList<bool> usable{!replaceMode, !replaceMode, replaceMode};
        const QList<bool> none{false, false, false};
        const Outcome outcome = runSteps(request, {"type:(ab", "return"}, [&](QDialog* dialog) {
            auto* error = child<QLabel>(dialog, "patternError");
            QVERIFY(dialog->isVisible()); // Return did not search for it
            QVERIFY(error->isVisible());
            QVERIFY2(error->text().contains("missing closing parenthesis"),
                     qPrintable(error->text()));
            QCOMPARE(buttons(dialog), none);
            perform(dialog, "type:)");
            QVERIFY(!error->isVisible());
            QCOMPARE(buttons(dialog), usable);
            perform(dialog, "type:[");
            QVERIFY(error->isVisible());
            QCOMPARE(buttons(dialog), none);
            // As a plain string it is fine.
            perform(dialog, "regex");
            QVERIFY(!error->isVisible());
            QCOMPARE(buttons(dialog), usable);
        });
        QVERIFY(!outcome.result);
    }

    // The reason wraps onto more lines than the dialog had room for: it shows whole, above the
    // search buttons, however narrow the dialog is.
    void regularExpressionErrorShowsWhole()
    {
        FindRequest request;
        request.regex = true;
        const Outcome outcome = runSteps(request, {"type:(ab"}, [&](QDialog* dialog) {
            auto* error = child<QLabel>(dialog, "patternError");
            auto* findNext = child<QPushButton>(dialog, "findNextButton");
            QVERIFY(error->isVisible());
            QVERIFY(error->heightForWidth(error->width()) > error->fontMetrics().height());
            QTRY_VERIFY2(error->height() >= error->heightForWidth(error->width()),
                         qPrintable(QStringLiteral("%1 < %2")
                                        .arg(error->height())
                                        .arg(error->heightForWidth(error->width()))));
            QVERIFY(error->mapTo(dialog, QPoint(0, error->height())).y() <=
                    findNext->mapTo(dialog, QPoint(0, 0)).y());
        });
        QVERIFY(!outcome.result);
    }

    // What the program does: the list from the stored strings, Find Next adding to them.
    void findNextRemembersTheString()
    {
        store().setValue("RecentUserFinds/FI1", "older");
        RecentFinds finds;
        finds.load();
        FindRequest request;
        request.recentFinds = finds.list();
        request.addRecentFind = [&](const QString& find) { finds.add(find); };
        const bool result =
            withModal([&] { return runFindTextDialog(request, nullptr); },
                      [&](QDialog* dialog) {
                          QCOMPARE(comboItems(findCombo(dialog)), QStringList{"older"});
                          perform(dialog, "type:newer");
                          perform(dialog, "findnext");
                      });
        QVERIFY(result);
        QCOMPARE(finds.list(), (QStringList{"newer", "older"}));
        QCOMPARE(storedFinds().mid(0, 2), (QStringList{"newer", "older"}));
    }

    // ---- Recent search strings ----------------------------------------------------------------

    void sixSearchesKeepTheLastFive()
    {
        RecentFinds finds;
        for (const char* find : {"a", "b", "c", "d", "e", "f"})
            QVERIFY(finds.add(QString::fromLatin1(find)));
        const QStringList lastFive{"f", "e", "d", "c", "b"};
        QCOMPARE(finds.list(), lastFive);
        QCOMPARE(storedFinds(), lastFive);

        RecentFinds restarted;
        restarted.load();
        QCOMPARE(restarted.list(), lastFive);
    }

    void searchedAgainMovesUpOnlyInMemory()
    {
        RecentFinds finds;
        for (const char* find : {"a", "b", "c"})
            finds.add(QString::fromLatin1(find));
        QVERIFY(finds.add(QStringLiteral("a")));
        QCOMPARE(finds.list(), (QStringList{"a", "c", "b"}));
        QCOMPARE(storedFinds(), (QStringList{"c", "b", "a", "", ""}));

        // Compared with case: "A" is another string.
        finds.add(QStringLiteral("A"));
        QCOMPARE(finds.list(), (QStringList{"A", "a", "c", "b"}));
        QCOMPARE(storedFinds(), (QStringList{"A", "c", "b", "a", ""}));

        // After a restart the stored order is the one offered.
        RecentFinds restarted;
        restarted.load();
        QCOMPARE(restarted.list(), (QStringList{"A", "c", "b", "a"}));
    }

    // A string already stored as FI5 is found there and not written again, even at the head.
    void storedAnywhereIsNotStoredAgain()
    {
        RecentFinds finds;
        for (const char* find : {"a", "b", "c", "d", "e"})
            finds.add(QString::fromLatin1(find));
        finds.add(QStringLiteral("a"));
        QCOMPARE(finds.list(), (QStringList{"a", "e", "d", "c", "b"}));
        QCOMPARE(storedFinds(), (QStringList{"e", "d", "c", "b", "a"}));
        // The next new string drops the last of each: "b" here, "a" there.
        finds.add(QStringLiteral("f"));
        QCOMPARE(finds.list(), (QStringList{"f", "a", "e", "d", "c"}));
        QCOMPARE(storedFinds(), (QStringList{"f", "e", "d", "c", "b"}));
    }

    void loadReadsFI1ToFI5()
    {
        RecentFinds finds;
        finds.add(QStringLiteral("gone on loading"));
        QSettings store = ::store();
        store.setValue("RecentUserFinds/FI1", "one");
        store.setValue("RecentUserFinds/FI2", "");
        store.setValue("RecentUserFinds/FI3", "three, with a comma");
        store.remove("RecentUserFinds/FI4");
        store.setValue("RecentUserFinds/FI5", "five");
        store.sync();

        finds.load();
        QCOMPARE(finds.list(), (QStringList{"one", "three, with a comma", "five"}));

        // A new string shifts the stored values, gaps included.
        finds.add(QStringLiteral("new"));
        QCOMPARE(finds.list(), (QStringList{"new", "one", "three, with a comma", "five"}));
        QCOMPARE(storedFinds(), (QStringList{"new", "one", "", "three, with a comma", ""}));
    }

    void loadKeepsEachStringOnce()
    {
        QSettings store = ::store();
        for (int k = 1; k <= 5; ++k)
            store.setValue(QStringLiteral("RecentUserFinds/FI%1").arg(k), k % 2 ? "odd" : "even");
        RecentFinds finds;
        finds.load();
        QCOMPARE(finds.list(), (QStringList{"odd", "even"}));
        finds.add(QStringLiteral("even"));
        QCOMPARE(finds.list(), (QStringList{"even", "odd"}));
    }

    void emptyStringsAreIgnored()
    {
        RecentFinds finds;
        finds.add(QStringLiteral("kept"));
        QVERIFY(!finds.add(QString()));
        QVERIFY(!finds.add(QStringLiteral("")));
        QCOMPARE(finds.list(), QStringList{"kept"});
        QCOMPARE(storedFinds(), (QStringList{"kept", "", "", "", ""}));
    }
};

JOTTERWICK_GUI_TEST_MAIN(TestFind)
#include "test_find.moc"
