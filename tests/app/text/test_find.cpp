// SPDX-License-Identifier: GPL-3.0-or-later
// The find bar, driven through its real widgets, and the recent search strings it offers and
// stores.

#include "DialogWidgets.h"
#include "GuiTestMain.h"
#include "SettingsStore.h"
#include "app/text/FindBar.h"
#include "app/text/NoteTextView.h"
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
#include <QVBoxLayout>

#include <memory>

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

QComboBox* findCombo(QWidget* bar)
{
    return child<QComboBox>(bar, "findField");
}

QStringList comboItems(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// A text pane with the bar under it, in a window of its own, and no document.
struct BarWindow
{
    BarWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        text = new NoteTextView(&window);
        bar = new FindBar(text, &window);
        layout->addWidget(text);
        layout->addWidget(bar);
        window.show();
    }
    QWidget window;
    NoteTextView* text;
    FindBar* bar;
};

// One user action in the bar, written as "verb" or "verb:argument".
void perform(FindBar* bar, const QString& step)
{
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString argument = step.section(QLatin1Char(':'), 1);
    QComboBox* combo = findCombo(bar);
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
    } else if (verb == "regex") {
        tap(child<QCheckBox>(bar, "regexCheck"));
    } else if (verb == "return") {
        QTest::keyClick(combo, Qt::Key_Return); // the combo box has the focus
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Whether Previous, Next, Replace and Replace All can be pressed.
QList<bool> buttons(FindBar* bar)
{
    QList<bool> enabled;
    for (const char* name :
         {"findPreviousButton", "findNextButton", "replaceButton", "replaceAllButton"})
        enabled << child<QPushButton>(bar, name)->isEnabled();
    return enabled;
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void init() { store().remove(QStringLiteral("RecentUserFinds")); }

    // ---- The bar ------------------------------------------------------------------------------

    // The bar opens with the word selected in the text, or else the string searched for last,
    // the recent strings in its list (none of them taking the place of that string), the focus
    // in the field and the options as they were; the replace row in replace mode only.
    void opening_data()
    {
        QTest::addColumn<bool>("replaceMode");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QString>("shown");

        QTest::newRow("find, selected word")
            << false << "needle" << QStringList{"stack", "hay"} << "needle";
        QTest::newRow("replace, selected word")
            << true << "needle" << QStringList{"hay"} << "needle";
        QTest::newRow("a recent string starts with the selection")
            << false << "need" << QStringList{"need more", "needle"} << "need";
        QTest::newRow("nothing selected: the last string")
            << false << "" << QStringList{"hay"} << "hay";
        QTest::newRow("nothing selected, no recent strings") << true << "" << QStringList{} << "";
        QTest::newRow("a selection over a line break is not taken")
            << false << "two\nlines" << QStringList{"hay"} << "hay";
    }
    void opening()
    {
        QFETCH(bool, replaceMode);
        QFETCH(QString, selected);
        QFETCH(QStringList, recent);
        QFETCH(QString, shown);

        BarWindow w;
        for (auto it = recent.crbegin(); it != recent.crend(); ++it)
            w.text->addRecentFind(*it);
        SearchOptions options;
        options.matchCase = true;
        if (!recent.isEmpty())
            w.text->setSearch(recent.first(), options, false);
        w.text->setReplaceText(QStringLiteral("pin"));
        w.text->setPlainText(QStringLiteral("a two\nlines needle here"));
        const int at = int(w.text->toPlainText().indexOf(selected));
        if (!selected.isEmpty()) {
            QTextCursor cursor(w.text->document());
            cursor.setPosition(at);
            cursor.setPosition(at + int(selected.size()), QTextCursor::KeepAnchor);
            w.text->setTextCursor(cursor);
        }
        w.bar->open(replaceMode);
        QComboBox* combo = findCombo(w.bar);
        QCOMPARE(combo->currentText(), shown);
        QCOMPARE(comboItems(combo), recent);
        QTRY_VERIFY(combo->lineEdit()->hasFocus());
        QCOMPARE(child<QWidget>(w.bar, "replaceRow")->isVisible(), replaceMode);
        QCOMPARE(child<QLineEdit>(w.bar, "replaceEdit")->text(), QStringLiteral("pin"));
        QCOMPARE(child<QCheckBox>(w.bar, "matchCaseCheck")->isChecked(), !recent.isEmpty());
        // A string shown can be searched for at once.
        QCOMPARE(buttons(w.bar), QList<bool>(4, !shown.isEmpty()));
    }

    // The buttons can be pressed while the field holds a string, typed or picked from the
    // list; picking shows the pick.
    void enabling_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("usable");
        QTest::newRow("typed") << QStringList{"type:abc"} << true;
        QTest::newRow("picked with the arrow key") << QStringList{"down"} << true;
        QTest::newRow("picked from the open list") << QStringList{"popup:1"} << true;
        QTest::newRow("typed, then emptied") << QStringList{"type:a", "clear"} << false;
        QTest::newRow("picked, then emptied") << QStringList{"down", "clear"} << false;
        QTest::newRow("emptied, then picked") << QStringList{"type:a", "clear", "down"} << true;
    }
    void enabling()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, usable);
        BarWindow w;
        w.text->addRecentFind(QStringLiteral("stack"));
        w.text->addRecentFind(QStringLiteral("hay"));
        w.bar->open(true);
        findCombo(w.bar)->setEditText(QString());
        for (const QString& step : steps)
            perform(w.bar, step);
        QCOMPARE(buttons(w.bar), QList<bool>(4, usable));
        if (steps.last().startsWith("popup"))
            QCOMPARE(findCombo(w.bar)->currentText(), QStringLiteral("stack"));
    }

    // Enter with an empty field searches nothing and keeps the string searched for before.
    void emptyStringSearchesNothing()
    {
        BarWindow w;
        w.text->setSearch(QStringLiteral("old"), {}, false);
        w.bar->open(false);
        perform(w.bar, "clear");
        perform(w.bar, "return");
        QVERIFY(w.bar->isVisible());
        QCOMPARE(w.text->findString(), QStringLiteral("old"));
        QVERIFY(w.text->recentFinds().list().isEmpty());
    }

    // A regular expression that does not compile is shown with its error, and nothing can
    // search for it until it is mended or no longer taken as one.
    void invalidRegularExpression()
    {
        BarWindow w;
        w.bar->open(true);
        perform(w.bar, "regex");
        perform(w.bar, "type:(ab");
        auto* error = child<QLabel>(w.bar, "patternError");
        const QList<bool> usable(4, true);
        const QList<bool> none(4, false);
        perform(w.bar, "return");
        QVERIFY(w.bar->isVisible()); // Return did not search for it
        QVERIFY(w.text->recentFinds().list().isEmpty());
        QVERIFY(error->isVisible());
        QVERIFY2(error->text().contains("missing closing parenthesis"), qPrintable(error->text()));
        QCOMPARE(buttons(w.bar), none);
        perform(w.bar, "type:)");
        QVERIFY(!error->isVisible());
        QCOMPARE(buttons(w.bar), usable);
        perform(w.bar, "type:[");
        QVERIFY(error->isVisible());
        QCOMPARE(buttons(w.bar), none);
        // As a plain string it is fine.
        perform(w.bar, "regex");
        QVERIFY(!error->isVisible());
        QCOMPARE(buttons(w.bar), usable);
    }

    // The list comes from the stored strings; a search from the bar adds its string to them.
    void searchingRemembersTheString()
    {
        store().setValue("RecentUserFinds/FI1", "older");
        BarWindow w;
        w.bar->open(false);
        QCOMPARE(comboItems(findCombo(w.bar)), QStringList{"older"});
        perform(w.bar, "type:newer");
        perform(w.bar, "return");
        QCOMPARE(w.text->recentFinds().list(), (QStringList{"newer", "older"}));
        QCOMPARE(comboItems(findCombo(w.bar)), (QStringList{"newer", "older"}));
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
