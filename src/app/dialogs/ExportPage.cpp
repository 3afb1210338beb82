// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/ExportPage.h"

#include "app/dialogs/PreferencesPageLayout.h"

#include <QCheckBox>
#include <QVBoxLayout>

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
