// The options sheet, the New Document, Rename Note and About dialogs, driven through their real
// widgets.

#include "GuiTestMain.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CNewDocumentDlg.h"
#include "dialogs/COptionsSheet.h"
#include "dialogs/CRenameNoteDlg.h"
#include "document/COptions.h"
#include "framework/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <limits>

namespace {

// Marks an option with no stored entry. StoreOptions skips it and StoredOptions returns it, so a
// missing entry stays distinct from a stored 0, 5 or -1.
constexpr int kAbsent = std::numeric_limits<int>::min();

// The option values in the order the table columns list them.
const char* const kOptionKeys[] = {"WarningOnDelete", "AutoOpenLastDocument",
                                   "NumberAttributesOnExport", "ShowLinesInTree",
                                   "AutoExpandOverview"};

// Each call opens its own QSettings on the same store. QSettings objects in one process see each
// other's writes at once, so tests can use a temporary for a single read or write.
QSettings Store()
{
    // The object is built directly in the return statement because QSettings is a QObject and
    // cannot be copied; returning a named local would not compile.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "CorvanneSoftware",
                     "Jotterwick");
}

QString OptionKey(const char* entry)
{
    return QStringLiteral("Options/") + QLatin1String(entry);
}

// Takes one value per entry of kOptionKeys, in that order. A kAbsent value writes nothing but does
// not remove an entry either, so the option is missing afterwards only because init() emptied the
// store first.
void StoreOptions(const QList<int>& values)
{
    QSettings store = Store();
    // The bound must match the length of kOptionKeys; a sixth option needs a change here, in the
    // key table and in each row of optionsSheetStores_data.
    for (int i = 0; i < 5; ++i) {
        if (values.at(i) != kAbsent)
            store.setValue(OptionKey(kOptionKeys[i]), values.at(i));
    }
}

// kAbsent where nothing is stored.
QList<int> StoredOptions()
{
    QSettings store = Store();
    QList<int> values;
    for (const char* key : kOptionKeys) {
        const QVariant value = store.value(OptionKey(key));
        // A missing key gives an invalid QVariant, whose toInt() would be 0, the same as a stored
        // 0. Checking validity first keeps the two cases apart.
        values << (value.isValid() ? value.toInt() : kAbsent);
    }
    return values;
}

// What the program does for its Options command: load, edit in the sheet, store.
void EditOptions()
{
    COptions options;
    options.Load();
    // The sheet's outcome is not looked at, so Save() also runs after Cancel, Esc or close. That
    // is why an option absent before a cancelled edit is expected as 0 afterwards.
    RunOptionsSheet(options, nullptr);
    options.Save();
}

template <typename T> T* Child(QWidget* parent, const QString& name)
{
    // The search covers all descendants, and the name must equal the widget's objectName. A miss,
    // or a widget of another type, gives null and a warning that names both, so the log shows
    // which lookup failed.
    T* child = parent->findChild<T*>(name);
    if (!child)
        qWarning("no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// Clicks where the button's own text is, as a user's tap would, not beyond it.
void Tap(QAbstractButton* button)
{
    // QVERIFY returns from this helper alone: the failure is recorded, but the caller carries on
    // with its next step.
    QVERIFY(button);
    // In a layout a check box can be much wider than its text. With a width of 300 and a size hint
    // of 120 the click lands at x = 60, while the middle of the widget, 150, would miss the label.
    const int x = qMin(button->width(), button->sizeHint().width()) / 2;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(x, button->height() / 2));
}

void TapTab(QDialog* dialog, const QString& caption)
{
    QTabBar* bar = dialog->findChild<QTabBar*>();
    for (int i = 0; i < bar->count(); ++i) {
        // A caption that matches no tab clicks nothing and reports nothing here; the page then
        // simply stays as it was.
        if (bar->tabText(i) == caption)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
}

// Rows count from 0 and must exist. The point is in viewport coordinates, so mouse events that use
// it have to go to list->viewport() and not to the list itself.
QPoint RowCentre(QListWidget* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

// One user action, written as "verb" or "verb:argument".
void Perform(QDialog* dialog, const QString& step)
{
    // Splits at the first colon: "row:2" gives "row" and "2", while "ok" gives "ok" and an empty
    // argument. Later colons stay in the argument, so "type:a:b" types "a:b".
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (verb == "ok") {
        Tap(Child<QPushButton>(dialog, "okButton"));
    } else if (verb == "cancel") {
        Tap(Child<QPushButton>(dialog, "cancelButton"));
    } else if (verb == "esc") {
        // The key goes to the dialog itself, where QDialog turns Escape into reject().
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (verb == "close") {
        // QDialog treats the close of a visible dialog as a rejection, which is the path the
        // window's own close button takes.
        dialog->close();
    } else if (verb == "click") {
        // Looking up the common base class lets one verb serve check boxes, radio buttons and push
        // buttons alike.
        Tap(Child<QAbstractButton>(dialog, argument));
    } else if (verb == "tab") {
        TapTab(dialog, argument);
    } else if (verb == "row" || verb == "ctrlrow" || verb == "dbl") {
        // All three verbs take a row number and share the lookup; they differ just in the mouse
        // events sent. "ctrlrow" toggles a row, so on a selected row it removes the selection.
        auto* list = Child<QListWidget>(dialog, "templateList");
        const QPoint at = RowCentre(list, argument.toInt());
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
        auto* edit = Child<QLineEdit>(dialog, "noteNameEdit");
        // Selecting everything first makes one Backspace empty the field, wherever the cursor was
        // and whatever was selected before.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (verb == "type") {
        // Nothing is cleared beforehand. Typed text replaces the preset only if the dialog opened
        // with that text selected, which the Rename Note row "typing replaces the preset" relies
        // on.
        QTest::keyClicks(Child<QLineEdit>(dialog, "noteNameEdit"), argument);
    } else if (verb == "enter") {
        // QLineEdit passes Return on to its dialog, which then presses its default button, so this
        // step also checks that OK is the default.
        QTest::keyClick(Child<QLineEdit>(dialog, "noteNameEdit"), Qt::Key_Return);
    } else {
        // A misspelt verb must fail the test; ignored, it would let a row pass without having done
        // its action.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Waits for the modal dialog that `open` shows and hands it to `drive`. A dialog `drive` leaves
// open is a failure and is cancelled here, so a failed check never hangs the run.
template <typename Open> auto WithModal(Open open, const std::function<void(QDialog*)>& drive)
{
    // Both flags are set inside the timer callback and reported after open() has returned. They
    // are declared before the timer that writes to them, so they outlive it.
    bool reached = false;
    bool leftOpen = false;
    QTimer poll;
    // An interval of 0 fires on each pass of the event loop. open() blocks this function, but the
    // modal loop it runs still delivers timer events, and that is how the callback gets to run
    // beside it.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Returning here leaves the timer running, so the check is repeated until a modal dialog
        // is both active and visible.
        if (!dialog || !dialog->isVisible())
            return;
        // Must come before the wait and before drive: both process events, and a timer still
        // running would enter this callback again and play the steps twice.
        poll.stop();
        reached = true;
        // drive usually ends the dialog. Should the dialog object be deleted on the way, the guard
        // turns null and the check after drive does not touch a dangling pointer.
        QPointer<QDialog> guard(dialog);
        // Keys go where the user's would only once the window is active.
        if (!QTest::qWaitForWindowActive(dialog))
            QTest::qFail("the dialog never became the active window", __FILE__, __LINE__);
        drive(dialog);
        if (guard && guard->isVisible()) {
            leftOpen = true;
            // Ends the modal loop so that open() can return; without it the call below would block
            // for good. The failure itself is reported once open() is back.
            guard->reject();
        }
    });
    // The timer has to be started before open(), since control does not come back here until the
    // dialog has ended.
    poll.start();
    // The result is kept in a variable, so open must return a value. Callers that wrap a void
    // function return 0 for this reason.
    const auto result = open();
    if (!reached)
        QTest::qFail("no modal dialog was shown", __FILE__, __LINE__);
    if (leftOpen)
        QTest::qFail("the dialog was still open after the last step", __FILE__, __LINE__);
    // The result is returned after a reported failure too, because qFail records the failure and
    // does not leave the function.
    return result;
}

// Runs the steps in order; each needs the dialog still open.
std::function<void(QDialog*)> Steps(const QStringList& steps)
{
    // The list is captured by copy, since the returned function is called after the caller's list
    // may be gone.
    return [steps](QDialog* dialog) {
        for (const QString& step : steps) {
            // This also proves that a step did not end the dialog. In {"dbl:2", "ok"} the double
            // click must leave it open, or the check before "ok" fails and the remaining steps are
            // not played.
            QVERIFY2(dialog->isVisible(), qPrintable(QStringLiteral("closed before ") + step));
            Perform(dialog, step);
        }
    };
}

} // namespace

// Most tests come in pairs: the _data slot fills a table and the slot of the same name runs once
// per row. The tests set up a store, a request or a dialog object, let WithModal play the user,
// and compare what is left afterwards. Checks inside a drive function return from that function
// alone, so the test body continues after them.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so no row sees
    // entries left by another. It empties the whole store, the version entry used by about()
    // included.
    void init() { Store().clear(); }

    // ---- options sheet ----------------------------------------------------------------------

    void optionsSheetShowsStoredValues_data()
    {
        // An empty key stores nothing. "set" is what the accessor for that key must return, and
        // checkedBox names the one box that must be ticked, or none. They are separate columns
        // because the two can differ.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("checkedBox");
        QTest::addColumn<bool>("set");

        QTest::newRow("nothing stored") << QString() << 0 << QString() << false;
        QTest::newRow("WarningOnDelete 1")
            << "WarningOnDelete" << 1 << "warningOnDeleteCheck" << true;
        QTest::newRow("AutoOpenLastDocument 1")
            << "AutoOpenLastDocument" << 1 << "autoOpenLastDocumentCheck" << true;
        QTest::newRow("ShowLinesInTree 1")
            << "ShowLinesInTree" << 1 << "showLinesInTreeCheck" << true;
        QTest::newRow("AutoExpandOverview 1")
            << "AutoExpandOverview" << 1 << "autoExpandOverviewCheck" << true;
        QTest::newRow("NumberAttributesOnExport 1")
            << "NumberAttributesOnExport" << 1 << "numberHeadingsCheck" << true;
        QTest::newRow("WarningOnDelete 0") << "WarningOnDelete" << 0 << QString() << false;
        // Any value other than 0 makes the accessor true, but the box is ticked for 1 alone. With
        // 5 stored, GetWarningOnDelete() is true while warningOnDeleteCheck shows unticked; 2 and
        // -1 behave the same.
        QTest::newRow("WarningOnDelete 5") << "WarningOnDelete" << 5 << QString() << true;
        QTest::newRow("WarningOnDelete 2") << "WarningOnDelete" << 2 << QString() << true;
        QTest::newRow("WarningOnDelete -1") << "WarningOnDelete" << -1 << QString() << true;
    }

    void optionsSheetShowsStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, checkedBox);
        QFETCH(bool, set);

        if (!key.isEmpty())
            Store().setValue(QStringLiteral("Options/") + key, value);
        COptions options;
        // Load() has to succeed in the "nothing stored" row as well: missing entries are no error
        // and read as false.
        QVERIFY(options.Load());
        const QMap<QString, bool> accessors = {
            {"WarningOnDelete", options.GetWarningOnDelete()},
            {"AutoOpenLastDocument", options.GetAutoOpenLastDocument()},
            {"NumberAttributesOnExport", options.GetNumberAttributesOnExport()},
            {"ShowLinesInTree", options.GetShowLinesInTree()},
            {"AutoExpandOverview", options.GetAutoExpandOverview()},
        };
        // Checks all five accessors, so a value that reaches the wrong option fails here too.
        for (auto it = accessors.begin(); it != accessors.end(); ++it)
            QCOMPARE(it.value(), set && it.key() == key);

        QMap<QString, bool> shown;
        WithModal(
            [&] {
                // The options are edited in memory and not saved, as this test looks at what the
                // sheet displays.
                RunOptionsSheet(options, nullptr);
                return 0;
            },
            [&](QDialog* sheet) {
                QCOMPARE(sheet->windowTitle(), QStringLiteral("Options"));
                auto* tabs = sheet->findChild<QTabWidget*>();
                QVERIFY(tabs);
                QCOMPARE(tabs->count(), 2);
                QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
                QCOMPARE(tabs->tabText(1), QStringLiteral("Export"));
                QCOMPARE(tabs->currentIndex(), 0);
                for (const char* name : {"warningOnDeleteCheck", "autoOpenLastDocumentCheck",
                                         "showLinesInTreeCheck", "autoExpandOverviewCheck"})
                    shown[name] = Child<QCheckBox>(sheet, name)->isChecked();
                // The Export box is read once its page is in front, the way a user would get to
                // see it.
                TapTab(sheet, "Export");
                QCOMPARE(tabs->currentIndex(), 1);
                shown["numberHeadingsCheck"] =
                    Child<QCheckBox>(sheet, "numberHeadingsCheck")->isChecked();
                Perform(sheet, "ok");
            });
        // A failed check in the drive function stops it early and leaves the map short. The loop
        // below would then pass over the entries that are missing, so the count is checked first.
        QCOMPARE(shown.size(), 5);
        for (auto it = shown.begin(); it != shown.end(); ++it)
            QCOMPARE(it.value(), it.key() == checkedBox);
    }

    void generalPageTexts()
    {
        // The order matters: it is the expected order of the boxes from top to bottom.
        const QList<std::pair<QString, QString>> expected = {
            {"warningOnDeleteCheck", "Warning on note deletion"},
            {"autoOpenLastDocumentCheck", "Automatically open last document on start-up"},
            {"showLinesInTreeCheck", "Show lines in tree"},
            {"autoExpandOverviewCheck", "Automatically expand overview on start-up"},
        };
        WithModal([] { return EditOptions(), 0; },
                  [&](QDialog* sheet) {
                      // Starts below 0 so that a first box at y = 0 would still count as lower
                      // than its predecessor.
                      int previousTop = -1;
                      for (const auto& [name, text] : expected) {
                          auto* box = Child<QCheckBox>(sheet, name);
                          QVERIFY(box);
                          QCOMPARE(box->text(), text);
                          // Positions are mapped to the sheet so they can be compared even if the
                          // boxes have different parents. Two boxes at the same height fail the
                          // strict comparison.
                          const int top = box->mapTo(sheet, QPoint(0, 0)).y();
                          QVERIFY2(top > previousTop, qPrintable(name));
                          previousTop = top;
                      }
                      TapTab(sheet, "Export");
                      QCOMPARE(Child<QCheckBox>(sheet, "numberHeadingsCheck")->text(),
                               QStringLiteral("Number headings on export"));
                      QCOMPARE(Child<QPushButton>(sheet, "cancelButton")->text(),
                               QStringLiteral("Cancel"));
                      Perform(sheet, "ok");
                  });
    }

    // Values in the order WarningOnDelete, AutoOpenLastDocument, NumberAttributesOnExport,
    // ShowLinesInTree, AutoExpandOverview; the stored values are those after the sheet ends and
    // the options are saved.
    void optionsSheetStores_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("after");

        const int x = kAbsent;
        // With nothing stored, a plain OK creates all five entries as 0, not just the ones the
        // user touched.
        QTest::newRow("no change writes all five")
            << QList<int>{x, x, x, x, x} << QStringList{"ok"} << QList<int>{0, 0, 0, 0, 0};
        // The clicks toggle the four General boxes: 0, 1, 0, 1 in the order clicked become 1, 0,
        // 1, 0. The third value belongs to the Export page and stays 0.
        QTest::newRow("each General box to its value")
            << QList<int>{0, 1, 0, 0, 1}
            << QStringList{"click:warningOnDeleteCheck", "click:autoOpenLastDocumentCheck",
                           "click:showLinesInTreeCheck", "click:autoExpandOverviewCheck", "ok"}
            << QList<int>{1, 0, 0, 1, 0};
        // 5 is displayed as an unticked box, and OK stores what the box shows, so the 5 turns into
        // 0 although nobody clicked it.
        QTest::newRow("stored 5 left alone becomes 0")
            << QList<int>{5, 0, 0, 0, 0} << QStringList{"ok"} << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("Export changed, OK on General")
            << QList<int>{0, 0, 0, 0, 0}
            << QStringList{"tab:Export", "click:numberHeadingsCheck", "tab:General", "ok"}
            << QList<int>{0, 0, 1, 0, 0};
        QTest::newRow("Export changed, OK on Export")
            << QList<int>{0, 0, 1, 0, 0}
            << QStringList{"tab:Export", "click:numberHeadingsCheck", "ok"}
            << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("General changed, OK on Export")
            << QList<int>{0, 0, 0, 0, 0}
            << QStringList{"click:showLinesInTreeCheck", "tab:Export", "ok"}
            << QList<int>{0, 0, 0, 1, 0};
        // OK takes values only from pages that were shown, so the 5 on the Export page survives.
        // In the next row the same 5 becomes 0 merely because the tab was opened.
        QTest::newRow("Export never shown keeps its value")
            << QList<int>{0, 0, 5, 0, 0} << QStringList{"click:warningOnDeleteCheck", "ok"}
            << QList<int>{1, 0, 5, 0, 0};
        QTest::newRow("Export shown and left alone")
            << QList<int>{0, 0, 5, 0, 0} << QStringList{"tab:Export", "tab:General", "ok"}
            << QList<int>{0, 0, 0, 0, 0};
        // Cancel is the same as Esc: both leave every option as it was, those of a page already
        // left as well as those of the page still showing.
        for (const char* end : {"cancel", "esc"}) {
            // The stored 5 tells a real cancel from a write-back: had the General page been
            // applied, its unticked box would have made it 0.
            QTest::addRow("%s drops changes, also on a page already left", end)
                << QList<int>{5, 0, 0, 0, 0}
                << QStringList{"tab:Export", "click:numberHeadingsCheck", "tab:General",
                               "click:autoOpenLastDocumentCheck", QString::fromLatin1(end)}
                << QList<int>{5, 0, 0, 0, 0};
        }
        // The second value goes from absent to 0 even though the sheet was dismissed: the edits
        // are dropped, but EditOptions still saves, and the save writes all five.
        QTest::newRow("closing the window drops changes")
            << QList<int>{0, x, 1, 0, 0}
            << QStringList{"click:autoExpandOverviewCheck", "tab:Export", "close"}
            << QList<int>{0, 0, 1, 0, 0};
    }

    void optionsSheetStores()
    {
        QFETCH(QList<int>, before);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, after);

        StoreOptions(before);
        WithModal([] { return EditOptions(), 0; }, Steps(steps));
        QCOMPARE(StoredOptions(), after);
    }

    // ---- New Document ---------------------------------------------------------------------

    void newDocumentOpens_data()
    {
        // "found" and the names are set independently, since the dialog is told about them
        // separately; the last row has found set and no names.
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("selectedRow");
        QTest::addColumn<QString>("checked"); // the radio button checked, if any
        QTest::addColumn<bool>("fromTemplateEnabled");
        // Answer to OK straight away.
        QTest::addColumn<bool>("fromTemplate");
        QTest::addColumn<QString>("name");

        // The list shows one placeholder entry and selects nothing, which is why the name that
        // comes back is empty.
        QTest::newRow("none found") << false << QStringList() << QStringList{"** None found **"}
                                    << -1 << "emptyDocumentButton" << false << false << QString();
        // The names are in neither alphabetical nor reverse order, so a list that sorts its
        // entries would fail. The first entry is selected from the start.
        QTest::newRow("several, in the order added")
            << true << QStringList{"Shopping.nte", "Diary.nte", "anniversaries.nte"}
            << QStringList{"Shopping.nte", "Diary.nte", "anniversaries.nte"} << 0
            << "fromTemplateButton" << true << true << "Shopping.nte";
        // An empty "checked" means that neither radio button is on. OK still answers "from
        // template" in that state, with an empty name.
        QTest::newRow("found, but no names given") << true << QStringList() << QStringList() << -1
                                                   << QString() << true << false << QString();
    }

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
        // Starts as the opposite of the expected answer, and the name as "stale", so the test
        // passes only if the dialog writes both, even when the name it writes is empty.
        request.fromTemplate = !fromTemplate;
        request.templateName = QStringLiteral("stale");
        const bool answered = WithModal(
            [&] { return RunNewDocumentDialog(request, nullptr); },
            [&](QDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("New Jotterwick Document"));
                auto* list = Child<QListWidget>(dialog, "templateList");
                auto* fromTemplateButton = Child<QRadioButton>(dialog, "fromTemplateButton");
                auto* emptyButton = Child<QRadioButton>(dialog, "emptyDocumentButton");
                QStringList shown;
                for (int row = 0; row < list->count(); ++row)
                    shown << list->item(row)->text();
                QCOMPARE(shown, entries);
                // The selection is read, not the current row, because a list can have a current
                // item that is not selected.
                const QList<QListWidgetItem*> selected = list->selectedItems();
                QCOMPARE(selected.isEmpty() ? -1 : list->row(selected.first()), selectedRow);
                QCOMPARE(fromTemplateButton->isChecked(), checked == "fromTemplateButton");
                QCOMPARE(emptyButton->isChecked(), checked == "emptyDocumentButton");
                QCOMPARE(fromTemplateButton->isEnabled(), fromTemplateEnabled);
                QVERIFY(emptyButton->isEnabled());
                QVERIFY(list->isEnabled());
                QCOMPARE(Child<QPushButton>(dialog, "cancelButton")->text(),
                         QStringLiteral("Cancel"));
                Perform(dialog, "ok");
            });
        QVERIFY(answered);
        QCOMPARE(request.fromTemplate, fromTemplate);
        QCOMPARE(request.templateName, name);
    }

    void newDocumentAnswers_data()
    {
        QTest::addColumn<QStringList>("templates"); // none: no templates found
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("fromTemplate");
        QTest::addColumn<QString>("name");

        // Unsorted on purpose of telling rows apart by name: row 0 is "b.nte", row 1 "a.nte" and
        // row 2 "c.nte".
        const QStringList three{"b.nte", "a.nte", "c.nte"};
        QTest::newRow("another entry")
            << three << QStringList{"row:2", "ok"} << true << true << "c.nte";
        // No "ok" follows, because the double click itself has to end the dialog; a further step
        // would fail as played on a closed one.
        QTest::newRow("double-click ends with that entry")
            << three << QStringList{"dbl:1"} << true << true << "a.nte";
        QTest::newRow("Enter takes the selection")
            << three << QStringList{"row:1", "ok"} << true << true << "a.nte";
        QTest::newRow("empty document")
            << three << QStringList{"click:emptyDocumentButton", "ok"} << true << false << "b.nte";
        // The list is disabled at this point, so the double click must neither close the dialog
        // nor select row 2. The name stays that of row 0, "b.nte".
        QTest::newRow("double-click while empty does nothing")
            << three << QStringList{"click:emptyDocumentButton", "dbl:2", "ok"} << true << false
            << "b.nte";
        QTest::newRow("back to From Template keeps the selection")
            << three
            << QStringList{"row:2", "click:emptyDocumentButton", "click:fromTemplateButton", "ok"}
            << true << true << "c.nte";
        // Row 0 is selected on opening and the Ctrl-click takes that away. The answer is still
        // "from template", now with an empty name.
        QTest::newRow("nothing selected gives an empty name")
            << three << QStringList{"ctrlrow:0", "ok"} << true << true << QString();
        // The tapped entry is the selection, so its text comes back; the caller ignores it for
        // an empty document.
        QTest::newRow("none found: double-click does nothing")
            << QStringList() << QStringList{"dbl:0", "ok"} << true << false << "** None found **";
        QTest::newRow("none found: From Template cannot be chosen")
            << QStringList() << QStringList{"click:fromTemplateButton", "dbl:0", "ok"} << true
            << false << "** None found **";
        // Cancel, Esc and closing the window all answer that nothing was chosen.
        QTest::newRow("Cancel") << three << QStringList{"row:1", "cancel"} << false << false
                                << "unchanged";
        QTest::newRow("Esc") << three << QStringList{"row:1", "esc"} << false << false
                             << "unchanged";
        QTest::newRow("close") << three << QStringList{"close"} << false << false << "unchanged";
    }

    void newDocumentAnswers()
    {
        QFETCH(QStringList, templates);
        QFETCH(QStringList, steps);
        QFETCH(bool, answered);
        QFETCH(bool, fromTemplate);
        QFETCH(QString, name);

        NewDocumentRequest request;
        request.templates = templates;
        // Here an empty list always means that no templates were found; newDocumentOpens covers
        // the mixed case.
        request.templatesFound = !templates.isEmpty();
        request.templateName = QStringLiteral("unchanged");
        QCOMPARE(WithModal([&] { return RunNewDocumentDialog(request, nullptr); }, Steps(steps)),
                 answered);
        QCOMPARE(request.fromTemplate, fromTemplate);
        // In the dismissed rows this shows that the request was left alone: "row:1" had selected
        // "a.nte", yet the name is still "unchanged".
        QCOMPARE(request.templateName, name);
    }

    void newDocumentEmptyDisablesTheList()
    {
        // Uses the dialog class directly, since the test reads its accessors after the dialog has
        // ended. The entries are added before DoModal().
        CNewDocumentDlg dialog;
        dialog.AddTemplate(QStringLiteral("one.nte"));
        dialog.AddTemplate(QStringLiteral("two.nte"));
        dialog.SetTemplatesFound(true);
        const int result = WithModal([&] { return dialog.DoModal(); },
                                     [](QDialog* shown) {
                                         auto* list = Child<QListWidget>(shown, "templateList");
                                         Perform(shown, "row:1");
                                         Perform(shown, "click:emptyDocumentButton");
                                         QVERIFY(!list->isEnabled());
                                         // A disabled list takes no mouse input, so this click
                                         // must have no effect and row 1 stays current.
                                         Perform(shown, "row:0");
                                         QCOMPARE(list->currentRow(), 1);
                                         Perform(shown, "click:fromTemplateButton");
                                         QVERIFY(list->isEnabled());
                                         QCOMPARE(list->selectedItems().size(), 1);
                                         QCOMPARE(list->selectedItems().first()->text(),
                                                  QStringLiteral("two.nte"));
                                         Perform(shown, "ok");
                                     });
        // The cast gives both sides the type int, which QCOMPARE needs in order to compare them.
        QCOMPARE(result, int(IDOK));
        QVERIFY(dialog.IsFromTemplate());
        QCOMPARE(dialog.GetTemplateName(), QStringLiteral("two.nte"));
    }

    // ---- Rename Note ------------------------------------------------------------------------

    void renameNote_data()
    {
        // "result" is the value of DoModal(): IDOK for OK and Enter, IDCANCEL for Cancel, Esc and
        // closing the window.
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");

        QTest::newRow("OK keeps the preset")
            << "Groceries" << QStringList{"ok"} << int(IDOK) << "Groceries";
        QTest::newRow("typing replaces the preset")
            << "Groceries" << QStringList{"type:Errands", "enter"} << int(IDOK) << "Errands";
        QTest::newRow("cleared text gives an empty name")
            << "Groceries" << QStringList{"clear", "ok"} << int(IDOK) << QString();
        QTest::newRow("no preset, typed")
            << QString() << QStringList{"type:New note", "ok"} << int(IDOK) << "New note";
        QTest::newRow("Cancel") << "Groceries" << QStringList{"type:x", "cancel"} << int(IDCANCEL)
                                << "Groceries";
        QTest::newRow("Esc") << "Groceries" << QStringList{"esc"} << int(IDCANCEL) << "Groceries";
        QTest::newRow("closing the window")
            << "Groceries" << QStringList{"clear", "close"} << int(IDCANCEL) << "Groceries";
    }

    void renameNote()
    {
        QFETCH(QString, preset);
        QFETCH(QStringList, steps);
        QFETCH(int, result);
        QFETCH(QString, name);

        CRenameNoteDlg dialog;
        dialog.SetName(preset);
        // The steps are built up front so that the checks on the freshly opened dialog can run
        // before the first of them.
        const std::function<void(QDialog*)> run = Steps(steps);
        const int answer =
            WithModal([&] { return dialog.DoModal(); },
                      [&](QDialog* shown) {
                          QCOMPARE(shown->windowTitle(), QStringLiteral("Rename Note"));
                          auto* edit = Child<QLineEdit>(shown, "noteNameEdit");
                          QCOMPARE(edit->text(), preset);
                          // The field must have the focus on opening, so that a user can type the
                          // new name without tapping it first.
                          QVERIFY(edit->hasFocus());
                          QCOMPARE(Child<QPushButton>(shown, "cancelButton")->text(),
                                   QStringLiteral("Cancel"));
                          run(shown);
                      });
        QCOMPARE(answer, result);
        if (result == IDOK)
            QCOMPARE(dialog.GetName(), name);
    }

    // ---- About ------------------------------------------------------------------------------

    void about_data()
    {
        // A QVariant column lets a row say "nothing stored" with an invalid value, which an empty
        // string could not express.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");

        QTest::newRow("installed version") << QVariant(QStringLiteral("1.0.3")) << "1.0.3";
        QTest::newRow("no version stored") << QVariant() << QString();
    }

    void about()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);

        if (stored.isValid())
            Store().setValue(QStringLiteral("Version/Version"), stored);
        // Taken after the version is stored, so that the comparison at the end shows whether
        // opening the dialog added or removed an entry.
        const QStringList keysBefore = Store().allKeys();

        CAboutDlg dialog;
        const int result =
            WithModal([&] { return dialog.DoModal(); },
                      [&](QDialog* about) {
                          QCOMPARE(about->windowTitle(), QStringLiteral("About Jotterwick"));
                          QStringList texts;
                          // The texts are gathered in a list and searched, so the test does not
                          // depend on the labels' names or order.
                          for (const QLabel* label : about->findChildren<QLabel*>())
                              texts << label->text();
                          QVERIFY(texts.contains(QStringLiteral("Jotterwick for Pocket PC")));
                          QVERIFY(texts.contains(QStringLiteral("Version:")));
                          auto* icon = Child<QLabel>(about, "icon");
                          QVERIFY(icon->isVisible());
                          // A picture that failed to load would leave a visible label with a null
                          // pixmap, so visibility alone proves too little.
                          QVERIFY(!icon->pixmap().isNull());
                          auto* version = Child<QLineEdit>(about, "versionField");
                          QCOMPARE(version->text(), shown);
                          QVERIFY(version->isReadOnly());
                          // Calls findChild directly because the button is expected to be missing,
                          // and Child would log a warning for that.
                          QVERIFY(!about->findChild<QPushButton*>("cancelButton"));
                          Perform(about, "ok");
                      });
        QCOMPARE(result, int(IDOK));
        QCOMPARE(Store().allKeys(), keysBefore);
    }
};

// The .moc file included below is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
JOTTERWICK_GUI_TEST_MAIN(TestDialogs)

#include "test_dialogs.moc"
