// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppPrompter.h"

#include "app/dialogs/ItemCatalogueDialog.h"
#include "app/dialogs/NewDocumentDialog.h"
#include "app/dialogs/PreferencesDialog.h"
#include "app/dialogs/RenameNoteDialog.h"
#include "app/outline/ChangeIconDialog.h"
#include "app/text/DateDialog.h"
#include "app/text/ReplacePrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Puts the program's questions to the user as modal dialogs and turns what was pressed into the
// answer values callers work with. Each box built here takes the same path: texts and buttons
// first, default and Escape button where set, keepCaptionRoom() as the last step before exec(),
// then the pressed button mapped to an answer. The catalogue, rename, icon, date, options, replace
// and new-document questions go straight to dialog functions kept elsewhere. Nothing is remembered
// between calls, and the parent window is looked up anew for each question.
QWidget* owner()
{
    // Null while no window of the program is active, for instance when a question comes up during
    // start-up before the main window is shown. The dialog then simply has no parent.
    return QApplication::activeWindow();
}

// A short message makes a box so narrow that the window manager shortens its caption to "J…k".
// The box keeps room for the caption in a bold title font, the window's icon and three title-bar
// buttons. Called last: QMessageBox builds its layout anew whenever its text or icon change.
void keepCaptionRoom(QMessageBox& box)
{
    // Measured in bold because title bars often use a bold font and Qt does not tell which one.
    // With a caption 70 pixels wide and a font 20 pixels high the width comes to 70 + 8 * 20 = 230
    // pixels.
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    // That QMessageBox uses a grid is a detail of Qt, so the cast is checked: with another layout
    // the box just keeps its natural width. The spacer takes a new row below the last and spans
    // every column, which widens the box as a whole without stretching one column. The layout owns
    // it from then on.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

// Shows a box with one of the fixed button sets and waits for the answer. The answer is one the
// set offers, even when the box is closed without a button, so a caller has to handle only the
// answers of the set it asked for.
MessageAnswer AppPrompter::messageBox(const QString& text, const QString& caption,
                                      MessageButtons buttons, MessageIcon icon)
{
    QMessageBox box(owner());
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Jotterwick") : caption);
    box.setText(text);
    // There is no default case here or in the switch over the buttons, so a compiler that checks
    // enum switches can point at a value added later. MessageIcon::None leaves the box without an
    // icon.
    switch (icon) {
    case MessageIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::None:
        break;
    }
    // The buttons have to be in the box before one of them can be renamed or made the default or
    // Escape button, so setStandardButtons() comes first in each case.
    switch (buttons) {
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::SaveDiscardCancel:
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Some desktops name Discard "Close without Saving", which is wrong before an open.
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Discard"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    keepCaptionRoom(box);
    // All buttons of this box are standard ones, so exec() returns the StandardButton value of the
    // one pressed. The boxes below add buttons of their own, for which that value says nothing;
    // they compare clickedButton() instead. Events are still handled while exec() waits, so other
    // code of the program can run before it returns.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Save:
        return MessageAnswer::Save;
    case QMessageBox::Discard:
        return MessageAnswer::Discard;
    default:
        // Closed without a button: the way out, as Escape would be.
        return buttons == MessageButtons::YesNo ? MessageAnswer::No
               : buttons == MessageButtons::Ok  ? MessageAnswer::Ok
                                                : MessageAnswer::Cancel;
    }
}

// Example: "Notes|*.abc|All files (*.*)|*.*||" splits into four parts. "Notes" has no parenthesis
// and becomes "Notes (*.abc)", "All files (*.*)" stays as it is, and the result is "Notes
// (*.abc);;All files (*.*)". An empty filter gives an empty string.
QString AppPrompter::qtFilter(const QString& filter)
{
    // Skipping empty parts removes the closing "||". It would also remove an empty name or pattern
    // in the middle and shift the pairs after it, so both halves of each pair must have text.
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Names stand at even places and their patterns right after them. The bound leaves out a last
    // name without a pattern instead of reading past the end of the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        // Qt reads the patterns from the parentheses; add them when the name lacks them.
        filters << (name.contains(QLatin1Char('('))
                        ? name
                        : QStringLiteral("%1 (%2)").arg(name, parts[i + 1]));
    }
    return filters.join(QStringLiteral(";;"));
}

// Sets `path` only when it returns true; after a cancel the caller's value is unchanged.
bool AppPrompter::fileDialog(const FileDialogRequest& request, QString& path)
{
    QFileDialog dialog(owner(), request.title);
    dialog.setNameFilter(qtFilter(request.filter));
    // Added by the dialog to a typed name that has no extension.
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setDirectory(request.initialFolder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : request.initialFolder);
    // `folder` is tested first and wins over `open`; mustExist and confirmOverwrite have no effect
    // then.
    if (request.folder) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (request.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // With AnyFile the user can name a file that does not exist, so a caller that leaves
        // mustExist off must be ready for such a path.
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before replacing a file unless told not to, so only the request without
        // confirmation needs an option.
        if (!request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    // A pattern as the proposed name only repeats the filter; leave the name field empty.
    if (!request.fileName.isEmpty() && !request.fileName.contains(QLatin1Char('*')))
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    return true;
}

// The request is handed on by reference, so whatever the dialog function writes into it reaches
// the caller.
bool AppPrompter::askNewDocument(NewDocumentRequest& request)
{
    return runNewDocumentDialog(request, owner());
}

void AppPrompter::runOptionsDialog(Preferences& options)
{
    runOptionsSheet(options, owner());
}

ReplaceAnswer AppPrompter::askReplace()
{
    return runReplacePrompt(owner());
}

namespace {

// "The document could not be saved." with the reason: Save As... (the default), Discard changes
// where `offerDiscard`, and Cancel.
FailedSaveAnswer askAboutFailedSave(QWidget* owner, const QString& reason, bool offerDiscard)
{
    // `owner` is the parameter here and hides the function of the same name; the two callers look
    // up the active window and pass it in.
    QMessageBox box(owner);
    box.setWindowTitle(QStringLiteral("Jotterwick"));
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("The document could not be saved."));
    box.setInformativeText(reason);
    // The box owns its buttons, so these pointers may be compared only while `box` still exists.
    QPushButton* saveAs = box.addButton(QStringLiteral("Save As..."), QMessageBox::AcceptRole);
    QPushButton* discard = offerDiscard ? box.addButton(QStringLiteral("Discard changes"),
                                                        QMessageBox::DestructiveRole)
                                        : nullptr;
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    keepCaptionRoom(box);
    box.exec();
    if (box.clickedButton() == saveAs)
        return FailedSaveAnswer::SaveElsewhere;
    // `discard` is checked for null first: clickedButton() can be null too, and two nulls would
    // compare equal and report Discard where it was never offered.
    if (discard && box.clickedButton() == discard)
        return FailedSaveAnswer::Discard;
    // Anything but the two buttons above counts as Cancel, the answer that neither saves nor
    // throws away changes.
    return FailedSaveAnswer::Cancel;
}

} // namespace

// Differs from askSaveElsewhere() only in offering "Discard changes", so only this one can return
// FailedSaveAnswer::Discard.
FailedSaveAnswer AppPrompter::askAfterFailedSave(const QString& reason)
{
    return askAboutFailedSave(owner(), reason, true);
}

FailedSaveAnswer AppPrompter::askSaveElsewhere(const QString& reason)
{
    return askAboutFailedSave(owner(), reason, false);
}

LockedElsewhereAnswer AppPrompter::askLockedElsewhere(const QString& holder)
{
    QMessageBox box(owner());
    box.setWindowTitle(QStringLiteral("Jotterwick"));
    box.setIcon(QMessageBox::Warning);
    box.setText(QStringLiteral("Another copy of Jotterwick has this document open."));
    box.setInformativeText(
        QStringLiteral("It is held by %1, on another computer. Open it anyway only if you know "
                       "that copy is no longer running: otherwise one copy's changes will "
                       "overwrite the other's.")
            .arg(holder));
    QPushButton* anyway =
        box.addButton(QStringLiteral("Open anyway"), QMessageBox::DestructiveRole);
    QPushButton* readOnly =
        box.addButton(QStringLiteral("Open read-only"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter opens read-only and Escape cancels, so the one answer that can cost somebody's changes
    // has to be picked on purpose.
    box.setDefaultButton(readOnly);
    box.setEscapeButton(cancel);
    keepCaptionRoom(box);
    box.exec();
    if (box.clickedButton() == anyway)
        return LockedElsewhereAnswer::OpenAnyway;
    if (box.clickedButton() == readOnly)
        return LockedElsewhereAnswer::ReadOnly;
    return LockedElsewhereAnswer::Cancel;
}

// Shows one of two boxes. When the path has become a link, the answers are SaveElsewhere or
// Cancel, whatever offerKeepMine says; otherwise Reload is offered too, and KeepMine if the
// question allows it.
ChangedOnDiskAnswer AppPrompter::askChangedOnDisk(const ChangedOnDiskQuestion& question)
{
    QMessageBox box(owner());
    box.setWindowTitle(QStringLiteral("Jotterwick"));
    box.setIcon(QMessageBox::Warning);
    if (!question.nowLinkTo.isEmpty()) {
        // Whoever put the link there chose the file a save would replace: no Keep mine.
        box.setText(
            QStringLiteral("%1 is now a link to %2.").arg(question.path, question.nowLinkTo));
        box.setInformativeText(QStringLiteral(
            "It was no link when this document was opened or last saved, and a save does not "
            "write through it, since it could replace another file. Save this document under "
            "another name."));
        QPushButton* saveAs = box.addButton(QStringLiteral("Save As..."), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(saveAs);
        box.setEscapeButton(cancel);
        keepCaptionRoom(box);
        box.exec();
        return box.clickedButton() == saveAs ? ChangedOnDiskAnswer::SaveElsewhere
                                             : ChangedOnDiskAnswer::Cancel;
    }
    box.setText(QStringLiteral("%1 was changed by another program.").arg(question.path));
    // The explanation names only the answers offered.
    box.setInformativeText(
        question.offerKeepMine
            ? QStringLiteral("This document has changes of its own that are not saved. Reload "
                             "the file and lose them, keep yours (the next save replaces the "
                             "file), or save yours under another name.")
            : QStringLiteral("This document has changes of its own that are not saved, and "
                             "this copy cannot replace the file. Reload the file and lose them, "
                             "or save yours under another name."));
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::DestructiveRole);
    // Stays null when not offered, which the comparison after exec() has to allow for.
    QPushButton* keep = question.offerKeepMine
                            ? box.addButton(QStringLiteral("Keep mine"), QMessageBox::AcceptRole)
                            : nullptr;
    QPushButton* saveAs = box.addButton(QStringLiteral("Save As..."), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter loses nobody's work.
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    keepCaptionRoom(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == reload)
        return ChangedOnDiskAnswer::Reload;
    // Without the first test, a box that ended with no button clicked would match a null `keep`
    // and be taken for KeepMine.
    if (clicked && clicked == keep)
        return ChangedOnDiskAnswer::KeepMine;
    if (clicked == saveAs)
        return ChangedOnDiskAnswer::SaveElsewhere;
    return ChangedOnDiskAnswer::Cancel;
}

RecoveryAnswer AppPrompter::askRecovery(const RecoveryQuestion& question)
{
    QMessageBox box(owner());
    box.setWindowTitle(QStringLiteral("Jotterwick"));
    box.setIcon(QMessageBox::Question);
    box.setText(QStringLiteral("Jotterwick did not close properly last time. Changes that were not "
                               "saved can be recovered:"));
    // Both values go into a single arg() call. With two calls in a row, a document name containing
    // "%2" would have the time put into it.
    QString details = QStringLiteral("%1, as of %2.\n\nRecover opens them as the document, "
                                     "not yet saved. Discard deletes them. Later keeps them for "
                                     "the next start.")
                          .arg(question.document, question.time);
    // The ending is shared by both forms. With othersWaiting at 1 the text says "One other
    // document also has recovery data", with 3 it says "3 other documents also have recovery
    // data", and with 0 the paragraph is left out.
    if (question.othersWaiting > 0)
        details += (question.othersWaiting == 1
                        ? QStringLiteral("\n\nOne other document also has recovery data")
                        : QStringLiteral("\n\n%1 other documents also have recovery data")
                              .arg(question.othersWaiting)) +
                   QStringLiteral(": after Discard you are asked about the next, otherwise at "
                                  "the next start.");
    box.setInformativeText(details);
    QPushButton* recover = box.addButton(QStringLiteral("&Recover"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(QStringLiteral("&Later"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    // Escape means Later, and so does the fall-through at the end: the recovery data is deleted
    // only when Discard itself is pressed.
    box.setEscapeButton(later);
    keepCaptionRoom(box);
    box.exec();
    if (box.clickedButton() == recover)
        return RecoveryAnswer::Recover;
    if (box.clickedButton() == discard)
        return RecoveryAnswer::Discard;
    return RecoveryAnswer::Later;
}

bool AppPrompter::itemCatalogue(CatalogueRequest& request)
{
    return runItemCatalogueDialog(request, owner());
}

bool AppPrompter::renameNote(QString& name)
{
    return runRenameNoteDialog(name, owner());
}

bool AppPrompter::changeNoteIcon(int& image)
{
    return runChangeIconDialog(image, owner());
}

bool AppPrompter::selectDate(QDate& first, QDate& last)
{
    return runSelectDateDialog(first, last, owner());
}
