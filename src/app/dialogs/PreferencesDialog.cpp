// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/PreferencesDialog.h"

#include "app/Prompter.h"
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

namespace {

QCheckBox* AddCheckBox(QWidget* page, QVBoxLayout* layout, const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

// The boxes sit one under the other with a little air between them, as on the handheld's pages.
QVBoxLayout* PageLayout(QWidget* page, int topDialogUnits)
{
    auto* layout = new QVBoxLayout(page);
    const QSize top = DialogUnitsToPixels(page, 4, topDialogUnits);
    layout->setContentsMargins(top.width(), top.height(), top.width(), top.width());
    layout->setSpacing(DialogUnitsToPixels(page, 0, 7).height());
    return layout;
}

} // namespace

GeneralPage::GeneralPage(QWidget* parent) : PreferencesPage(QStringLiteral("General"), parent)
{
    setObjectName(QStringLiteral("generalPage"));
    QVBoxLayout* layout = PageLayout(this, 8);
    m_warningOnDelete = AddCheckBox(this, layout, QStringLiteral("warningOnDeleteCheck"),
                                    QStringLiteral("Warning on note deletion"));
    m_autoOpenLastDocument =
        AddCheckBox(this, layout, QStringLiteral("autoOpenLastDocumentCheck"),
                    QStringLiteral("Automatically open last document on start-up"));
    m_showLines = AddCheckBox(this, layout, QStringLiteral("showLinesInTreeCheck"),
                              QStringLiteral("Show lines in tree"));
    m_autoExpandOverview = AddCheckBox(this, layout, QStringLiteral("autoExpandOverviewCheck"),
                                       QStringLiteral("Automatically expand overview on start-up"));
    layout->addStretch(1);
}

void GeneralPage::DoDataExchange(bool save)
{
    ExchangeCheck(save, m_warningOnDelete, m_bWarningOnDelete);
    ExchangeCheck(save, m_autoOpenLastDocument, m_bAutoOpenLastDocument);
    ExchangeCheck(save, m_showLines, m_bShowLines);
    ExchangeCheck(save, m_autoExpandOverview, m_bAutoExpandOverview);
}

ExportPage::ExportPage(QWidget* parent) : PreferencesPage(QStringLiteral("Export"), parent)
{
    setObjectName(QStringLiteral("exportPage"));
    QVBoxLayout* layout = PageLayout(this, 10);
    m_numberHeadings = AddCheckBox(this, layout, QStringLiteral("numberHeadingsCheck"),
                                   QStringLiteral("Number headings on export"));
    layout->addStretch(1);
}

void ExportPage::DoDataExchange(bool save)
{
    ExchangeCheck(save, m_numberHeadings, m_bNumberHeadings);
}

void ExportPage::OnOK()
{
    UpdateData(true);
}

BackupsPage::BackupsPage(QWidget* parent) : PreferencesPage(QStringLiteral("Backups"), parent)
{
    setObjectName(QStringLiteral("backupsPage"));
    QVBoxLayout* layout = PageLayout(this, 10);
    m_keepBackups = AddCheckBox(this, layout, QStringLiteral("keepBackupsCheck"),
                                QStringLiteral("Keep backup copies"));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_numberOfBackups = new QSpinBox(this);
    m_numberOfBackups->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_numberOfBackups->setObjectName(QStringLiteral("numberOfBackupsSpin"));
    m_numberOfBackups->setRange(1, 9);
    form->addRow(QStringLiteral("&Number of backups:"), m_numberOfBackups);
    auto* folderRow = new QHBoxLayout;
    m_backupFolder = new QLineEdit(this);
    m_backupFolder->setObjectName(QStringLiteral("backupFolderEdit"));
    m_backupFolder->setPlaceholderText(QStringLiteral("Beside the document"));
    m_backupFolder->setMinimumWidth(DialogUnitsToPixels(this, 90, 0).width());
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("backupFolderBrowse"));
    folderRow->addWidget(m_backupFolder, 1);
    folderRow->addWidget(browse);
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
    m_recoveryMinutes->setSpecialValueText(QStringLiteral("never (0)"));
    recoveryLabel->setBuddy(m_recoveryMinutes);
    recoveryRow->addWidget(recoveryLabel);
    recoveryRow->addWidget(m_recoveryMinutes);
    recoveryRow->addWidget(new QLabel(QStringLiteral("minutes"), this));
    recoveryRow->addStretch(1);
    layout->addSpacing(DialogUnitsToPixels(this, 0, 6).height());
    layout->addLayout(recoveryRow);
    layout->addStretch(1);
    connect(m_keepBackups, &QCheckBox::toggled, this, [this, browse](bool on) {
        m_numberOfBackups->setEnabled(on);
        m_backupFolder->setEnabled(on);
        browse->setEnabled(on);
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Backups Folder");
        request.folder = true;
        request.initialFolder = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
        QString folder;
        if (Prompter::Get().FileDialog(request, folder) && !folder.isEmpty())
            m_backupFolder->setText(QDir::toNativeSeparators(folder));
    });
}

void BackupsPage::DoDataExchange(bool save)
{
    ExchangeCheck(save, m_keepBackups, m_bKeepBackups);
    if (save) {
        m_nNumberOfBackups = m_numberOfBackups->value();
        m_strBackupFolder = QDir::fromNativeSeparators(m_backupFolder->text().trimmed());
        m_nRecoveryMinutes = m_recoveryMinutes->value();
    } else {
        m_recoveryMinutes->setValue(qBound(0, m_nRecoveryMinutes, 60));
        m_numberOfBackups->setValue(qBound(1, m_nNumberOfBackups, 9));
        m_backupFolder->setText(QDir::toNativeSeparators(m_strBackupFolder));
        const bool on = m_keepBackups->isChecked();
        m_numberOfBackups->setEnabled(on);
        m_backupFolder->setEnabled(on);
        findChild<QPushButton*>(QStringLiteral("backupFolderBrowse"))->setEnabled(on);
    }
}

void BackupsPage::OnOK()
{
    UpdateData(true);
}

PreferencesDialog::PreferencesDialog(QWidget* parent) : PagedDialog(parent)
{
    m_page1 = new GeneralPage;
    m_page2 = new ExportPage;
    m_page3 = new BackupsPage;
    AddPage(m_page1);
    AddPage(m_page2);
    AddPage(m_page3);
    // The handheld's sheet had only OK and was cancelled by closing it; a desktop user looks for
    // Cancel beside OK.
    AddCancelButton();
    SetDialogSize(186, 160);
}

void RunOptionsSheet(Preferences& options, QWidget* parent)
{
    PreferencesDialog sheet(parent);
    sheet.SetTitle(QStringLiteral("Options"));
    GeneralPage& general = sheet.Page1();
    general.m_bShowLines = options.m_nShowLinesInTree;
    general.m_bWarningOnDelete = options.m_nWarningOnDelete;
    general.m_bAutoOpenLastDocument = options.m_nAutoOpenLastDocument;
    general.m_bAutoExpandOverview = options.m_nAutoExpandOverview;
    ExportPage& exportPage = sheet.Page2();
    exportPage.m_bNumberHeadings = options.m_nNumberAttributesOnExport;
    BackupsPage& backups = sheet.Page3();
    backups.m_bKeepBackups = options.m_nKeepBackups;
    backups.m_nNumberOfBackups = options.m_nNumberOfBackups;
    backups.m_strBackupFolder = options.m_strBackupFolder;
    backups.m_nRecoveryMinutes = options.m_nRecoveryMinutes;

    // Cancel or closing the window keeps the options as they were, even those of a page the user
    // already left.
    if (sheet.DoModal() != IDOK)
        return;

    options.m_nShowLinesInTree = general.m_bShowLines;
    options.m_nWarningOnDelete = general.m_bWarningOnDelete;
    options.m_nAutoOpenLastDocument = general.m_bAutoOpenLastDocument;
    options.m_nAutoExpandOverview = general.m_bAutoExpandOverview;
    options.m_nNumberAttributesOnExport = exportPage.m_bNumberHeadings;
    options.m_nKeepBackups = backups.m_bKeepBackups;
    options.m_nNumberOfBackups = backups.m_nNumberOfBackups;
    options.m_strBackupFolder = backups.m_strBackupFolder;
    options.m_nRecoveryMinutes = backups.m_nRecoveryMinutes;
}
