// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/AboutDialog.h"

#include "JotterwickVersion.h"
#include "app/ui/Resources.h"
#include "core/document/RegistryValues.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("About Jotterwick"));

    auto* icon = new QLabel(Body());
    icon->setObjectName(QStringLiteral("icon"));
    InitResources();
    QPixmap picture(QStringLiteral(":/jotterwick.png"));
    if (picture.isNull())
        picture = QGuiApplication::windowIcon().pixmap(32, 32);
    if (picture.isNull())
        icon->hide();
    else
        icon->setPixmap(picture);

    auto* name = new QLabel(QStringLiteral("Jotterwick for Pocket PC"), Body());
    auto* label = new QLabel(QStringLiteral("Version:"), Body());
    m_version = new QLineEdit(Body());
    m_version->setObjectName(QStringLiteral("versionField"));
    m_version->setReadOnly(true);
    label->setBuddy(m_version);
    auto* licence = new QLabel(
        QStringLiteral("Free software under the GNU General Public License, version 3 or later. "
                       "It comes with NO WARRANTY."),
        Body());
    licence->setObjectName(QStringLiteral("licence"));
    licence->setWordWrap(true);

    auto* layout = new QGridLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1, 1, 2);
    layout->addWidget(label, 1, 1);
    layout->addWidget(m_version, 1, 2);
    layout->addWidget(licence, 2, 1, 1, 2);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 1);

    SetDialogSize(140, 56);
}

void AboutDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    m_strVersion = Registry::Version.Get();
    // A build run without installing records no version; it still knows its own.
    if (m_strVersion.isEmpty())
        m_strVersion = QStringLiteral(JOTTERWICK_VERSION);
    m_version->setText(m_strVersion);
    OkButton()->setFocus();
}
