// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/GeneralPage.h"

#include "app/dialogs/PreferencesPageLayout.h"
#include "core/document/Preferences.h"

#include <QCheckBox>
#include <QVBoxLayout>

GeneralPage::GeneralPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generalPage"));
    auto* layout = new QVBoxLayout(this);
    m_warningOnDelete = addCheckBox(this, layout, QStringLiteral("warningOnDeleteCheck"),
                                    QStringLiteral("Warning on note deletion"));
    m_autoOpenLastDocument =
        addCheckBox(this, layout, QStringLiteral("autoOpenLastDocumentCheck"),
                    QStringLiteral("Automatically open last document on start-up"));
    m_showLines = addCheckBox(this, layout, QStringLiteral("showLinesInTreeCheck"),
                              QStringLiteral("Show lines in tree"));
    m_autoExpandOverview = addCheckBox(this, layout, QStringLiteral("autoExpandOverviewCheck"),
                                       QStringLiteral("Automatically expand overview on start-up"));
    layout->addStretch(1);
}

void GeneralPage::load(const Preferences& options)
{
    showOption(m_warningOnDelete, options.m_nWarningOnDelete);
    showOption(m_autoOpenLastDocument, options.m_nAutoOpenLastDocument);
    showOption(m_showLines, options.m_nShowLinesInTree);
    showOption(m_autoExpandOverview, options.m_nAutoExpandOverview);
}

void GeneralPage::store(Preferences& options) const
{
    options.m_nWarningOnDelete = readOption(m_warningOnDelete);
    options.m_nAutoOpenLastDocument = readOption(m_autoOpenLastDocument);
    options.m_nShowLinesInTree = readOption(m_showLines);
    options.m_nAutoExpandOverview = readOption(m_autoExpandOverview);
}
