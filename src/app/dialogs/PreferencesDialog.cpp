// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/PreferencesDialog.h"

#include "app/dialogs/BackupsPage.h"
#include "app/dialogs/ExportPage.h"
#include "app/dialogs/GeneralPage.h"
#include "app/ui/DialogButtons.h"
#include "core/document/Preferences.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

PreferencesDialog::PreferencesDialog(QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_general(new GeneralPage),
      m_export(new ExportPage), m_backups(new BackupsPage)
{
    setWindowTitle(QStringLiteral("Options"));
    m_tabs->addTab(m_general, QStringLiteral("General"));
    m_tabs->addTab(m_export, QStringLiteral("Export"));
    m_tabs->addTab(m_backups, QStringLiteral("Backups"));
    m_tabs->setCurrentIndex(0);
    m_opened = QList<bool>(m_tabs->count(), false);
    m_opened[0] = true;
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < m_opened.size())
            m_opened[index] = true;
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    // The handheld's sheet had only OK and was cancelled by closing it; a desktop user looks for
    // Cancel beside OK.
    layout->addWidget(addDialogButtons(this, true));
}

void PreferencesDialog::load(const Preferences& options)
{
    m_general->load(options);
    m_export->load(options);
    m_backups->load(options);
}

void PreferencesDialog::store(Preferences& options) const
{
    if (m_opened[m_tabs->indexOf(m_general)])
        m_general->store(options);
    if (m_opened[m_tabs->indexOf(m_export)])
        m_export->store(options);
    if (m_opened[m_tabs->indexOf(m_backups)])
        m_backups->store(options);
}

void runOptionsSheet(Preferences& options, QWidget* parent)
{
    PreferencesDialog sheet(parent);
    sheet.load(options);
    // Cancel or closing the window keeps the options as they were, even those of a page the user
    // already left.
    if (sheet.exec() != QDialog::Accepted)
        return;
    sheet.store(options);
}
