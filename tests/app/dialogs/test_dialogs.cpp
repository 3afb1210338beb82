// SPDX-License-Identifier: GPL-3.0-or-later
// The options sheet, the New Document, Rename Note, item catalogue and About dialogs, driven
// through their real widgets, and the settings store they read.

#include "DialogWidgets.h"
#include "GuiTestMain.h"
#include "JotterwickVersion.h"
#include "ModalDialogs.h"
#include "ScriptedPrompter.h"
#include "SettingsStore.h"
#include "app/Prompter.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/ItemCatalogueDialog.h"
#include "app/dialogs/ItemNameDialog.h"
#include "app/dialogs/NewDocumentDialog.h"
#include "app/dialogs/PreferencesDialog.h"
#include "app/dialogs/RenameNoteDialog.h"
#include "app/outline/ChangeIconDialog.h"
#include "app/text/DateDialog.h"
#include "app/ui/Resources.h"
#include "core/document/Preferences.h"
#include "core/document/RegistryValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <limits>

namespace {

// Drives the application's dialogs with simulated taps and key presses, then checks what they
// show, what they answer and what ends up in the settings store. Tests describe user actions as
// short texts such as "row:2" or "ok"; steps() and catalogueSteps() turn a list of them into a
// driver, which withModal() is given together with the call that opens the dialog. The store is
// shared by the tests, so init() empties it before each one, and a test must store its values
// before it opens a dialog that reads them.
constexpr int kAbsent = std::numeric_limits<int>::min();

// The option values in the order the table columns list them.
const char* const kOptionKeys[] = {"WarningOnDelete", "AutoOpenLastDocument",
                                   "NumberAttributesOnExport", "ShowLinesInTree",
                                   "AutoExpandOverview"};

// QSettings takes the slash as the border between group and key, so "WarningOnDelete" becomes
// "Options/WarningOnDelete", the entry WarningOnDelete in the group Options.
QString optionKey(const char* entry)
{
    return QStringLiteral("Options/") + QLatin1String(entry);
}

// Takes one value for each entry of kOptionKeys, in that order. A kAbsent entry is skipped, not
// removed, so it means "nothing stored" only because init() has emptied the store beforehand.
void storeOptions(const QList<int>& values)
{
    // The leading :: reaches the function: the local variable's name is already in scope inside
    // its own initialiser and would hide it.
    QSettings store = ::store();
    // The count is the length of kOptionKeys. An option added there needs this bound changed too,
    // and another value in each row of optionsSheetStores_data().
    for (int i = 0; i < 5; ++i) {
        if (values.at(i) != kAbsent)
            store.setValue(optionKey(kOptionKeys[i]), values.at(i));
    }
}

// kAbsent where nothing is stored.
QList<int> storedOptions()
{
    QSettings store = ::store();
    QList<int> values;
    for (const char* key : kOptionKeys) {
        // An invalid QVariant tells a missing key from a stored 0: the first is reported as
        // kAbsent, the second as 0.
        const QVariant value = store.value(optionKey(key));
        values << (value.isValid() ? value.toInt() : kAbsent);
    }
    return values;
}

// What the program does for its Options command: load, edit in the sheet, store.
void editOptions()
{
    Preferences options;
    options.load();
    runOptionsSheet(options, nullptr);
    // Runs however the sheet ended, so after Cancel the loaded values are written back. That is
    // why an option that was absent reads 0 after a cancelled sheet in optionsSheetStores_data().
    options.save();
}

// Finds the tab by its visible text and clicks it where a user would. A caption that matches no
// tab clicks nothing, so a wrong one shows up only in the checks that follow.
void tapTab(QDialog* dialog, const QString& caption)
{
    QTabBar* bar = dialog->findChild<QTabBar*>();
    for (int i = 0; i < bar->count(); ++i) {
        // tabRect() is in the tab bar's own coordinates, which is why the click goes to the bar
        // and not to the dialog.
        if (bar->tabText(i) == caption)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
}

// The point is in the viewport's coordinates, so clicks made with it must go to list->viewport().
// Nothing is scrolled here: the row has to be in view already.
QPoint rowCentre(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// One user action, written as "verb" or "verb:argument".
void perform(QDialog* dialog, const QString& step)
{
    // The verb is what stands before the first colon. A step without a colon, such as "ok", is all
    // verb and has an empty argument.
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    // Runs from the first colon to the end of the step, so an argument may hold colons itself:
    // "type:a:b" types "a:b".
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (verb == "ok") {
        tap(child<QPushButton>(dialog, "okButton"));
    } else if (verb == "cancel") {
        tap(child<QPushButton>(dialog, "cancelButton"));
    } else if (verb == "esc") {
        // Sent to the dialog itself, where QDialog answers Esc by rejecting.
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (verb == "close") {
        // Goes through the close event, another path than Esc, though QDialog turns both into a
        // rejection.
        dialog->close();
    } else if (verb == "click") {
        // Looked up as QAbstractButton so that check boxes, radio buttons and push buttons can be
        // named alike.
        tap(child<QAbstractButton>(dialog, argument));
    } else if (verb == "tab") {
        tapTab(dialog, argument);
    } else if (verb == "row" || verb == "ctrlrow" || verb == "dbl") {
        // These row steps know only the New Document list. The catalogue has another kind of list
        // and handles the same verbs in performInCatalogue().
        auto* list = child<QListWidget>(dialog, "templateList");
        const QPoint at = rowCentre(list, argument.toInt());
        if (verb == "dbl") {
            // A double tap: press, release, then the second press the platform reports as a
            // double click.
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        } else
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              verb == "ctrlrow" ? Qt::ControlModifier : Qt::NoModifier, at);
    } else if (verb == "clear") {
        // Emptied from the keyboard, select all and then Backspace, so that the field goes through
        // the same editing as with a real user.
        auto* edit = child<QLineEdit>(dialog, "noteNameEdit");
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (verb == "type") {
        // Typing replaces selected text and otherwise inserts at the cursor. The renameNote() row
        // where "Errands" replaces "Groceries" therefore holds only if the dialog opens with its
        // preset selected.
        QTest::keyClicks(child<QLineEdit>(dialog, "noteNameEdit"), argument);
    } else if (verb == "enter") {
        // The key goes to the field, not to a button, so this step depends on Return in the field
        // reaching the dialog's default button.
        QTest::keyClick(child<QLineEdit>(dialog, "noteNameEdit"), Qt::Key_Return);
    } else {
        // Reports a misspelt verb as a failure. QFAIL returns from perform() alone, so the loop
        // that called it goes on to its next step.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Runs the steps in order; each needs the dialog still open.
std::function<void(QDialog*)> steps(const QStringList& steps)
{
    // The list is captured by value: the driver is called later, when the temporary list it was
    // built from may be gone.
    return [steps](QDialog* dialog) {
        for (const QString& step : steps) {
            // A step may close the dialog only if it is the last one. With "ok" followed by
            // "row:1" this fails with "closed before row:1", and the return ends the driver.
            QVERIFY2(dialog->isVisible(), qPrintable(QStringLiteral("closed before ") + step));
            perform(dialog, step);
        }
    };
}

// ---- item catalogue ---------------------------------------------------------------------------

// Rows of the user's items among the built-in ones: row index to name.
using UserRows = QMap<int, QString>;

// Full path of the value behind Registry::UserCategories. Asking the store whether it contains
// this key tells a stored empty text from nothing stored, which the value alone does not show.
const QString kCategoriesKey = QStringLiteral("Categories/UserAttCategories");
const QString kNoName = QStringLiteral("A note category must have a name!");
// The line break belongs to the message; the tests compare the text exactly.
const QString kForbidden =
    QStringLiteral("A note category cannot contain\nthe characters '$' or ','");

// Replaces the settings file with `contents`, as an editor or another tool would write it.
void writeSettingsFile(const QByteArray& contents)
{
    // The path is asked of the store, so the file written here is the one the program's own
    // settings object reads.
    const QString path = store().fileName();
    // Taken before the file is opened, because writing changes it. For a file that does not exist
    // yet it is invalid, and then there is no earlier time to differ from.
    const QDateTime before = QFileInfo(path).lastModified();
    QFile file(path);
    // Truncation keeps the tail of a longer earlier file from surviving behind the new contents.
    // If opening fails, QVERIFY leaves just this helper and the calling test goes on, already
    // marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    // The settings notice a changed file by its size and time; make sure the time differs even
    // within the same millisecond.
    if (before.isValid())
        QVERIFY(file.setFileTime(before.addSecs(-3600), QFileDevice::FileModificationTime));
}

// Gives an empty array when the file cannot be opened, so a check for expected contents then
// fails.
QByteArray readSettingsFile()
{
    QFile file(store().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The catalogue tests reach the list through this one place; it depends on the widget's object
// name.
QTreeWidget* itemList(QDialog* dialog)
{
    return child<QTreeWidget>(dialog, "itemList");
}

// The position in the result is the row number. catalogueAdd() and catalogueDelete() rely on this
// when they insert into or remove from the list to work out the rows they expect.
QStringList rowNames(QTreeWidget* list)
{
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        names << list->topLevelItem(row)->text(0);
    return names;
}

// The one highlighted row, or -1.
int selectedRow(QTreeWidget* list)
{
    // Asks for the selection, not the current item: a tree can have a current item while nothing
    // is highlighted. Two or more highlighted rows give -1 just as none does.
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.size() != 1)
        return -1;
    return list->indexOfTopLevelItem(selected.first());
}

// Icons cannot be compared directly, so both are rendered at 16 by 16 and their pixels compared.
// Two null icons would render alike, hence the null checks: a missing picture must count as a
// difference.
bool samePicture(const QIcon& shown, int image)
{
    const QIcon expected = iconStripPicture(image);
    return !shown.isNull() && !expected.isNull() &&
           shown.pixmap(16, 16).toImage() == expected.pixmap(16, 16).toImage();
}

QPoint itemCentre(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    // Scrolling comes before the rectangle is read. For a row out of view the rectangle lies
    // outside the viewport, and a click at its centre would miss the list.
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

// The rows the catalogue shows while the user has added none of their own, each with the picture
// it carries: the dialog's own list, so these tests follow it rather than a copy of it.
QList<std::pair<QString, int>> builtInRows()
{
    // The store must hold no user items when this is called, or they would be collected as well.
    // Callers therefore store their own items afterwards.
    QList<std::pair<QString, int>> rows;
    CatalogueRequest request;
    withModal([&] { return runItemCatalogueDialog(request, nullptr); },
              [&](QDialog* dialog) {
                  QTreeWidget* list = itemList(dialog);
                  for (int row = 0; row < list->topLevelItemCount(); ++row) {
                      const QTreeWidgetItem* item = list->topLevelItem(row);
                      // Column 0 carries the picture number as user data, beside the icon drawn
                      // from it.
                      rows.append({item->text(0), item->data(0, Qt::UserRole).toInt()});
                  }
                  // Ends the dialog so that withModal() can return; nothing has been changed or
                  // chosen.
                  perform(dialog, "cancel");
              });
    return rows;
}

// The catalogue's own steps, besides those of Perform: "row:N", "ctrlrow:N" and "dbl:N" tap a
// row, "select:Name" taps the first row so named, "key:Up|Down|Return" presses a key in the list.
void performInCatalogue(QDialog* dialog, const QString& step)
{
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString argument = step.section(QLatin1Char(':'), 1);
    // Looked up again for each step, so the driver holds no pointer between steps.
    QTreeWidget* list = itemList(dialog);
    if (verb == "row" || verb == "ctrlrow" || verb == "select") {
        // indexOf() finds the topmost of several equal names, so with "x1" listed twice
        // "select:x1" taps the upper one.
        const int row = verb == "select" ? int(rowNames(list).indexOf(argument)) : argument.toInt();
        // A name that is not listed gives -1. Stopping here keeps itemCentre() from being asked
        // for a row that does not exist.
        QVERIFY2(row >= 0, qPrintable(step));
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          verb == "ctrlrow" ? Qt::ControlModifier : Qt::NoModifier,
                          itemCentre(list, row));
    } else if (verb == "dbl") {
        // Found once, before the first press, so that the four events land on one spot even if the
        // first press makes the list scroll.
        const QPoint at = itemCentre(list, argument.toInt());
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    } else if (verb == "key") {
        // An argument other than Up or Down means Return.
        const Qt::Key key = argument == "Up"     ? Qt::Key_Up
                            : argument == "Down" ? Qt::Key_Down
                                                 : Qt::Key_Return;
        // Keys go to the tree itself, which handles the keyboard, while mouse events go to its
        // viewport.
        QTest::keyClick(list, key);
    } else {
        // The remaining verbs are shared with the other dialogs. The row verbs must be caught
        // above, because perform() would look for the New Document list, which the catalogue does
        // not have.
        perform(dialog, step);
    }
}

std::function<void(QDialog*)> catalogueSteps(const QStringList& steps)
{
    // The same contract as steps(): the list is copied, and the dialog must be open before each
    // step. What differs is that steps go to performInCatalogue().
    return [steps](QDialog* dialog) {
        for (const QString& step : steps) {
            QVERIFY2(dialog->isVisible(), qPrintable(QStringLiteral("closed before ") + step));
            performInCatalogue(dialog, step);
        }
    };
}

// Taps Add in the catalogue and answers the name dialog: each attempt is "ok:text",
// "cancel:text" or "esc:text", the text typed over what the field holds. Returns whether the name
// dialog was still open after the last attempt; it is then cancelled.
bool addName(QDialog* catalogue, const QStringList& attempts)
{
    // Stays false if a check in the driver below fails and returns early.
    bool stays = false;
    // withModal() is entered a second time, from inside the catalogue's own driver. The call that
    // opens the dialog is here a tap on Add, which has no result, so it returns a fixed 0.
    withModal(
        [&] {
            tap(child<QPushButton>(catalogue, "addButton"));
            return 0;
        },
        [&](QDialog* names) {
            // Makes sure that the driver was handed the new dialog and not the catalogue beneath
            // it.
            QVERIFY(names != catalogue);
            QCOMPARE(names->windowTitle(), QStringLiteral("Note details"));
            auto* edit = child<QLineEdit>(names, "itemNameEdit");
            // A dialog owned by another counts as active with its owner; wait for its own turn.
            QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == names; }));
            // Has to follow the wait, because a field has the focus only while its window is the
            // active one.
            QVERIFY(edit->hasFocus());
            QCOMPARE(child<QPushButton>(names, "cancelButton")->text(), QStringLiteral("Cancel"));
            for (const QString& attempt : attempts) {
                // An accepted or cancelled attempt closes the dialog, so it can only be the last.
                // In "ok:", "ok:a,b", "ok:a b" the first two must be refused for the third to be
                // typed at all.
                QVERIFY2(names->isVisible(),
                         qPrintable(QStringLiteral("closed before ") + attempt));
                // Text that was refused may still be in the field; without this the next attempt
                // would be added to it.
                edit->clear();
                // "ok:" types nothing and so tries the empty name. The text is typed for
                // "cancel:Films" too, which shows that a typed name is dropped.
                QTest::keyClicks(edit, attempt.section(QLatin1Char(':'), 1));
                perform(names, attempt.section(QLatin1Char(':'), 0, 0));
            }
            // Read after the last attempt and before the clean-up below, which closes the dialog
            // in either case.
            stays = names->isVisible();
            if (stays)
                perform(names, "cancel");
        });
    // True means that the last name was refused with the dialog left open; false means that it
    // closed by itself.
    return stays;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name, which then runs once per row. Row values are reached with QFETCH by
// column name, so a column's name and type must match in both places.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each table row. Rows that expect defaults depend on
    // it, since a value stored by an earlier row would otherwise show through.
    void init() { store().clear(); }

    // ---- options sheet ----------------------------------------------------------------------

    void optionsSheetShowsStoredValues_data()
    {
        // An empty key means that nothing is stored; the value is then ignored.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        // Object name of the box expected to be ticked, empty for none. The lines box is not named
        // when it is ticked merely by default.
        QTest::addColumn<QString>("checkedBox");
        // Whether the loaded option reads as on. It is a column of its own because the option and
        // its box can disagree, as the rows with 5, 2 and -1 show.
        QTest::addColumn<bool>("set");

        QTest::newRow("nothing stored") << QString() << 0 << QString() << false;
        QTest::newRow("WarningOnDelete 1")
            << "WarningOnDelete" << 1 << "warningOnDeleteCheck" << true;
        QTest::newRow("AutoOpenLastDocument 1")
            << "AutoOpenLastDocument" << 1 << "autoOpenLastDocumentCheck" << true;
        QTest::newRow("ShowLinesInTree 1")
            << "ShowLinesInTree" << 1 << "showLinesInTreeCheck" << true;
        // A stored 0 turns the lines off, which nothing stored does not. The row keeps the default
        // from overriding a real choice.
        QTest::newRow("ShowLinesInTree 0") << "ShowLinesInTree" << 0 << QString() << false;
        QTest::newRow("AutoExpandOverview 1")
            << "AutoExpandOverview" << 1 << "autoExpandOverviewCheck" << true;
        QTest::newRow("NumberAttributesOnExport 1")
            << "NumberAttributesOnExport" << 1 << "numberHeadingsCheck" << true;
        QTest::newRow("WarningOnDelete 0") << "WarningOnDelete" << 0 << QString() << false;
        // Here the option reads as on, being non-zero, while its box is not ticked, since just the
        // value 1 ticks it. The rows for 2 and -1 pin the same rule on both sides.
        QTest::newRow("WarningOnDelete 5") << "WarningOnDelete" << 5 << QString() << true;
        QTest::newRow("WarningOnDelete 2") << "WarningOnDelete" << 2 << QString() << true;
        QTest::newRow("WarningOnDelete -1") << "WarningOnDelete" << -1 << QString() << true;
    }

    // Stores one value at most, checks the five options as Preferences loads them, then opens the
    // sheet on that same object and checks the five boxes. The two halves are compared with
    // different columns, set for the options and checkedBox for the boxes.
    void optionsSheetShowsStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, checkedBox);
        QFETCH(bool, set);

        if (!key.isEmpty())
            store().setValue(QStringLiteral("Options/") + key, value);
        Preferences options;
        // Loading must report success even from an empty store, as the first row has it.
        QVERIFY(options.load());
        // Copied before the sheet opens, so these are the values as loaded, whatever the sheet
        // does to the object afterwards.
        const QMap<QString, bool> accessors = {
            {"WarningOnDelete", options.warningOnDelete()},
            {"AutoOpenLastDocument", options.autoOpenLastDocument()},
            {"NumberAttributesOnExport", options.numberAttributesOnExport()},
            {"ShowLinesInTree", options.showLinesInTree()},
            {"AutoExpandOverview", options.autoExpandOverview()},
        };
        // Lines are on until a choice is stored, as the outline draws them.
        const bool linesByDefault = key != QLatin1String("ShowLinesInTree");
        // For "WarningOnDelete 5" this expects WarningOnDelete and the default ShowLinesInTree to
        // be on and the other three off. For "ShowLinesInTree 0" both halves of the condition are
        // false throughout, so all five are expected off.
        for (auto it = accessors.begin(); it != accessors.end(); ++it)
            QCOMPARE(it.value(),
                     (set && it.key() == key) || (linesByDefault && it.key() == "ShowLinesInTree"));

        // Filled by the driver and compared once the sheet has closed.
        QMap<QString, bool> shown;
        withModal(
            [&] {
                runOptionsSheet(options, nullptr);
                return 0;
            },
            [&](QDialog* sheet) {
                QCOMPARE(sheet->windowTitle(), QStringLiteral("Options"));
                auto* tabs = sheet->findChild<QTabWidget*>();
                QVERIFY(tabs);
                QCOMPARE(tabs->count(), 3);
                QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
                QCOMPARE(tabs->tabText(1), QStringLiteral("Export"));
                QCOMPARE(tabs->tabText(2), QStringLiteral("Backups"));
                QCOMPARE(tabs->currentIndex(), 0);
                for (const char* name : {"warningOnDeleteCheck", "autoOpenLastDocumentCheck",
                                         "showLinesInTreeCheck", "autoExpandOverviewCheck"})
                    shown[name] = child<QCheckBox>(sheet, name)->isChecked();
                // The heading box sits on the second page, so its tab is opened before the box is
                // read.
                tapTab(sheet, "Export");
                QCOMPARE(tabs->currentIndex(), 1);
                shown["numberHeadingsCheck"] =
                    child<QCheckBox>(sheet, "numberHeadingsCheck")->isChecked();
                perform(sheet, "ok");
            });
        // Five entries prove that the driver got through both pages. Had one of its checks failed,
        // it would have returned early with fewer.
        QCOMPARE(shown.size(), 5);
        // For "WarningOnDelete 1" two boxes are expected ticked, warningOnDeleteCheck by its value
        // and showLinesInTreeCheck by default. For "WarningOnDelete 5" it is the lines box alone.
        for (auto it = shown.begin(); it != shown.end(); ++it)
            QCOMPARE(it.value(), it.key() == checkedBox ||
                                     (linesByDefault && it.key() == "showLinesInTreeCheck"));
    }

    // Checks the wording of the General boxes and, in the same loop, that they stand one below the
    // other in the order of the list.
    void generalPageTexts()
    {
        const QList<std::pair<QString, QString>> expected = {
            {"warningOnDeleteCheck", "Warning on note deletion"},
            {"autoOpenLastDocumentCheck", "Automatically open last document on start-up"},
            {"showLinesInTreeCheck", "Show lines in tree"},
            {"autoExpandOverviewCheck", "Automatically expand overview on start-up"},
        };
        // editOptions() returns nothing while the opener has to return a value; the comma gives it
        // 0.
        withModal([] { return editOptions(), 0; },
                  [&](QDialog* sheet) {
                      // Below any position inside the sheet, so the first box passes even at the
                      // very top.
                      int previousTop = -1;
                      for (const auto& [name, text] : expected) {
                          auto* box = child<QCheckBox>(sheet, name);
                          QVERIFY(box);
                          QCOMPARE(box->text(), text);
                          // Converted to the sheet's coordinates, since y() alone is relative to
                          // the parent widget, and boxes with different parents could not be
                          // compared by it.
                          const int top = box->mapTo(sheet, QPoint(0, 0)).y();
                          QVERIFY2(top > previousTop, qPrintable(name));
                          previousTop = top;
                      }
                      tapTab(sheet, "Export");
                      QCOMPARE(child<QCheckBox>(sheet, "numberHeadingsCheck")->text(),
                               QStringLiteral("Number headings on export"));
                      QCOMPARE(child<QPushButton>(sheet, "cancelButton")->text(),
                               QStringLiteral("Cancel"));
                      perform(sheet, "ok");
                  });
    }

    // Values in the order WarningOnDelete, AutoOpenLastDocument, NumberAttributesOnExport,
    // ShowLinesInTree, AutoExpandOverview; the stored values are those after the sheet ends and
    // the options are saved.
    void optionsSheetStores_data()
    {
        // kAbsent marks an option that is not stored beforehand.
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("after");

        const int x = kAbsent;
        // Nothing stored: the outline draws lines, so the sheet shows them on and keeps them.
        QTest::newRow("no change writes all five")
            << QList<int>{x, x, x, x, x} << QStringList{"ok"} << QList<int>{0, 0, 0, 1, 0};
        // Each click flips a box, so the four General values come out as their opposites: 0, 1, 0,
        // 1 become 1, 0, 1, 0. The third value belongs to the Export page and stays 0.
        QTest::newRow("each General box to its value")
            << QList<int>{0, 1, 0, 0, 1}
            << QStringList{"click:warningOnDeleteCheck", "click:autoOpenLastDocumentCheck",
                           "click:showLinesInTreeCheck", "click:autoExpandOverviewCheck", "ok"}
            << QList<int>{1, 0, 0, 1, 0};
        // The 5 leaves the box unticked, and OK stores what the box shows, so the value changes to
        // 0 without a click.
        QTest::newRow("stored 5 left alone becomes 0")
            << QList<int>{5, 0, 0, 0, 0} << QStringList{"ok"} << QList<int>{0, 0, 0, 0, 0};
        // The change is made on a page that is no longer showing when OK is tapped, and it must
        // still be stored.
        QTest::newRow("Export changed, OK on General")
            << QList<int>{0, 0, 0, 0, 0}
            << QStringList{"tab:Export", "click:numberHeadingsCheck", "tab:General", "ok"}
            << QList<int>{0, 0, 1, 0, 0};
        // The stored 1 opens the box ticked, so a single click turns it off.
        QTest::newRow("Export changed, OK on Export")
            << QList<int>{0, 0, 1, 0, 0}
            << QStringList{"tab:Export", "click:numberHeadingsCheck", "ok"}
            << QList<int>{0, 0, 0, 0, 0};
        // The counterpart of the Export row above: this time it is the first page that has been
        // left when the sheet ends.
        QTest::newRow("General changed, OK on Export")
            << QList<int>{0, 0, 0, 0, 0}
            << QStringList{"click:showLinesInTreeCheck", "tab:Export", "ok"}
            << QList<int>{0, 0, 0, 1, 0};
        // A page that was not opened must not be written back: the 5 survives OK here, whereas on
        // the General page, which shows at once, a 5 turns into 0.
        QTest::newRow("Export never shown keeps its value")
            << QList<int>{0, 0, 5, 0, 0} << QStringList{"click:warningOnDeleteCheck", "ok"}
            << QList<int>{1, 0, 5, 0, 0};
        // The same stored 5 as in the row before, but looking at the page is enough for OK to
        // replace it with the unticked box's 0.
        QTest::newRow("Export shown and left alone")
            << QList<int>{0, 0, 5, 0, 0} << QStringList{"tab:Export", "tab:General", "ok"}
            << QList<int>{0, 0, 0, 0, 0};
        // Cancel is the same as Esc: both leave every option as it was, those of a page already
        // left as well as those of the page still showing.
        for (const char* end : {"cancel", "esc"}) {
            // Makes one row for each way of ending. The 5 has to come back as 5: a sheet that
            // copied its boxes into the options before being cancelled would leave 0.
            QTest::addRow("%s drops changes, also on a page already left", end)
                << QList<int>{5, 0, 0, 0, 0}
                << QStringList{"tab:Export", "click:numberHeadingsCheck", "tab:General",
                               "click:autoOpenLastDocumentCheck", QString::fromLatin1(end)}
                << QList<int>{5, 0, 0, 0, 0};
        }
        // The second option goes from absent to 0 although the sheet was dismissed, because
        // editOptions() saves the loaded options regardless. The click on the overview box is what
        // must be lost.
        QTest::newRow("closing the window drops changes")
            << QList<int>{0, x, 1, 0, 0}
            << QStringList{"click:autoExpandOverviewCheck", "tab:Export", "close"}
            << QList<int>{0, 0, 1, 0, 0};
    }

    // Compares the store itself, after editOptions() has saved, and not the options object.
    void optionsSheetStores()
    {
        QFETCH(QList<int>, before);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, after);

        storeOptions(before);
        // The fetched list is called steps as well, so the function of that name needs the leading
        // ::.
        withModal([] { return editOptions(), 0; }, ::steps(steps));
        QCOMPARE(storedOptions(), after);
    }

    // The Backups page: on with three beside the document and a recovery copy every minute until
    // the user chooses; what the page shows is what OK stores, and Cancel stores nothing. The
    // recovery interval does not depend on keeping backups.
    void backupOptions_data()
    {
        // KeepBackups, NumberOfBackups, BackupFolder, RecoveryMinutes
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<bool>("ok");
        // What the store holds afterwards. The driver makes the same edits for each row, so the
        // rows ended with OK share one expected result.
        QTest::addColumn<QVariantList>("after");
        // An invalid QVariant, standing for a key that is not stored.
        const QVariant none;
        // The expected values are the driver's edits, not the defaults: copies switched off, nine
        // copies, its own folder and a recovery interval of 0.
        QTest::newRow("defaults shown") << QVariantList{none, none, none, none} << true
                                        << QVariantList{0, 9, QStringLiteral("/tmp/backups"), 0};
        // 42 copies and 99 minutes lie beyond the limits of the two fields, which must then show 9
        // and 60. A value out of range is drawn to the nearest limit and not replaced by the
        // default.
        QTest::newRow("out of range shown in range")
            << QVariantList{1, 42, QStringLiteral("/b"), 99} << true
            << QVariantList{0, 9, QStringLiteral("/tmp/backups"), 0};
        // The driver edits the four fields here as well, so the stored values can only survive if
        // Cancel drops the edits.
        QTest::newRow("cancel") << QVariantList{1, 5, QStringLiteral("/b"), 7} << false
                                << QVariantList{1, 5, QStringLiteral("/b"), 7};
    }
    // Sets up the four keys, checks what the page shows, changes each field, then ends with OK or
    // Cancel as the row says. Only the expected opening values depend on the row.
    void backupOptions()
    {
        QFETCH(QVariantList, before);
        QFETCH(bool, ok);
        QFETCH(QVariantList, after);
        const char* const keys[] = {"KeepBackups", "NumberOfBackups", "BackupFolder",
                                    "RecoveryMinutes"};
        for (int i = 0; i < 4; ++i) {
            if (before[i].isValid())
                store().setValue(optionKey(keys[i]), before[i]);
            else
                store().remove(optionKey(keys[i]));
        }
        // One key answers for the four, because a row either stores them all or stores none.
        const bool defaults = !before[0].isValid();
        withModal([] { return editOptions(), 0; },
                  [&](QDialog* sheet) {
                      tapTab(sheet, "Backups");
                      auto* keep = child<QCheckBox>(sheet, "keepBackupsCheck");
                      auto* count = child<QSpinBox>(sheet, "numberOfBackupsSpin");
                      auto* folder = child<QLineEdit>(sheet, "backupFolderEdit");
                      auto* recovery = child<QSpinBox>(sheet, "recoveryMinutesSpin");
                      QVERIFY(keep && count && folder && recovery);
                      QCOMPARE(keep->text(), QStringLiteral("Keep backup copies"));
                      // True for each row: the key is either missing, and copies are on by
                      // default, or stored as 1.
                      QVERIFY(keep->isChecked());
                      // A missing value shows 3. Otherwise it is held between 1 and 9: 42 shows as
                      // 9, and 5 stays 5.
                      QCOMPARE(count->value(), defaults ? 3 : qBound(1, before[1].toInt(), 9));
                      QCOMPARE(count->minimum(), 1);
                      QCOMPARE(count->maximum(), 9);
                      if (defaults)
                          QVERIFY(folder->text().isEmpty());
                      // The same for the minutes, with 1 as the default and 0 to 60 as the range:
                      // 99 shows as 60, and 7 stays 7.
                      QCOMPARE(recovery->value(), defaults ? 1 : qBound(0, before[3].toInt(), 60));
                      QCOMPARE(recovery->maximum(), 60);
                      recovery->setValue(0);
                      // At 0 the field shows words in place of a bare number, since 0 switches the
                      // recovery copy off.
                      QCOMPARE(recovery->text(), QStringLiteral("never (0)"));
                      count->setValue(9);
                      folder->setText(QStringLiteral("/tmp/backups"));
                      // The box was ticked, so this unticks it. It comes after the two edits
                      // above, because it disables the count and the folder.
                      tap(keep);
                      QVERIFY(!count->isEnabled() && !folder->isEnabled());
                      QVERIFY(recovery->isEnabled());
                      // The disabled fields still count: after OK the store must hold the 9 and
                      // the folder entered before they were switched off.
                      perform(sheet, ok ? "ok" : "cancel");
                  });
        // Compared as text, so that a number and the same number read back as a string are equal.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(store().value(optionKey(keys[i])).toString(), after[i].toString());
    }

    // "When a document with changes is closed:" shows the stored choice (nothing stored: the
    // quiet save of users from before; any other non-zero value asks, as the document reads it)
    // and OK stores the one picked; Cancel stores nothing.
    void saveChangesChoice_data()
    {
        // An invalid QVariant leaves the key out of the store.
        QTest::addColumn<QVariant>("before");
        // Index in the combo box: 0 for saving quietly, 1 for asking.
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("nothing stored, Ask picked") << QVariant() << 0 << 1 << true << QVariant(1);
        QTest::newRow("quiet kept") << QVariant(0) << 0 << 0 << true << QVariant(0);
        QTest::newRow("ask, quiet picked") << QVariant(1) << 1 << 0 << true << QVariant(0);
        // The 5 counts as asking, and OK then normalises it to 1 even though the choice was not
        // changed.
        QTest::newRow("stored 5 shows Ask") << QVariant(5) << 1 << 1 << true << QVariant(1);
        // The driver picks 0 before cancelling, so the 1 afterwards shows that the pick was
        // dropped.
        QTest::newRow("cancel") << QVariant(1) << 1 << 0 << false << QVariant(1);
    }
    // Follows the choice from the store to the combo box and back, then loads it once more to see
    // that the program reads the value as the sheet meant it.
    void saveChangesChoice()
    {
        QFETCH(QVariant, before);
        QFETCH(int, shown);
        QFETCH(int, picked);
        QFETCH(bool, ok);
        QFETCH(QVariant, after);
        if (before.isValid())
            store().setValue(optionKey("AskToSaveChanges"), before);
        withModal(
            [] { return editOptions(), 0; },
            [&](QDialog* sheet) {
                auto* combo = child<QComboBox>(sheet, "saveChangesCombo");
                QVERIFY(combo);
                QCOMPARE(combo->count(), 2);
                QCOMPARE(combo->itemText(0), QStringLiteral("Save it without asking"));
                QCOMPARE(combo->itemText(1), QStringLiteral("Ask first"));
                // Takes the first label found under the General page, so a label placed ahead of
                // this one would be picked up in its stead.
                auto* label =
                    qobject_cast<QLabel*>(sheet->findChild<QWidget*>(QStringLiteral("generalPage"))
                                              ->findChildren<QLabel*>()
                                              .value(0));
                QVERIFY(label);
                QCOMPARE(label->text(), QStringLiteral("When a document with changes is closed:"));
                // The label has to be tied to this very combo box, not merely stand next to it.
                QCOMPARE(label->buddy(), combo);
                QCOMPARE(combo->currentIndex(), shown);
                combo->setCurrentIndex(picked);
                perform(sheet, ok ? "ok" : "cancel");
            });
        QCOMPARE(store().value(optionKey("AskToSaveChanges")).toInt(), after.toInt());
        // A fresh object, so askToSaveChanges() is checked against the stored value and not
        // against the object that the sheet worked on.
        Preferences options;
        options.load();
        QCOMPARE(options.askToSaveChanges(), after.toInt() != 0);
    }

    // ---- New Document ---------------------------------------------------------------------

    void newDocumentOpens_data()
    {
        // Kept apart from the list of names because the two can disagree: the last row reports
        // templates found and gives no names.
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QStringList>("entries");
        // The row highlighted at opening, -1 for none.
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QString>("checked"); // the radio button checked, if any
        QTest::addColumn<bool>("fromTemplateEnabled");
        // Answer to OK straight away.
        QTest::addColumn<bool>("fromTemplate");
        QTest::addColumn<QString>("name");

        // The list shows a note in place of names. The note is not highlighted, so OK answers with
        // an empty name and not with the note's text.
        QTest::newRow("none found") << false << QStringList() << QStringList{"** None found **"}
                                    << -1 << "emptyDocumentButton" << false << false << QString();
        // The names are deliberately out of alphabetical order: the list keeps the order given and
        // highlights its first entry.
        QTest::newRow("several, in the order added")
            << true << QStringList{"Shopping.nte", "Diary.nte", "anniversaries.nte"}
            << QStringList{"Shopping.nte", "Diary.nte", "anniversaries.nte"} << 0
            << "fromTemplateButton" << true << true << "Shopping.nte";
        // With templates reported but none named, neither button is checked, From Template stays
        // available, and OK answers "not from a template" with an empty name.
        QTest::newRow("found, but no names given") << true << QStringList() << QStringList() << -1
                                                   << QString() << true << false << QString();
    }

    // Checks the state the dialog opens in and then taps OK at once, so the answer shows what that
    // state amounts to.
    void newDocumentOpens()
    {
        QFETCH(bool, found);
        QFETCH(QStringList, templates);
        QFETCH(QStringList, entries);
        QFETCH(int, selectedRow);
        QFETCH(QString, checked);
        QFETCH(bool, fromTemplateEnabled);
        QFETCH(bool, fromTemplate);
        QFETCH(QString, name);

        NewDocumentRequest request;
        request.templatesFound = found;
        request.templates = templates;
        // Starts as the opposite of the expected answer, and the name below starts as "stale", so
        // the test passes only if OK writes both fields.
        request.fromTemplate = !fromTemplate;
        request.templateName = QStringLiteral("stale");
        const bool answered = withModal(
            [&] { return runNewDocumentDialog(request, nullptr); },
            [&](QDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("New Jotterwick Document"));
                auto* list = child<QListWidget>(dialog, "templateList");
                auto* fromTemplateButton = child<QRadioButton>(dialog, "fromTemplateButton");
                auto* emptyButton = child<QRadioButton>(dialog, "emptyDocumentButton");
                QStringList shown;
                for (int row = 0; row < list->count(); ++row)
                    shown << list->item(row)->text();
                QCOMPARE(shown, entries);
                const QList<QListWidgetItem*> selected = list->selectedItems();
                // With no highlighted row there is no first element to ask for, so the empty case
                // is turned into -1 beforehand.
                QCOMPARE(selected.isEmpty() ? -1 : list->row(selected.first()), selectedRow);
                QCOMPARE(fromTemplateButton->isChecked(), checked == "fromTemplateButton");
                QCOMPARE(emptyButton->isChecked(), checked == "emptyDocumentButton");
                QCOMPARE(fromTemplateButton->isEnabled(), fromTemplateEnabled);
                QVERIFY(emptyButton->isEnabled());
                // The list is enabled at opening even where Empty Document is preselected.
                // newDocumentEmptyDisablesTheList() covers what happens once the user chooses that
                // button.
                QVERIFY(list->isEnabled());
                QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(),
                         QStringLiteral("Cancel"));
                perform(dialog, "ok");
            });
        QVERIFY(answered);
        QCOMPARE(request.fromTemplate, fromTemplate);
        QCOMPARE(request.templateName, name);
    }

    void newDocumentAnswers_data()
    {
        QTest::addColumn<QStringList>("templates"); // none: no templates found
        QTest::addColumn<QStringList>("steps");
        // What runNewDocumentDialog() returns: true for OK and for a double-click that chose an
        // entry, false when the dialog was dismissed.
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("fromTemplate");
        QTest::addColumn<QString>("name");

        // Out of alphabetical order, so that a sorted list would answer with the wrong names.
        const QStringList three{"b.nte", "a.nte", "c.nte"};
        QTest::newRow("another entry")
            << three << QStringList{"row:2", "ok"} << true << true << "c.nte";
        // There is no "ok" step: the double-click itself must close the dialog, or withModal()
        // would have no answer to return.
        QTest::newRow("double-click ends with that entry")
            << three << QStringList{"dbl:1"} << true << true << "a.nte";
        QTest::newRow("Enter takes the selection")
            << three << QStringList{"row:1", "ok"} << true << true << "a.nte";
        // The highlighted entry's name comes back even for an empty document, so a caller has to
        // look at fromTemplate before it uses templateName.
        QTest::newRow("empty document")
            << three << QStringList{"click:emptyDocumentButton", "ok"} << true << false << "b.nte";
        // Had the double-click closed the dialog, steps() would fail at "ok". The answer "b.nte"
        // also shows that the highlight did not move to row 2.
        QTest::newRow("double-click while empty does nothing")
            << three << QStringList{"click:emptyDocumentButton", "dbl:2", "ok"} << true << false
            << "b.nte";
        // Switching to Empty Document and back must not reset the highlight to the first row; the
        // answer is still row 2, "c.nte".
        QTest::newRow("back to From Template keeps the selection")
            << three
            << QStringList{"row:2", "click:emptyDocumentButton", "click:fromTemplateButton", "ok"}
            << true << true << "c.nte";
        // A Ctrl+click removes the highlight from row 0. OK is still accepted, so a caller can be
        // given fromTemplate together with an empty name.
        QTest::newRow("nothing selected gives an empty name")
            << three << QStringList{"ctrlrow:0", "ok"} << true << true << QString();
        // The tapped entry is the selection, so its text comes back; the caller ignores it for
        // an empty document.
        QTest::newRow("none found: double-click does nothing")
            << QStringList() << QStringList{"dbl:0", "ok"} << true << false << "** None found **";
        // From Template is disabled here, so the click on it changes nothing, and the double-click
        // that follows must leave the dialog open for "ok".
        QTest::newRow("none found: From Template cannot be chosen")
            << QStringList() << QStringList{"click:fromTemplateButton", "dbl:0", "ok"} << true
            << false << "** None found **";
        // Cancel, Esc and closing the window all answer that nothing was chosen.
        QTest::newRow("Cancel") << three << QStringList{"row:1", "cancel"} << false << false
                                << "unchanged";
        QTest::newRow("Esc") << three << QStringList{"row:1", "esc"} << false << false
                             << "unchanged";
        // Closed without touching anything, while the Cancel and Esc rows first move the
        // highlight, which must not reach the request either.
        QTest::newRow("close") << three << QStringList{"close"} << false << false << "unchanged";
    }

    // Runs the row's steps and compares the returned value and both request fields, for dismissed
    // dialogs as well as accepted ones.
    void newDocumentAnswers()
    {
        QFETCH(QStringList, templates);
        QFETCH(QStringList, steps);
        QFETCH(bool, answered);
        QFETCH(bool, fromTemplate);
        QFETCH(QString, name);

        NewDocumentRequest request;
        request.templates = templates;
        // An empty list in the table stands for "none found"; the combination of found but unnamed
        // belongs to newDocumentOpens().
        request.templatesFound = !templates.isEmpty();
        // A marker that no template bears: a dismissed dialog must leave it in place.
        request.templateName = QStringLiteral("unchanged");
        QCOMPARE(withModal([&] { return runNewDocumentDialog(request, nullptr); }, ::steps(steps)),
                 answered);
        QCOMPARE(request.fromTemplate, fromTemplate);
        QCOMPARE(request.templateName, name);
    }

    // Uses the dialog class directly, so that its state can be asked for after exec(). The
    // highlight goes to row 1, Empty Document disables the list, a tap on row 0 is ignored, and
    // From Template brings row 1 back.
    void newDocumentEmptyDisablesTheList()
    {
        NewDocumentDialog dialog;
        dialog.setTemplates({QStringLiteral("one.nte"), QStringLiteral("two.nte")}, true);
        const int result = withModal([&] { return dialog.exec(); },
                                     [](QDialog* shown) {
                                         auto* list = child<QListWidget>(shown, "templateList");
                                         perform(shown, "row:1");
                                         perform(shown, "click:emptyDocumentButton");
                                         QVERIFY(!list->isEnabled());
                                         // The tap lands on a disabled list and must have no
                                         // effect, which the next line confirms.
                                         perform(shown, "row:0");
                                         QCOMPARE(list->currentRow(), 1);
                                         perform(shown, "click:fromTemplateButton");
                                         QVERIFY(list->isEnabled());
                                         // Checked ahead of the text below, because first() needs
                                         // a list that is not empty.
                                         QCOMPARE(list->selectedItems().size(), 1);
                                         QCOMPARE(list->selectedItems().first()->text(),
                                                  QStringLiteral("two.nte"));
                                         perform(shown, "ok");
                                     });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(dialog.isFromTemplate());
        QCOMPARE(dialog.templateName(), QStringLiteral("two.nte"));
    }

    // ---- Rename Note ------------------------------------------------------------------------

    void renameNote_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QStringList>("steps");
        // The code that exec() returns, Accepted or Rejected.
        QTest::addColumn<int>("result");
        // Compared only in rows that end with OK.
        QTest::addColumn<QString>("name");

        QTest::newRow("OK keeps the preset")
            << "Groceries" << QStringList{"ok"} << int(QDialog::Accepted) << "Groceries";
        // Nothing clears the field first: the preset has to be selected at opening for the typed
        // text to replace it. The step "enter" also covers Return as a way to accept.
        QTest::newRow("typing replaces the preset")
            << "Groceries" << QStringList{"type:Errands", "enter"} << int(QDialog::Accepted)
            << "Errands";
        // The dialog does not refuse an empty name, so whoever uses it has to deal with one.
        QTest::newRow("cleared text gives an empty name")
            << "Groceries" << QStringList{"clear", "ok"} << int(QDialog::Accepted) << QString();
        QTest::newRow("no preset, typed") << QString() << QStringList{"type:New note", "ok"}
                                          << int(QDialog::Accepted) << "New note";
        QTest::newRow("Cancel") << "Groceries" << QStringList{"type:x", "cancel"}
                                << int(QDialog::Rejected) << "Groceries";
        QTest::newRow("Esc") << "Groceries" << QStringList{"esc"} << int(QDialog::Rejected)
                             << "Groceries";
        QTest::newRow("closing the window") << "Groceries" << QStringList{"clear", "close"}
                                            << int(QDialog::Rejected) << "Groceries";
    }

    // Checks the opening state, title, preset and focus, before the row's steps run, because the
    // steps would change it.
    void renameNote()
    {
        QFETCH(QString, preset);
        QFETCH(QStringList, steps);
        QFETCH(int, result);
        QFETCH(QString, name);

        RenameNoteDialog dialog;
        dialog.setName(preset);
        // Built ahead of the driver, which calls it only after its own checks of the untouched
        // dialog.
        const std::function<void(QDialog*)> run = ::steps(steps);
        const int answer =
            withModal([&] { return dialog.exec(); },
                      [&](QDialog* shown) {
                          QCOMPARE(shown->windowTitle(), QStringLiteral("Rename Note"));
                          auto* edit = child<QLineEdit>(shown, "noteNameEdit");
                          QCOMPARE(edit->text(), preset);
                          // The user can type at once, without tapping the field first.
                          QVERIFY(edit->hasFocus());
                          QCOMPARE(child<QPushButton>(shown, "cancelButton")->text(),
                                   QStringLiteral("Cancel"));
                          run(shown);
                      });
        QCOMPARE(answer, result);
        // After a dismissed dialog name() is not asked here. That a cancelled rename leaves the
        // caller's text alone is checked in everyDialogEndsWithOkAndCancel().
        if (result == QDialog::Accepted)
            QCOMPARE(dialog.name(), name);
    }

    // ---- Item catalogue ---------------------------------------------------------------------

    // `stored` is the settings value, written by the program or, `byHand`, as a raw line of the
    // settings file; `userRows` are where the user's items show among the built-in ones.
    void catalogueOpens_data()
    {
        QTest::addColumn<QByteArray>("stored"); // null: nothing stored
        QTest::addColumn<bool>("byHand");
        // The row numbers are those of the finished list, with the user's items already in place.
        QTest::addColumn<UserRows>("userRows");

        // 28 built-in rows and two more make 30, numbered 0 to 29, so these two names are the
        // first and the last row.
        const UserRows zebraApple{{0, "apple"}, {29, "Zebra"}};
        QTest::newRow("nothing stored") << QByteArray() << false << UserRows();
        QTest::newRow("Zebra,apple: lower case sorts first")
            << QByteArray("Zebra,apple") << false << zebraApple;
        // An unquoted value with a comma, as an editor leaves it, reads as a list.
        QTest::newRow("Zebra,apple written by hand")
            << QByteArray("Zebra,apple") << true << zebraApple;
        // The empty piece after the last comma must not become a third, nameless row.
        QTest::newRow("a trailing comma ends the list")
            << QByteArray("Zebra,apple,") << false << zebraApple;
        // A leading comma and a doubled one both leave empty pieces; the rows are the same as for
        // plain "Zebra,apple".
        QTest::newRow("empty entries are skipped")
            << QByteArray(",Zebra,,apple") << true << zebraApple;
        // Equal names, in any case, go after the row already there.
        QTest::newRow("equal names go below") << QByteArray("jobs,books to read") << false
                                              << UserRows{{1, "books to read"}, {20, "jobs"}};
    }

    // Reads the built-in rows first, stores the user's names, works out the merged list and
    // compares the dialog with it row by row. Last it taps OK to see that the first row is what
    // gets inserted.
    void catalogueOpens()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, byHand);
        QFETCH(UserRows, userRows);

        // Read while nothing is stored: 28 ready-made names, each with one of the note pictures.
        const QList<std::pair<QString, int>> builtIn = builtInRows();
        QCOMPARE(builtIn.size(), 28);
        // The bounds 2 and 20 are the picture numbers the built-in rows may use; an empty name
        // fails too.
        for (const auto& [name, image] : builtIn)
            QVERIFY2(image >= 2 && image <= 20 && !name.isEmpty(), qPrintable(name));

        // By hand the value goes into the file unquoted, which the settings read as a list.
        // Otherwise the program's own setter writes it. Both ways have to give the same rows.
        if (byHand)
            writeSettingsFile("[Categories]\nUserAttCategories=" + stored + "\n");
        else if (!stored.isNull())
            Registry::UserCategories.setValue(QString::fromUtf8(stored));

        // Starts from what the dialog itself listed, so a changed built-in name does not need
        // changing here.
        QList<std::pair<QString, int>> expected = builtIn;
        // A QMap is walked in ascending key order, which makes each key the final position. For
        // rows 0 and 29, "apple" goes in at 0 and makes 29 rows, then "Zebra" at 29 goes to the
        // end; the other way round 29 would lie past the end of 28. The -1 marks a user's item.
        for (auto it = userRows.begin(); it != userRows.end(); ++it)
            expected.insert(it.key(), {it.value(), -1});

        CatalogueRequest request;
        request.title = QStringLiteral("Insert Sub-Item");
        const bool answered = withModal(
            [&] { return runItemCatalogueDialog(request, nullptr); },
            [&](QDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Insert Sub-Item"));
                QTreeWidget* list = itemList(dialog);
                QCOMPARE(list->columnCount(), 2);
                QCOMPARE(list->headerItem()->text(0), QStringLiteral("Name"));
                QCOMPARE(list->headerItem()->text(1), QStringLiteral("Type"));
                // A header that cannot be clicked leaves the user no way to re-sort the rows.
                QVERIFY(!list->header()->sectionsClickable());
                QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);

                QCOMPARE(list->topLevelItemCount(), expected.size());
                for (int row = 0; row < expected.size(); ++row) {
                    const QTreeWidgetItem* item = list->topLevelItem(row);
                    const auto& [name, image] = expected.at(row);
                    const bool user = image < 0;
                    QCOMPARE(item->text(0), name);
                    QCOMPARE(item->text(1),
                             user ? QStringLiteral("User-defined") : QStringLiteral("Pre-defined"));
                    // User items have no picture of their own and show number 2.
                    QVERIFY2(samePicture(item->icon(0), user ? 2 : image), qPrintable(name));
                }
                QCOMPARE(selectedRow(list), 0);
                QVERIFY(list->hasFocus());
                // Delete is offered for the user's own items only, so at opening it depends on
                // whether row 0 is one of them.
                QCOMPARE(child<QPushButton>(dialog, "deleteButton")->isEnabled(),
                         userRows.contains(0));
                for (const char* name :
                     {"insertButton", "blankButton", "addButton", "okButton", "cancelButton"})
                    QVERIFY2(child<QPushButton>(dialog, name)->isEnabled(), name);
                perform(dialog, "ok");
            });
        QVERIFY(answered);
        QCOMPARE(request.chosenName, expected.first().first);
        // With "apple" on top the answer carries picture 2; otherwise it is the picture of the
        // first built-in row.
        QCOMPARE(request.chosenImage, userRows.contains(0) ? 2 : expected.first().second);
    }

    // Each attempt is typed into the name dialog and ended with OK, Cancel or Esc. `addedRow` is
    // where the new item shows, -1 when nothing was added. The catalogue is then cancelled: what
    // Add stored stays.
    void catalogueAdd_data()
    {
        // A null text means that nothing is stored beforehand.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("attempts");
        // The warnings expected, in the order they appear; one list covers all attempts of the
        // row.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("nameDialogStays");
        QTest::addColumn<int>("addedRow");
        // Null means that the key must not exist at all afterwards, which is stricter than an
        // empty value.
        QTest::addColumn<QString>("storedAfter");

        const QString none;
        QTest::newRow("first item") << none << QStringList{"ok:Groceries weekly"} << QStringList()
                                    << false << 14 << "Groceries weekly";
        // The stored text keeps the order in which names were added, while the list is sorted:
        // "mango" is last in the value but shows in row 20.
        QTest::newRow("appended to the stored names")
            << "Zebra,apple" << QStringList{"ok:mango"} << QStringList() << false << 20
            << "Zebra,apple,mango";
        // A stored name that merely begins with the new one is no duplicate. The shorter "Book"
        // sorts above "Books" and takes row 0.
        QTest::newRow("Book beside Books")
            << "Books" << QStringList{"ok:Book"} << QStringList() << false << 0 << "Books,Book";
        // Unlike an empty or forbidden name, a duplicate closes the name dialog after its warning.
        QTest::newRow("Books again is refused")
            << "Books" << QStringList{"ok:Books"}
            << QStringList{"Category 'Books' already defined!"} << false << -1 << "Books";
        // Duplicates are found with case taken into account, but sorting ignores it, so "books" is
        // accepted and goes right below "Books".
        QTest::newRow("books differs in case")
            << "Books" << QStringList{"ok:books"} << QStringList() << false << 1 << "Books,books";
        // The duplicate check looks at the user's names, not at the built-in ones; the new row
        // goes below the built-in "Health".
        QTest::newRow("a built-in name is listed twice")
            << none << QStringList{"ok:Health"} << QStringList() << false << 15 << "Health";
        // Blanks count as a name and are stored untrimmed; they sort to the very top.
        QTest::newRow("only spaces")
            << none << QStringList{"ok:   "} << QStringList() << false << 0 << "   ";
        // The name dialog stays open after the warning, so that the user can correct the name;
        // nothing is written to the store.
        QTest::newRow("empty name")
            << none << QStringList{"ok:"} << QStringList{kNoName} << true << -1 << QString();
        // The comma separates names in the stored value, so a name that held one would come back
        // as two.
        QTest::newRow("comma") << "Books" << QStringList{"ok:Books,Films"}
                               << QStringList{kForbidden} << true << -1 << "Books";
        QTest::newRow("dollar") << none << QStringList{"ok:$ savings"} << QStringList{kForbidden}
                                << true << -1 << QString();
        // Two refusals in a row, each with its own warning, must not spoil the third attempt. Only
        // "a b" is stored.
        QTest::newRow("refused, then corrected")
            << none << QStringList{"ok:", "ok:a,b", "ok:a b"} << QStringList{kNoName, kForbidden}
            << false << 0 << "a b";
        QTest::newRow("name dialog cancelled")
            << "Books" << QStringList{"cancel:Films"} << QStringList() << false << -1 << "Books";
        QTest::newRow("name dialog closed with Esc")
            << none << QStringList{"esc:Films"} << QStringList() << false << -1 << QString();
    }

    // Adds through the name dialog, compares warnings, rows, highlight and button, then cancels
    // the catalogue and compares the store.
    void catalogueAdd()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, attempts);
        QFETCH(QStringList, messages);
        QFETCH(bool, nameDialogStays);
        QFETCH(int, addedRow);
        QFETCH(QString, storedAfter);

        if (!stored.isNull())
            Registry::UserCategories.setValue(stored);
        // It is not passed to the dialog; making it is enough for the messages to be recorded in
        // it. It has to exist before the dialog opens and outlive it.
        ScriptedPrompter prompter;
        CatalogueRequest request;
        request.title = QStringLiteral("Insert Note");
        const bool answered = withModal(
            [&] { return runItemCatalogueDialog(request, nullptr); },
            [&](QDialog* dialog) {
                QTreeWidget* list = itemList(dialog);
                const QStringList before = rowNames(list);
                // Remembered because a refused or cancelled name must leave the highlight where it
                // was.
                const int selectedBefore = selectedRow(list);
                QCOMPARE(addName(dialog, attempts), nameDialogStays);
                QCOMPARE(prompter.messages, messages);
                for (const MessageStyle& style : prompter.messageStyles)
                    QCOMPARE(style, (MessageStyle{MessageButtons::Ok, MessageIcon::Warning}));
                QVERIFY(dialog->isVisible());

                QStringList after = before;
                if (addedRow >= 0) {
                    // The last attempt is the accepted one in each row that adds something; the
                    // earlier ones were refused.
                    const QString name = attempts.last().section(QLatin1Char(':'), 1);
                    after.insert(addedRow, name);
                    QCOMPARE(rowNames(list), after);
                    const QTreeWidgetItem* item = list->topLevelItem(addedRow);
                    QCOMPARE(item->text(1), QStringLiteral("User-defined"));
                    QVERIFY(samePicture(item->icon(0), 2));
                    // The new item is highlighted at once, which is also why Delete has to be
                    // enabled below.
                    QCOMPARE(selectedRow(list), addedRow);
                    QVERIFY(child<QPushButton>(dialog, "deleteButton")->isEnabled());
                    // The list must have scrolled to the new row; row 20, for instance, need not
                    // be in view otherwise.
                    QVERIFY(list->viewport()->rect().contains(
                        list->visualItemRect(list->topLevelItem(addedRow))));
                } else {
                    QCOMPARE(rowNames(list), after);
                    QCOMPARE(selectedRow(list), selectedBefore);
                }
                perform(dialog, "cancel");
            });
        // The catalogue was cancelled and so answers nothing, and yet the store is expected to
        // hold the new name: Add writes at once, not when the catalogue ends.
        QVERIFY(!answered);
        QCOMPARE(Registry::UserCategories.value(), storedAfter);
        // value() is empty for a missing key as well as for an empty text; this check separates
        // the two.
        QCOMPARE(store().contains(kCategoriesKey), !storedAfter.isNull());
    }

    // Every name shows whole, beside its type: the longest built-in one, a long name of the user's,
    // and a longer one added while the catalogue is open.
    void catalogueShowsWholeNames()
    {
        Registry::UserCategories.setValue(QStringLiteral("Birthdays of the whole family"));
        CatalogueRequest request;
        withModal([&] { return runItemCatalogueDialog(request, nullptr); },
                  [&](QDialog* dialog) {
                      QTreeWidget* list = itemList(dialog);
                      // Run twice, once on the list as opened and once after a longer name was
                      // added, since the columns have to widen then.
                      const auto verifyWhole = [list] {
                          const QFontMetrics metrics(list->font());
                          const int gaps = 12; // around the icon and the text
                          // Both columns together must fit the visible width, or names could be
                          // whole and still need scrolling sideways.
                          QVERIFY(list->columnWidth(0) + list->columnWidth(1) <=
                                  list->viewport()->width());
                          for (int row = 0; row < list->topLevelItemCount(); ++row) {
                              const QTreeWidgetItem* item = list->topLevelItem(row);
                              QVERIFY2(list->columnWidth(0) >=
                                           list->iconSize().width() + gaps +
                                               metrics.horizontalAdvance(item->text(0)),
                                       qPrintable(item->text(0)));
                              // The type column has no icon, so it needs the text plus 6 pixels,
                              // half the allowance of the name column.
                              QVERIFY(list->columnWidth(1) >=
                                      metrics.horizontalAdvance(item->text(1)) + gaps / 2);
                          }
                      };
                      verifyWhole();
                      // False from addName() means that the dialog closed by itself, so the long
                      // name was not refused.
                      QVERIFY(
                          !addName(dialog, {"ok:Recommended restaurants in every town we visit"}));
                      QVERIFY(rowNames(list).contains(
                          QStringLiteral("Recommended restaurants in every town we visit")));
                      verifyWhole();
                      perform(dialog, "cancel");
                  });
    }

    // `select` names the row tapped before Delete; `current` is the row highlighted afterwards.
    void catalogueDelete_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QString>("current");
        // Whether the row highlighted after deletion is again one of the user's.
        QTest::addColumn<bool>("deleteEnabled");

        const QString three = QStringLiteral("apple,mango,Zebra");
        // "Zebra" stood in row 28, the last, so the highlight moves up to row 27, the last
        // built-in one. The key stays in the store with an empty value.
        QTest::newRow("the only item leaves an empty value") << "Zebra"
                                                             << "Zebra"
                                                             << ""
                                                             << "Web sites to visit" << false;
        QTest::newRow("the last of several") << three << "Zebra"
                                             << "apple,mango"
                                             << "Web sites to visit" << false;
        // There is no row above row 0, so the highlight goes to the row that moves up into its
        // place.
        QTest::newRow("the first of several, in row 0") << three << "apple"
                                                        << "mango,Zebra"
                                                        << "Books To Read" << false;
        QTest::newRow("one in the middle") << three << "mango"
                                           << "apple,Zebra"
                                           << "Jobs" << false;
        // "apple" sorts above "apricot" and is the user's own, so Delete stays enabled and could
        // be tapped again.
        QTest::newRow("the row above is the user's too") << "apricot,apple"
                                                         << "apricot"
                                                         << "apple"
                                                         << "apple" << true;
        // "x1,y,x1" becomes "y,x1": the first entry goes and the later one stays. Removing every
        // equal name would leave just "y".
        QTest::newRow("of two equal names, the first stored goes") << "x1,y,x1"
                                                                   << "x1"
                                                                   << "y,x1"
                                                                   << "Web sites to visit" << false;
    }

    // Taps the row by name, deletes it, and checks the rows, the new highlight, the button and
    // finally the stored text.
    void catalogueDelete()
    {
        QFETCH(QString, stored);
        QFETCH(QString, select);
        QFETCH(QString, storedAfter);
        QFETCH(QString, current);
        QFETCH(bool, deleteEnabled);

        Registry::UserCategories.setValue(stored);
        ScriptedPrompter prompter;
        CatalogueRequest request;
        withModal([&] { return runItemCatalogueDialog(request, nullptr); },
                  [&](QDialog* dialog) {
                      QTreeWidget* list = itemList(dialog);
                      const QStringList before = rowNames(list);
                      performInCatalogue(dialog, "select:" + select);
                      auto* del = child<QPushButton>(dialog, "deleteButton");
                      // Also proves that the tap reached one of the user's items; on a built-in
                      // row the button would be disabled.
                      QVERIFY(del->isEnabled());
                      perform(dialog, "click:deleteButton");

                      QStringList after = before;
                      // indexOf() picks the topmost equal name, the same row that the "select"
                      // step tapped.
                      after.removeAt(before.indexOf(select));
                      QCOMPARE(rowNames(list), after);
                      QCOMPARE(list->topLevelItem(selectedRow(list))->text(0), current);
                      QCOMPARE(del->isEnabled(), deleteEnabled);
                      // Return right after Delete takes the highlighted row, never Blank.
                      QCOMPARE(QApplication::focusWidget(), list);
                      perform(dialog, "cancel");
                  });
        // Deletion asks no question and shows no message.
        QVERIFY(prompter.messages.isEmpty());
        // Even after the last item is deleted the key is kept, with an empty value.
        QVERIFY(store().contains(kCategoriesKey));
        QCOMPARE(Registry::UserCategories.value(), storedAfter);
    }

    // Up on the first row and Down on the last change nothing; the current row follows the keys
    // and is what Insert takes.
    void catalogueArrowKeys()
    {
        // A name that sorts behind the built-in ones, so that the walk ends on a row where Delete
        // changes to enabled.
        Registry::UserCategories.setValue(QStringLiteral("zzz"));
        CatalogueRequest request;
        const bool answered = withModal([&] { return runItemCatalogueDialog(request, nullptr); },
                                        [&](QDialog* dialog) {
                                            QTreeWidget* list = itemList(dialog);
                                            auto* del = child<QPushButton>(dialog, "deleteButton");
                                            const int last = list->topLevelItemCount() - 1;
                                            // 28 built-in rows and "zzz" make 29, so the last
                                            // index is 28.
                                            QCOMPARE(last, 28);

                                            performInCatalogue(dialog, "key:Up");
                                            QCOMPARE(selectedRow(list), 0);
                                            QVERIFY(!del->isEnabled());
                                            // Goes down one row at a time and checks that the list
                                            // scrolls along, so the highlight does not leave the
                                            // view.
                                            for (int row = 1; row <= last; ++row) {
                                                performInCatalogue(dialog, "key:Down");
                                                QCOMPARE(selectedRow(list), row);
                                                QVERIFY(list->viewport()->rect().contains(
                                                    list->visualItemRect(list->topLevelItem(row))));
                                            }
                                            QVERIFY(del->isEnabled());
                                            performInCatalogue(dialog, "key:Down");
                                            QCOMPARE(selectedRow(list), last);
                                            QVERIFY(del->isEnabled());
                                            performInCatalogue(dialog, "key:Up");
                                            // Row 27 is built-in again, so Delete has to be
                                            // switched off on the way up too.
                                            QCOMPARE(selectedRow(list), last - 1);
                                            QVERIFY(!del->isEnabled());
                                            performInCatalogue(dialog, "key:Return");
                                        });
        QVERIFY(answered);
        // The row highlighted when Return was pressed, number 27, and not the row the catalogue
        // opened with.
        QCOMPARE(request.chosenName, QStringLiteral("Web sites to visit"));
        QCOMPARE(request.chosenImage, 6);
    }

    void catalogueAnswers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("image");

        const QString none;
        // The picture number belongs to the row, so this row and the next must agree on name and
        // picture whichever button ends the dialog.
        QTest::newRow("Insert takes the tapped row")
            << none << QStringList{"row:5", "click:insertButton"} << true << "Concerts" << 17;
        QTest::newRow("OK is Insert")
            << none << QStringList{"row:5", "ok"} << true << "Concerts" << 17;
        QTest::newRow("Return is Insert")
            << none << QStringList{"row:9", "key:Return"} << true << "Favorite Wines" << 4;
        // Without a further step: the double-click has to close the catalogue by itself.
        QTest::newRow("double-click inserts that row")
            << none << QStringList{"dbl:8"} << true << "Favorite Videos" << 8;
        // Row 27 is tapped first and row 2 afterwards; the answer must be the later one.
        QTest::newRow("the last tap counts")
            << none << QStringList{"row:27", "row:2", "ok"} << true << "Business Contacts" << 10;
        QTest::newRow("a user item has the general icon")
            << "Zebra,apple" << QStringList{"select:Zebra", "ok"} << true << "Zebra" << 2;
        // Blank replaces the name but keeps the picture of the highlighted row 3.
        QTest::newRow("Blank keeps the current row's icon")
            << none << QStringList{"row:3", "click:blankButton"} << true << "Blank" << 12;
        // Nothing was tapped, so the picture is that of row 0, which is highlighted at opening.
        QTest::newRow("Blank at once")
            << none << QStringList{"click:blankButton"} << true << "Blank" << 5;
        // A dismissed catalogue leaves the request as the test prepared it: "unchanged" and -1.
        QTest::newRow("Cancel") << none << QStringList{"row:5", "cancel"} << false << "unchanged"
                                << -1;
        QTest::newRow("Esc") << none << QStringList{"row:5", "esc"} << false << "unchanged" << -1;
        QTest::newRow("closing the window")
            << none << QStringList{"close"} << false << "unchanged" << -1;
    }

    // Both fields are compared in each row, so a dismissed catalogue that wrote either of them
    // would fail.
    void catalogueAnswers()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, steps);
        QFETCH(bool, answered);
        QFETCH(QString, name);
        QFETCH(int, image);

        if (!stored.isNull())
            Registry::UserCategories.setValue(stored);
        CatalogueRequest request;
        request.chosenName = QStringLiteral("unchanged");
        // Outside the 2 to 20 that catalogueOpens() allows for pictures, so it cannot be mistaken
        // for an answer.
        request.chosenImage = -1;
        QCOMPARE(withModal([&] { return runItemCatalogueDialog(request, nullptr); },
                           catalogueSteps(steps)),
                 answered);
        QCOMPARE(request.chosenName, name);
        QCOMPARE(request.chosenImage, image);
    }

    // A Ctrl+click would leave no row highlighted, and Delete with nothing to act on.
    void catalogueKeepsItsHighlight()
    {
        // Sorts to row 0, the row highlighted at opening, so the Ctrl+click below lands on the
        // highlight itself.
        Registry::UserCategories.setValue(QStringLiteral("apple"));
        CatalogueRequest request;
        withModal([&] { return runItemCatalogueDialog(request, nullptr); },
                  [](QDialog* dialog) {
                      QTreeWidget* list = itemList(dialog);
                      performInCatalogue(dialog, "ctrlrow:0");
                      QCOMPARE(selectedRow(list), 0);
                      QVERIFY(child<QPushButton>(dialog, "deleteButton")->isEnabled());
                      perform(dialog, "click:deleteButton");
                      // "apple" was the first row, so its deletion brings the first built-in name
                      // to the top.
                      QCOMPARE(rowNames(list).first(), QStringLiteral("Books To Read"));
                      perform(dialog, "cancel");
                  });
        // A null QString equals an empty one, so this holds for the empty value that stays behind
        // after deletion.
        QCOMPARE(Registry::UserCategories.value(), QString());
    }

    // Browsing the catalogue only edits the user's items: nothing can be inserted and OK closes.
    void catalogueBrowsing()
    {
        ScriptedPrompter prompter;
        CatalogueRequest request;
        request.title = QStringLiteral("Note Item Catalogue");
        // The one setting that turns the catalogue into a mere editor of the user's items.
        request.insertEnabled = false;
        request.chosenName = QStringLiteral("unchanged");
        const bool answered =
            withModal([&] { return runItemCatalogueDialog(request, nullptr); },
                      [&](QDialog* dialog) {
                          QCOMPARE(dialog->windowTitle(), QStringLiteral("Note Item Catalogue"));
                          // Cancel is disabled as well: additions and deletions are stored at
                          // once, so there is nothing it could take back.
                          for (const char* name : {"insertButton", "blankButton", "cancelButton"})
                              QVERIFY2(!child<QPushButton>(dialog, name)->isEnabled(), name);
                          QVERIFY(child<QPushButton>(dialog, "addButton")->isEnabled());
                          QVERIFY(child<QPushButton>(dialog, "okButton")->isEnabled());
                          // In the inserting mode a double-click answers and closes; here it must
                          // do neither.
                          performInCatalogue(dialog, "dbl:3");
                          QVERIFY(dialog->isVisible());
                          QVERIFY(!addName(dialog, {"ok:Gift ideas"}));
                          QCOMPARE(selectedRow(itemList(dialog)), 13);
                          perform(dialog, "ok");
                      });
        // Ended with OK, and still the answer is false, so a caller cannot take browsing for a
        // choice.
        QVERIFY(!answered);
        QCOMPARE(request.chosenName, QStringLiteral("unchanged"));
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(Registry::UserCategories.value(), QStringLiteral("Gift ideas"));
    }

    // ---- Settings store ---------------------------------------------------------------------

    // A value in the settings file as a person or another tool may write it; it reads as the
    // text it spells, commas included.
    void settingsReadAsWritten_data()
    {
        // The raw bytes after the equals sign, quotes included where there are any.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("read");

        QTest::newRow("unquoted list") << QByteArray("Zebra,apple") << "Zebra,apple";
        QTest::newRow("quoted, as the program writes it")
            << QByteArray("\"Zebra,apple\"") << "Zebra,apple";
        // The comma survives reading; that it adds no empty row is the catalogue's doing, as
        // catalogueOpens() checks.
        QTest::newRow("trailing comma") << QByteArray("Zebra,apple,") << "Zebra,apple,";
        // Without quotes the blank after the comma is lost. Quoted text keeps its blanks, as
        // settingsRoundTrip() shows.
        QTest::newRow("spaces after commas") << QByteArray("Zebra, apple") << "Zebra,apple";
        QTest::newRow("one name") << QByteArray("Zebra") << "Zebra";
        QTest::newRow("empty") << QByteArray("") << "";
    }

    // Reads one line by two routes, through Registry::UserCategories and through
    // Settings::readString(), which must agree.
    void settingsReadAsWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, read);

        writeSettingsFile("[Categories]\nUserAttCategories=" + line + "\n");
        QCOMPARE(Registry::UserCategories.value(), read);
        // The "x" matches none of the expected texts. For the row with an empty value this shows
        // that a key that is present but empty reads as empty and not as "x".
        QCOMPARE(Settings::readString("Categories", "UserAttCategories", QStringLiteral("x")),
                 read);
    }

    // What the program writes reads back unchanged, and a hand-written list reads the same.
    void settingsRoundTrip()
    {
        Registry::UserCategories.setValue(QStringLiteral("Zebra,apple"));
        // Looks at the file itself: the quotes are what keeps the comma from splitting the value
        // into a list.
        QVERIFY(readSettingsFile().contains("UserAttCategories=\"Zebra,apple\""));
        QCOMPARE(Registry::UserCategories.value(), QStringLiteral("Zebra,apple"));

        // The same names without quotes, as an editor would leave them, have to read the same.
        writeSettingsFile("[Categories]\nUserAttCategories=Zebra,apple\n");
        QCOMPARE(Registry::UserCategories.value(), QStringLiteral("Zebra,apple"));

        // Values that an INI file could easily alter: blanks at both ends, an empty text, empty
        // pieces between commas, and a leading @, which QSettings itself uses to mark encoded
        // values.
        for (const QString& value : {QStringLiteral("  spaced , names "), QStringLiteral(""),
                                     QStringLiteral("a,,b,"), QStringLiteral("@at,first")}) {
            Registry::UserCategories.setValue(value);
            QCOMPARE(Registry::UserCategories.value(), value);
        }
    }

    // ---- About ------------------------------------------------------------------------------

    void about_data()
    {
        // An invalid QVariant leaves the version out of the store, while an empty text is stored;
        // both must show the build's own version.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");

        QTest::newRow("installed version") << QVariant(QStringLiteral("1.0.3")) << "1.0.3";
        // Without an installation's record the program still knows which build it is.
        QTest::newRow("no version stored") << QVariant() << QStringLiteral(JOTTERWICK_VERSION);
        QTest::newRow("empty version stored")
            << QVariant(QString()) << QStringLiteral(JOTTERWICK_VERSION);
    }

    // Checks the texts, the icon and the version field, and that showing the dialog leaves the set
    // of stored keys as it was.
    void about()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);

        if (stored.isValid())
            store().setValue(QStringLiteral("Version/Version"), stored);
        // Taken after the version is stored, so that the test's own key does not count as a
        // change.
        const QStringList keysBefore = store().allKeys();

        AboutDialog dialog;
        const int result =
            withModal([&] { return dialog.exec(); },
                      [&](QDialog* about) {
                          QCOMPARE(about->windowTitle(), QStringLiteral("About Jotterwick"));
                          // Collects the labels' texts first, so the checks do not depend on where
                          // a label stands or what it is called.
                          QStringList texts;
                          for (const QLabel* label : about->findChildren<QLabel*>())
                              texts << label->text();
                          QVERIFY(texts.contains(QStringLiteral("Jotterwick for Pocket PC")));
                          QVERIFY(texts.contains(QStringLiteral("Version:")));
                          QVERIFY(child<QLabel>(about, "licence")
                                      ->text()
                                      .contains(QStringLiteral("GNU General Public License, "
                                                               "version 3 or later")));
                          auto* icon = child<QLabel>(about, "icon");
                          QVERIFY(icon->isVisible());
                          QVERIFY(!icon->pixmap().isNull());
                          auto* version = child<QLineEdit>(about, "versionField");
                          QCOMPARE(version->text(), shown);
                          // The version sits in a line edit, so it has to be made read-only to
                          // keep the user from changing it.
                          QVERIFY(version->isReadOnly());
                          // There is nothing to cancel; Esc and closing the window are covered in
                          // everyDialogEndsWithOkAndCancel().
                          QVERIFY(!about->findChild<QPushButton*>("cancelButton"));
                          perform(about, "ok");
                      });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(store().allKeys(), keysBefore);
    }

    // ---- every dialog ---------------------------------------------------------------------

    // Each dialog ends with "OK", the default button, and "Cancel" beside it where it can be
    // cancelled; Esc and closing the window cancel, even where there is no Cancel button, and a
    // cancelled dialog answers nothing.
    void everyDialogEndsWithOkAndCancel_data()
    {
        // The name picks a branch of the test below, so a new dialog needs two things: a row here
        // and a branch there.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("cancelButton");
        // Gives each dialog two rows, told apart by the end of the row's name, which the test
        // reads back.
        for (const char* end : {"esc", "close"}) {
            QTest::addRow("About, %s", end) << "About" << false;
            QTest::addRow("Options, %s", end) << "Options" << true;
            QTest::addRow("New Document, %s", end) << "New Document" << true;
            QTest::addRow("Rename Note, %s", end) << "Rename Note" << true;
            QTest::addRow("Note details, %s", end) << "Note details" << true;
            QTest::addRow("Catalogue, %s", end) << "Catalogue" << true;
            QTest::addRow("Change Icon, %s", end) << "Change Icon" << true;
            QTest::addRow("Select Date, %s", end) << "Select Date" << true;
        }
    }
    void everyDialogEndsWithOkAndCancel()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, cancelButton);
        // The way of ending has no column; it is read from the row's name. "About, esc" means Esc,
        // and a name that does not end in "esc" means closing the window.
        const bool byEsc = QString::fromLatin1(QTest::currentDataTag()).endsWith("esc");

        // One driver for the eight dialogs: it checks the buttons and their place, then dismisses
        // the dialog in the row's way.
        const std::function<void(QDialog*)> drive = [&](QDialog* shown) {
            auto* ok = child<QPushButton>(shown, "okButton");
            QVERIFY(ok);
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
            auto* cancel = shown->findChild<QPushButton*>(QStringLiteral("cancelButton"));
            // Works in both directions: a missing Cancel fails, and so does one that About should
            // not have.
            QCOMPARE(cancel != nullptr, cancelButton);
            if (cancel)
                QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
            // The buttons sit below everything else the dialog shows.
            const int okTop = ok->mapTo(shown, QPoint(0, 0)).y();
            for (const QWidget* child : shown->findChildren<QWidget*>()) {
                // Looks at visible direct children only. Buttons and a button box may stand level
                // with OK, and a nested widget is covered by the position of its parent.
                if (child->isVisible() && !child->isWindow() &&
                    !qobject_cast<const QAbstractButton*>(child) &&
                    child->parentWidget() == shown && !child->inherits("QDialogButtonBox"))
                    QVERIFY2(child->mapTo(shown, QPoint(0, child->height())).y() <= okTop,
                             child->metaObject()->className());
            }
            if (byEsc)
                QTest::keyClick(shown, Qt::Key_Escape);
            else
                shown->close();
        };

        QString name = QStringLiteral("Groceries");
        // A valid picture to start from, compared again after the dialog to show that it was left
        // alone.
        int image = ItemCatalogueDialog::kUserImage;
        QDate first;
        QDate last;
        NewDocumentRequest templates;
        templates.templates = {QStringLiteral("one.nte")};
        templates.templatesFound = true;
        CatalogueRequest catalogue;
        Preferences options;
        // A value that OK would change: the box shows unticked for 5 and OK would store 0. If 5 is
        // still there, the sheet was cancelled.
        options.m_warningOnDelete = 5;

        // Starts as true, so a branch that forgets to set it makes the final check fail.
        bool answered = true;
        if (dialog == "About") {
            AboutDialog about;
            answered = withModal([&] { return about.exec(); }, drive) == QDialog::Accepted;
        } else if (dialog == "Options") {
            withModal([&] { return runOptionsSheet(options, nullptr), 0; }, drive);
            // runOptionsSheet() is not asked for an answer here, so the option's value has to tell
            // whether the sheet was accepted.
            answered = options.m_warningOnDelete != 5;
        } else if (dialog == "New Document") {
            answered = withModal([&] { return runNewDocumentDialog(templates, nullptr); }, drive);
        } else if (dialog == "Rename Note") {
            answered = withModal([&] { return runRenameNoteDialog(name, nullptr); }, drive);
            QCOMPARE(name, QStringLiteral("Groceries"));
        } else if (dialog == "Note details") {
            ItemNameDialog names;
            answered = withModal([&] { return names.exec(); }, drive) == QDialog::Accepted;
        } else if (dialog == "Catalogue") {
            answered = withModal([&] { return runItemCatalogueDialog(catalogue, nullptr); }, drive);
        } else if (dialog == "Change Icon") {
            answered = withModal([&] { return runChangeIconDialog(image, nullptr); }, drive);
            QCOMPARE(image, int(ItemCatalogueDialog::kUserImage));
        } else if (dialog == "Select Date") {
            answered = withModal([&] { return runSelectDateDialog(first, last, nullptr); }, drive);
            // Both dates started out invalid; a dismissed dialog must not have filled in either.
            QVERIFY(!first.isValid() && !last.isValid());
        } else {
            QFAIL("no such dialog");
        }
        QVERIFY(!answered);
    }
};

// Supplies the program's entry point for this test class. The moc include below it is needed
// because a class with Q_OBJECT is defined in this source file and not in a header.
JOTTERWICK_GUI_TEST_MAIN(TestDialogs)

#include "test_dialogs.moc"
