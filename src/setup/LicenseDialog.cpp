// SPDX-License-Identifier: GPL-3.0-or-later
#include "LicenseDialog.h"

#include "CurrentDirectory.h"
#include "DialogWidgets.h"
#include "Windows1252.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Shows the licence in a scrollable read-only box above two explanatory paragraphs and the OK and
// Cancel buttons. The text is loaded once, during construction, through licenceText(), so the
// current directory must already be the one that holds the file. Consent is reported through the
// dialog's result.
LicenseDialog::LicenseDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("License Agreement"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A plain text editor, so markup characters in the licence appear as they are written.
    auto* text = new QPlainTextEdit(licenceText(), this);
    text->setObjectName(QStringLiteral("licenseText"));
    text->setReadOnly(true);
    // Read-only, yet still scrollable and selectable from the keyboard.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for a page of the licence at a time, whatever the font.
    const QFontMetrics metrics(text->font());
    // About 64 average characters by 14 lines, measured in the box's own font, frame and scroll
    // bar included.
    text->setFixedSize(metrics.averageCharWidth() * 64, metrics.lineSpacing() * 14);
    layout->addWidget(text);

    layout->addWidget(DialogWidgets::paragraph(
        this, QStringLiteral("licenseNoticeLabel"),
        QStringLiteral("The above text represents the license agreement between you and the "
                       "developer of the software you are about to install.")));
    layout->addWidget(DialogWidgets::paragraph(
        this, QStringLiteral("agreeInstructionsLabel"),
        QStringLiteral("If you agree to the terms of the agreement you should click the 'OK' "
                       "button to continue the installation, otherwise you must click the "
                       "'Cancel' button.")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(
        DialogWidgets::button(this, QStringLiteral("okButton"), QStringLiteral("OK"), true));
    buttons->addStretch();
    buttons->addWidget(DialogWidgets::button(this, QStringLiteral("cancelButton"),
                                             QStringLiteral("Cancel"), false));
    layout->addLayout(buttons);
    // Sized now, from the font it was made with, rather than only once it is shown.
    layout->activate();
}

QString LicenseDialog::licenceText()
{
    QFile file(currentDirectory() + QDir::separator() + QStringLiteral("license.txt"));
    // A file that exists but cannot be opened gives the same note, and OK stays usable in that
    // case.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("License file not found!");
    // Decoding maps each byte to one character, so no byte sequence can make it fail.
    return decodeWindows1252(file.readAll());
}
