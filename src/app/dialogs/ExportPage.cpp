// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/ExportPage.h"

#include "app/dialogs/PreferencesPageLayout.h"
#include "core/document/Preferences.h"

#include <QCheckBox>
#include <QVBoxLayout>

// Shows the single export setting as a check box, which load() fills from a Preferences object and
// store() writes back to it.
ExportPage::ExportPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("exportPage"));
    auto* layout = new QVBoxLayout(this);
    m_numberHeadings = addCheckBox(this, layout, QStringLiteral("numberHeadingsCheck"),
                                   QStringLiteral("Number headings on export"));
    // Takes up the spare height, so the box stays at the top when the page is made taller.
    layout->addStretch(1);
}

void ExportPage::load(const Preferences& options)
{
    showOption(m_numberHeadings, options.m_numberAttributesOnExport);
}

void ExportPage::store(Preferences& options) const
{
    options.m_numberAttributesOnExport = readOption(m_numberHeadings);
}
