// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/BackupsPage.h"

#include "app/Prompter.h"
#include "app/dialogs/PreferencesPageLayout.h"
#include "core/document/Preferences.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Lets the user edit the backup and recovery settings held in a Preferences object. The
// constructor builds the controls and their connections, load() copies the settings into them, and
// store() copies them back; in between, edits live only in the widgets. load() has to run before
// store(), or the controls' starting values would overwrite the settings. The check box decides
// whether the other backup controls can be used.
BackupsPage::BackupsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backupsPage"));
    auto* layout = new QVBoxLayout(this);
    m_keepBackups = addCheckBox(this, layout, QStringLiteral("keepBackupsCheck"),
                                QStringLiteral("Keep backup copies"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_numberOfBackups = new QSpinBox(this);
    m_numberOfBackups->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_numberOfBackups->setObjectName(QStringLiteral("numberOfBackupsSpin"));
    // The same limits stand in load(); change both together.
    m_numberOfBackups->setRange(1, 9);
    form->addRow(QStringLiteral("&Number of backups:"), m_numberOfBackups);
    auto* folderRow = new QHBoxLayout;
    m_backupFolder = new QLineEdit(this);
    m_backupFolder->setObjectName(QStringLiteral("backupFolderEdit"));
    m_backupFolder->setPlaceholderText(QStringLiteral("Beside the document"));
    // Room for a folder's name, not just a few letters of it.
    m_backupFolder->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
    m_browse = new QPushButton(QStringLiteral("&Browse..."), this);
    m_browse->setObjectName(QStringLiteral("backupFolderBrowse"));
    folderRow->addWidget(m_backupFolder, 1);
    folderRow->addWidget(m_browse);
    // A row that is a layout gets no label buddy of its own: the mnemonic needs one.
    auto* folderLabel = new QLabel(QStringLiteral("Backups &folder:"), this);
    folderLabel->setBuddy(m_backupFolder);
    form->addRow(folderLabel, folderRow);
    layout->addLayout(form);

    auto* recoveryRow = new QHBoxLayout;
    auto* recoveryLabel = new QLabel(QStringLiteral("Save &recovery data every"), this);
    m_recoveryMinutes = new QSpinBox(this);
    m_recoveryMinutes->setObjectName(QStringLiteral("recoveryMinutesSpin"));
    m_recoveryMinutes->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_recoveryMinutes->setRange(0, 60);
    // A spin box shows this text in place of its lowest value, so at 0 the field reads "never (0)"
    // while value() still returns 0.
    m_recoveryMinutes->setSpecialValueText(QStringLiteral("never (0)"));
    recoveryLabel->setBuddy(m_recoveryMinutes);
    recoveryRow->addWidget(recoveryLabel);
    recoveryRow->addWidget(m_recoveryMinutes);
    recoveryRow->addWidget(new QLabel(QStringLiteral("minutes"), this));
    recoveryRow->addStretch(1);
    layout->addLayout(recoveryRow);
    layout->addStretch(1);

    connect(m_keepBackups, &QCheckBox::toggled, this, &BackupsPage::enableBackupControls);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Backups Folder");
        request.folder = true;
        // The field shows the platform's separators, while Qt's own paths use "/", so the text is
        // converted on the way in and again on the way out.
        request.initialFolder = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
        QString folder;
        if (Prompter::instance().fileDialog(request, folder) && !folder.isEmpty())
            m_backupFolder->setText(QDir::toNativeSeparators(folder));
    });
}

// Fills the controls from the settings. A stored count of 12 shows as 9, and a later store()
// writes that 9 back, even if the user touched nothing.
void BackupsPage::load(const Preferences& options)
{
    showOption(m_keepBackups, options.m_keepBackups);
    m_numberOfBackups->setValue(qBound(1, options.m_numberOfBackups, 9));
    m_backupFolder->setText(QDir::toNativeSeparators(options.m_backupFolder));
    m_recoveryMinutes->setValue(qBound(0, options.m_recoveryMinutes, 60));
    // The toggled signal comes only when the box changes state. Loading the state it already has
    // sends none, so the dependent controls are set here directly.
    enableBackupControls(m_keepBackups->isChecked());
}

// Writes the controls back, the disabled ones too, so the count and the folder survive while
// backups are switched off. A folder of blanks only is trimmed to an empty one, which the field
// shows as "Beside the document".
void BackupsPage::store(Preferences& options) const
{
    options.m_keepBackups = readOption(m_keepBackups);
    options.m_numberOfBackups = m_numberOfBackups->value();
    options.m_backupFolder = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
    options.m_recoveryMinutes = m_recoveryMinutes->value();
}

// The recovery interval is left out on purpose of this group: it stays editable whether or not
// backups are kept.
void BackupsPage::enableBackupControls(bool on)
{
    m_numberOfBackups->setEnabled(on);
    m_backupFolder->setEnabled(on);
    m_browse->setEnabled(on);
}
