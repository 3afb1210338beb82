// SPDX-License-Identifier: GPL-3.0-or-later
// The Change Note Icon and Select Date dialogs, driven through their real widgets.

#include "DialogWidgets.h"
#include "GuiTestMain.h"
#include "ModalDialogs.h"
#include "app/outline/ChangeIconDialog.h"
#include "app/text/DateDialog.h"
#include "app/ui/Resources.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <set>

namespace {

// Steps every dialog here knows.
bool performEnding(QDialog* dialog, const QString& step)
{
    // Ends the dialog the way the step names and reports whether it knew the step. Esc and Enter
    // go to the widget that has the keyboard focus, not to the dialog, so these steps also cover
    // how the key gets from the focused control to the dialog.
    if (step == "ok")
        tap(child<QPushButton>(dialog, "okButton"));
    else if (step == "cancel")
        tap(child<QPushButton>(dialog, "cancelButton"));
    else if (step == "esc")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (step == "enter")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (step == "close")
        dialog->close();
    else
        return false;
    // True tells performOnIcons and performOnCalendar that the step is used up, so they return
    // before parsing it. False means the step is no ending and still has to be carried out.
    return true;
}

// ---- the icon list ------------------------------------------------------------------------------

QImage picture(const QIcon& icon)
{
    // Brings both sides of a comparison to one size and pixel format. QImage compares the format
    // as well as the pixels, so two equal pictures held in different formats would otherwise count
    // as different.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// "ok", "cancel", "esc", "enter", "close", "row:N" (a click), "dbl:N" (a double click).
void performOnIcons(QDialog* dialog, const QString& step)
{
    // Endings come first because they carry no argument and need no list.
    if (performEnding(dialog, step))
        return;
    // A failed QVERIFY or QFAIL in this helper returns from the helper alone. It marks the test as
    // failed, but the caller's loop goes on to its next step.
    auto* list = child<QListWidget>(dialog, "iconList");
    QVERIFY(list);
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    // "row:18" splits into the verb "row" and row 18. The number is a row of the list, not a
    // picture number.
    const int row = step.section(QLatin1Char(':'), 1).toInt();
    // The scroll has to come before the rectangle is read: visualItemRect is in viewport
    // coordinates, so a row out of view would give a point outside the viewport and the click
    // would miss it.
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    if (verb == "row") {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    } else if (verb == "dbl") {
        // Plays the sequence of a real double click: press, release, double-click, release. The
        // first pair lets the list treat the row as clicked before the double-click event arrives.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        // A misspelt step in a data row fails the test instead of passing as a step that did
        // nothing.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// ---- the calendar -------------------------------------------------------------------------------

QCalendarWidget* calendar(QDialog* dialog)
{
    return child<QCalendarWidget>(dialog, "calendar");
}

// QCalendarWidget has no accessor for the table that draws its days, so it is looked up by type
// among the calendar's descendants. Its model gives the texts, its viewport takes the mouse
// events.
QTableView* grid(QCalendarWidget* calendar)
{
    return calendar->findChild<QTableView*>();
}

// Where the grid shows `day`, found the way a user reads it: the days before the first 1 are the
// previous month's, those after the second 1 the next month's.
QModelIndex cellOf(QCalendarWidget* calendar, const QDate& day)
{
    const QAbstractItemModel* model = grid(calendar)->model();
    // The first of the shown month is the base that cells are counted from. Using day 1 keeps
    // addMonths from shortening a date such as the 31st.
    const QDate shown(calendar->yearShown(), calendar->monthShown(), 1);
    int ones = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const QVariant text = cell.data(Qt::DisplayRole);
            // Day numbers are ints in the model. Cells holding anything else, such as the row of
            // day names, are no days and must not be compared.
            if (text.typeId() != QMetaType::Int)
                continue;
            if (text.toInt() == 1)
                ++ones;
            // On the page for May 2002 a cell before the first 1 has ones == 0 and counts as
            // April, cells from the first 1 on have ones == 1 and count as May, and cells from the
            // second 1 on have ones == 2 and count as June. So 2002-06-02 is found on the May
            // page, at its trailing 2.
            const QDate month = shown.addMonths(ones - 1);
            if (month.year() == day.year() && month.month() == day.month() &&
                text.toInt() == day.day())
                return cell;
        }
    }
    // The day is not on the shown page. The caller gets an invalid index and has to check for it.
    return {};
}

// The centre of the day's cell in viewport coordinates. The page that holds the day has to be
// showing, which is why the data rows turn to a month before they click.
QPoint pointOf(QCalendarWidget* calendar, const QDate& day)
{
    const QModelIndex cell = cellOf(calendar, day);
    // An invalid index has an empty rectangle, whose centre belongs to no particular day. The
    // warning names the day, so a wrong page in a data row can be told from a fault in the
    // selection.
    if (!cell.isValid())
        qWarning("%s is not on the calendar's page", qPrintable(day.toString(Qt::ISODate)));
    return grid(calendar)->visualRect(cell).center();
}

// Takes "YYYY-MM-DD". Text that does not parse gives an invalid QDate, which cellOf finds nowhere.
// Several loops here name their variable `day` too, and inside them that name is the date, not
// this function.
QDate day(const QString& iso)
{
    return QDate::fromString(iso, Qt::ISODate);
}

// The days within three weeks of `near` that the calendar shows as the chosen run.
QList<QDate> highlightedDays(QCalendarWidget* calendar, const QDate& near)
{
    // The run is recognised by its background: the dialog has to paint it with the highlight brush
    // of the palette's active group. A day without a format of its own has no background brush and
    // so does not match.
    const QBrush highlight = calendar->palette().brush(QPalette::Active, QPalette::Highlight);
    QList<QDate> days;
    // The 43 days looked at are far more than the longest run, so a highlight left behind by an
    // earlier selection turns up as an extra day and breaks the comparison.
    for (QDate day = near.addDays(-21); day <= near.addDays(21); day = day.addDays(1)) {
        if (calendar->dateTextFormat(day).background() == highlight)
            days << day;
    }
    return days;
}

// Both ends are included: the 3rd to the 5th gives three days. A first day after the last gives an
// empty list.
QList<QDate> daysFrom(const QDate& first, const QDate& last)
{
    QList<QDate> days;
    for (QDate day = first; day <= last; day = day.addDays(1))
        days << day;
    return days;
}

// The endings above, and "page:YYYY-MM" (show that month), "click:DATE", "shift:DATE" (a
// shift-click), "drag:DATE>DATE" (press on one day, move across to the other, release),
// "key:KEYS" (e.g. "key:Shift+Right"), "next" (the calendar's next-month button).
void performOnCalendar(QDialog* dialog, const QString& step)
{
    if (performEnding(dialog, step))
        return;
    // The local variable hides the function of the same name, hence the leading `::`. The same
    // goes for grid below.
    QCalendarWidget* calendar = ::calendar(dialog);
    QVERIFY(calendar);
    // Mouse events are sent to the viewport because item views handle them there, and pointOf
    // gives its points in the viewport's coordinates.
    QWidget* grid = ::grid(calendar)->viewport();
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (verb == "page") {
        // "2002-05" gives year 2002 from its first four characters and month 5 from what follows
        // the hyphen.
        calendar->setCurrentPage(argument.left(4).toInt(), argument.mid(5).toInt());
    } else if (verb == "click" || verb == "shift") {
        // Both verbs are one click and differ in the modifier alone: with Shift the click extends
        // the run, without it a new one starts.
        QTest::mouseClick(grid, Qt::LeftButton,
                          verb == "shift" ? Qt::ShiftModifier : Qt::NoModifier,
                          pointOf(calendar, day(argument)));
    } else if (verb == "drag") {
        const QDate from = day(argument.section(QLatin1Char('>'), 0, 0));
        const QDate to = day(argument.section(QLatin1Char('>'), 1));
        QTest::mousePress(grid, Qt::LeftButton, {}, pointOf(calendar, from));
        // The pointer enters the days one by one, as in a real drag, so the run has to grow with
        // each move. The drag goes forward in time: with `to` before `from` no move would be sent.
        for (QDate day = from.addDays(1); day <= to; day = day.addDays(1))
            QTest::mouseMove(grid, pointOf(calendar, day));
        // The run follows the pointer while the button is still down.
        const QDate reached = qMin(to, from.addDays(DateDialog::kMaxRunDays - 1));
        // Checked before the release. For 2002-05-13>2002-05-20 the fifth day is the 17th, so
        // `reached` is the 17th although the pointer is already on the 20th.
        QCOMPARE(highlightedDays(calendar, from), daysFrom(from, reached));
        QTest::mouseRelease(grid, Qt::LeftButton, {}, pointOf(calendar, to));
    } else if (verb == "key") {
        // "Shift+Right" is parsed into the Right key with the Shift modifier. The key goes to the
        // focused widget, so a click beforehand has to have left the focus where the calendar gets
        // its keys.
        const QKeyCombination keys = QKeySequence::fromString(argument)[0];
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    } else if (verb == "next") {
        // The name is the one Qt itself gives to the calendar's next-month button.
        tap(child<QToolButton>(calendar, "qt_calendar_nextmonth"));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// Runs the two dialogs through withModal, which takes one callable that opens the dialog and
// another that works on it while it is open, and returns whether a choice was made. The choice
// tests are tables: a row lists the steps to play, and the expected outcome is compared both in
// the return value and in the variables handed to the dialog.
class TestPickers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Change Note Icon -----------------------------------------------------------------------

    void iconTableHoldsEveryNoteIconOnce()
    {
        const QList<NoteIcon>& table = noteIconTable();
        QCOMPARE(table.size(), 19);
        std::set<int> images;
        for (const NoteIcon& icon : table)
            images.insert(icon.image);
        // Nineteen entries with nineteen different numbers, the lowest 2 and the highest 20, can
        // only be every number from 2 to 20 once. The four checks together prove that without
        // listing the numbers.
        QCOMPARE(images.size(), std::size_t(19));
        QCOMPARE(*images.begin(), 2);
        QCOMPARE(*images.rbegin(), 20);
    }

    // Every picture a note can have: the plain note's first, then the table in its order. The
    // note's own picture is the one selected, so OK without looking changes nothing.
    void iconListShowsEveryPictureInOrder()
    {
        // Titles and picture numbers are parallel lists with the row as index, so a new row has to
        // go into both at the same place.
        const QStringList titles = {
            "Plain note",       "Books",        "Business",       "Calendar, Dates", "Shares",
            "Contacts, People", "Diet, Health", "Entertainment",  "General",         "Ideas",
            "Information",      "Music",        "Personal Bests", "Wine, Beer",      "Web related",
            "Things to do",     "Video",        "Lists",          "Travel",          "Sport"};
        // A row and its picture number are unrelated: row 8, "General", has picture 2, and row 19,
        // "Sport", has picture 18. Row 0 is the plain note with picture 0.
        const QList<int> images = {0,  5, 16, 9, 13, 10, 15, 17, 2,  19,
                                   20, 3, 14, 4, 6,  7,  8,  11, 12, 18};

        // Opening on the last row gives the scrolling check below its weight, since the first rows
        // would be in view without any scrolling.
        int image = 18; // Sport, the last row
        const bool chosen = withModal(
            [&] { return runChangeIconDialog(image, nullptr); },
            [&](QDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Change Note Icon"));
                // The prompt is searched for by its text among the dialog's labels, so the test
                // does not depend on the label's object name or place.
                bool prompted = false;
                for (const QLabel* label : dialog->findChildren<QLabel*>())
                    prompted |= label->text() == QStringLiteral("Select the new icon from below:");
                QVERIFY(prompted);
                QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(),
                         QStringLiteral("Cancel"));

                auto* list = child<QListWidget>(dialog, "iconList");
                QVERIFY(list);
                QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
                // The nineteen icons of the table and the plain note.
                QCOMPARE(list->count(), 20);
                for (int row = 0; row < list->count(); ++row) {
                    const QListWidgetItem* item = list->item(row);
                    QCOMPARE(item->text(), titles.at(row));
                    // The item carries its picture number in UserRole, which is what ties the row
                    // to the picture. offeredNoteIcons() has to keep the same order as the list.
                    QCOMPARE(item->data(Qt::UserRole).toInt(), images.at(row));
                    QCOMPARE(offeredNoteIcons().at(row).image, images.at(row));
                    QVERIFY(!item->icon().isNull());
                    QCOMPARE(picture(item->icon()), picture(iconStripPicture(images.at(row))));
                }
                // The pictures differ from row to row: not one picture for all.
                QVERIFY(picture(list->item(0)->icon()) != picture(list->item(1)->icon()));
                QVERIFY(picture(list->item(1)->icon()) != picture(list->item(19)->icon()));
                // The note's own row is selected, current and scrolled into view.
                QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(19)});
                // The current row is separate from the selection. It is where the arrow keys start
                // from, so both have to be on the note's own picture.
                QCOMPARE(list->currentRow(), 19);
                // Polled, so a scroll that happens only after the dialog has been laid out still
                // counts.
                QTRY_VERIFY(list->viewport()->rect().contains(
                    list->visualItemRect(list->item(19)).center()));
                // The dialog is modal, so it has to be ended here for runChangeIconDialog to
                // return. Cancelling makes the expected result false.
                performEnding(dialog, "cancel");
            });
        QVERIFY(!chosen);
    }

    // A row reads: the picture the dialog opens on, the steps, whether the dialog reports a
    // choice, and the picture afterwards. Steps count in rows, while the first and last numbers
    // are picture numbers.
    void iconChoice_data()
    {
        QTest::addColumn<int>("own"); // the note's picture the dialog opens on
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("image"); // after the dialog

        QTest::newRow("OK keeps the note's own picture") << 9 << QStringList{"ok"} << true << 9;
        QTest::newRow("OK keeps the plain note") << 0 << QStringList{"ok"} << true << 0;
        QTest::newRow("Enter keeps the note's own picture")
            << 13 << QStringList{"enter"} << true << 13;
        // A foreign file's number the list does not hold: nothing is selected, and OK keeps it.
        QTest::newRow("OK keeps a picture the list lacks") << 57 << QStringList{"ok"} << true << 57;
        QTest::newRow("the plain note chosen") << 5 << QStringList{"row:0", "ok"} << true << 0;
        // Row 8 holds picture 2, so a dialog that returned the row in place of the picture number
        // would fail here.
        QTest::newRow("General") << 5 << QStringList{"row:8", "ok"} << true << 2;
        QTest::newRow("the last row, Sport") << 0 << QStringList{"row:19", "ok"} << true << 18;
        // Row 18 is picture 12 and row 4 is picture 13. The result has to be 13, from the later
        // click.
        QTest::newRow("the last click counts")
            << 0 << QStringList{"row:18", "row:4", "ok"} << true << 13;
        // There is no "ok" step: the double click alone has to accept the dialog, otherwise it
        // would stay open.
        QTest::newRow("double click chooses at once") << 0 << QStringList{"dbl:18"} << true << 12;
        QTest::newRow("Enter is OK") << 0 << QStringList{"row:10", "enter"} << true << 20;
        // Row 8 is picture 2, so a result of 3 shows that the clicked row was not written back.
        // The next two rows check the same for Esc and for closing the window.
        QTest::newRow("Cancel") << 3 << QStringList{"row:8", "cancel"} << false << 3;
        QTest::newRow("Esc") << 3 << QStringList{"row:8", "esc"} << false << 3;
        QTest::newRow("closing the window") << 3 << QStringList{"row:8", "close"} << false << 3;
    }

    void iconChoice()
    {
        QFETCH(int, own);
        QFETCH(QStringList, steps);
        QFETCH(bool, chosen);
        QFETCH(int, image);

        // The variable goes in as the note's picture and comes out as the chosen one, so it has to
        // be set before the dialog opens.
        int result = own;
        QCOMPARE(withModal([&] { return runChangeIconDialog(result, nullptr); },
                           [&](QDialog* dialog) {
                               for (const QString& step : steps) {
                                   // Catches a dialog that ended too early. The message names the
                                   // step that could no longer be played, so the one before it is
                                   // what closed the dialog.
                                   QVERIFY2(dialog->isVisible(),
                                            qPrintable(QStringLiteral("closed before ") + step));
                                   performOnIcons(dialog, step);
                               }
                           }),
                 chosen);
        QCOMPARE(result, image);
    }

    // ---- Select Date ----------------------------------------------------------------------------

    void dateDialogOpensOnToday()
    {
        const QDate today = QDate::currentDate();
        QWidget owner;
        owner.setGeometry(QRect(120, 90, 900, 700));
        owner.show();
        // The owner has to be on screen before the dialog opens, because its geometry is what the
        // dialog's position is measured against.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        // Both dates start out invalid, so the day the dialog opens on has to come from the dialog
        // and not from its caller.
        QDate first;
        QDate last;
        const bool chosen = withModal(
            [&] { return runSelectDateDialog(first, last, &owner); },
            [&](QDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Date"));
                QCalendarWidget* calendar = ::calendar(dialog);
                QVERIFY(calendar);
                QCOMPARE(calendar->selectedDate(), today);
                QCOMPARE(highlightedDays(calendar, today), QList<QDate>{today});
                QVERIFY(child<QPushButton>(dialog, "okButton"));
                QCOMPARE(child<QPushButton>(dialog, "cancelButton")->text(),
                         QStringLiteral("Cancel"));
                // Its own size, centred over its owner.
                const QSize screen = dialog->screen()->availableGeometry().size();
                QVERIFY(dialog->width() < screen.width() && dialog->height() < screen.height());
                const QPoint offset = dialog->geometry().center() - owner.geometry().center();
                // The horizontal and vertical distances are added: 15 and 15 pixels pass with 30,
                // while 25 and 25 fail with 50.
                QVERIFY2(offset.manhattanLength() < 40,
                         qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
                // OK without a click has to give today as a run of one day, with both ends the
                // same.
                performEnding(dialog, "ok");
            });
        QVERIFY(chosen);
        QCOMPARE(first, today);
        QCOMPARE(last, today);
    }

    void dateChoice_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");

        // The dialog opens on the current month, so the rows first turn to a fixed page. Without
        // that step the days of May 2002 would not be found in the grid.
        const QStringList may = {"page:2002-05"};
        // An invalid date that fills the columns of the cancelled rows. dateChoice does not
        // compare these columns when nothing is chosen.
        const QDate none;
        QTest::newRow("one day") << may + QStringList{"click:2002-05-03", "ok"} << true
                                 << QDate(2002, 5, 3) << QDate(2002, 5, 3);
        QTest::newRow("shift-click extends the run")
            << may + QStringList{"click:2002-05-03", "shift:2002-05-07", "ok"} << true
            << QDate(2002, 5, 3) << QDate(2002, 5, 7);
        // The result is ordered by date, not by the order of the clicks: the anchor, the 7th,
        // comes out as the last day.
        QTest::newRow("shift-click before the anchor")
            << may + QStringList{"click:2002-05-07", "shift:2002-05-03", "ok"} << true
            << QDate(2002, 5, 3) << QDate(2002, 5, 7);
        // The 3rd to the 8th would be six days. The run is cut at its far end to the 3rd to the
        // 7th instead of moving or staying at one day.
        QTest::newRow("a sixth day is refused")
            << may + QStringList{"click:2002-05-03", "shift:2002-05-08", "ok"} << true
            << QDate(2002, 5, 3) << QDate(2002, 5, 7);
        // The limit holds backwards too. The 9th is the anchor and stays, and five days counted
        // back from it begin on the 5th.
        QTest::newRow("a sixth day before the anchor is refused")
            << may + QStringList{"click:2002-05-09", "shift:2002-05-01", "ok"} << true
            << QDate(2002, 5, 5) << QDate(2002, 5, 9);
        // The first shift-click gives the 5th to the 9th. The second is measured from the anchor
        // again and gives the 3rd to the 5th, not the 3rd to the 9th.
        QTest::newRow("a later shift-click keeps the anchor")
            << may + QStringList{"click:2002-05-05", "shift:2002-05-09", "shift:2002-05-03", "ok"}
            << true << QDate(2002, 5, 3) << QDate(2002, 5, 5);
        QTest::newRow("a plain click starts over")
            << may + QStringList{"click:2002-05-03", "shift:2002-05-05", "click:2002-05-10", "ok"}
            << true << QDate(2002, 5, 10) << QDate(2002, 5, 10);
        QTest::newRow("shift with the arrow keys")
            << may + QStringList{"click:2002-05-03", "key:Shift+Right", "key:Shift+Right", "ok"}
            << true << QDate(2002, 5, 3) << QDate(2002, 5, 5);
        // The keys stop on the fifth day, so one step back gives four.
        QTest::newRow("shift with the arrow keys stops at five days")
            << may + QStringList{"click:2002-05-03", "key:Shift+Right", "key:Shift+Right",
                                 "key:Shift+Right",  "key:Shift+Right", "key:Shift+Right",
                                 "key:Shift+Right",  "key:Shift+Left",  "ok"}
            << true << QDate(2002, 5, 3) << QDate(2002, 5, 6);
        // Up goes back a week, from the 10th to the 3rd, which would be eight days. The run is
        // held at the 6th to the 10th.
        QTest::newRow("shift with a week's step is held at five days")
            << may + QStringList{"click:2002-05-10", "key:Shift+Up", "ok"} << true
            << QDate(2002, 5, 6) << QDate(2002, 5, 10);
        // The arrow moves on from the end that was last extended, the 5th, so the new single day
        // is the 6th and not the 4th.
        QTest::newRow("an arrow without shift starts over")
            << may + QStringList{"click:2002-05-03", "shift:2002-05-05", "key:Right", "ok"} << true
            << QDate(2002, 5, 6) << QDate(2002, 5, 6);
        QTest::newRow("dragging across days")
            << may + QStringList{"drag:2002-05-03>2002-05-06", "ok"} << true << QDate(2002, 5, 3)
            << QDate(2002, 5, 6);
        QTest::newRow("dragging past five days")
            << may + QStringList{"drag:2002-05-13>2002-05-20", "ok"} << true << QDate(2002, 5, 13)
            << QDate(2002, 5, 17);
        // 2 June is clicked on the May page, among the next month's days at its end.
        QTest::newRow("across a month end, on the next month's days")
            << may + QStringList{"click:2002-05-30", "shift:2002-06-02", "ok"} << true
            << QDate(2002, 5, 30) << QDate(2002, 6, 2);
        // Turning the page must not lose the anchor: 30 May is still the first day when the
        // shift-click comes on the June page.
        QTest::newRow("across a month end, after turning the page")
            << may + QStringList{"click:2002-05-30", "next", "shift:2002-06-01", "ok"} << true
            << QDate(2002, 5, 30) << QDate(2002, 6, 1);
        // 30 December to 3 January is exactly five days, the longest run allowed, so nothing is
        // cut.
        QTest::newRow("across a year end")
            << QStringList{"page:2001-12", "click:2001-12-30", "shift:2002-01-03", "ok"} << true
            << QDate(2001, 12, 30) << QDate(2002, 1, 3);
        QTest::newRow("Enter is OK")
            << may + QStringList{"click:2002-05-03", "shift:2002-05-04", "enter"} << true
            << QDate(2002, 5, 3) << QDate(2002, 5, 4);
        // These rows mark a run before they leave the dialog, so there is something that could
        // wrongly be handed back.
        for (const char* end : {"cancel", "esc", "close"}) {
            QTest::addRow("%s", end) << may + QStringList{"click:2002-05-03", "shift:2002-05-05",
                                                          QString::fromLatin1(end)}
                                     << false << none << none;
        }
    }

    void dateChoice()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, chosen);
        QFETCH(QDate, first);
        QFETCH(QDate, last);

        // No row uses a date in 1999, so a dialog that writes its dates although it was cancelled
        // is noticed.
        const QDate untouched(1999, 1, 1);
        QDate from = untouched;
        QDate to = untouched;
        const bool result = withModal(
            [&] { return runSelectDateDialog(from, to, nullptr); },
            [&](QDialog* dialog) {
                for (const QString& step : steps) {
                    QVERIFY2(dialog->isVisible(),
                             qPrintable(QStringLiteral("closed before ") + step));
                    // Before the dialog ends, the calendar shows the run it is about to give.
                    if (chosen && &step == &steps.last())
                        QCOMPARE(highlightedDays(calendar(dialog), first), daysFrom(first, last));
                    // Runs after the check of the highlight, because the last step ends the dialog
                    // and its calendar can no longer be relied on afterwards.
                    performOnCalendar(dialog, step);
                }
            });
        QCOMPARE(result, chosen);
        QCOMPARE(from, chosen ? first : untouched);
        QCOMPARE(to, chosen ? last : untouched);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the output of moc has to be included
// after it. Without the include below, its meta-object functions would be missing at link time.
JOTTERWICK_GUI_TEST_MAIN(TestPickers)
#include "test_pickers.moc"
