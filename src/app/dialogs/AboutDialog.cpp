// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/AboutDialog.h"

#include "JotterwickVersion.h"
#include "app/ui/DialogButtons.h"
#include "app/ui/Resources.h"
#include "core/document/RegistryValues.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a small window that shows the program's picture, name, version and licence. All the work
// happens in this constructor: it finds a picture and a version text, each with a fallback, lays
// them out in a grid, and puts the button row below. Nothing is kept in members, and each widget
// has the dialog as its parent, which deletes it.
AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Jotterwick"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    // Must come before the pixmap is loaded: a ":/" path is found only once its resource data is
    // registered.
    initResources();
    QPixmap picture(QStringLiteral(":/jotterwick.png"));
    if (picture.isNull())
        picture = QGuiApplication::windowIcon().pixmap(32, 32);
    if (picture.isNull())
        icon->hide();
    else
        icon->setPixmap(picture);

    auto* name = new QLabel(QStringLiteral("Jotterwick for Pocket PC"), this);
    auto* label = new QLabel(QStringLiteral("Version:"), this);
    auto* version = new QLineEdit(this);
    version->setObjectName(QStringLiteral("versionField"));
    version->setReadOnly(true);
    QString installed = Registry::Version.value();
    // A build run without installing records no version; it still knows its own.
    if (installed.isEmpty())
        installed = QStringLiteral(JOTTERWICK_VERSION);
    version->setText(installed);
    label->setBuddy(version);
    auto* licence = new QLabel(
        QStringLiteral("Free software under the GNU General Public License, version 3 or later. "
                       "It comes with NO WARRANTY."),
        this);
    licence->setObjectName(QStringLiteral("licence"));
    licence->setWordWrap(true);

    auto* grid = new QGridLayout;
    // The icon spans the rows of the name and the version; the licence starts in column 1, so it
    // lines up with the name.
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(name, 0, 1, 1, 2);
    grid->addWidget(label, 1, 1);
    grid->addWidget(version, 1, 2);
    grid->addWidget(licence, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    QDialogButtonBox* buttons = addDialogButtons(this, false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);
    // A word-wrapped label alone would make the dialog tall and narrow.
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    // The version field takes the focus even though it is read-only, and it was created before the
    // buttons, so OK is given the focus explicitly.
    okButton(buttons)->setFocus();
}
