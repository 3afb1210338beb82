// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/GeneralPage.h"

#include "app/dialogs/PreferencesPageLayout.h"

#include <QCheckBox>
#include <QVBoxLayout>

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
