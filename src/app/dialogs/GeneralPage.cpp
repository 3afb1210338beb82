// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/GeneralPage.h"

#include "app/dialogs/PreferencesPageLayout.h"
#include "core/document/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

// Lets the user edit the general behaviour settings: four check boxes and a choice of what happens
// to unsaved changes. load() copies the settings from a Preferences object into the controls and
// store() copies them back, so edits reach the object only through store(). load() has to come
// first, or store() would write the controls' starting states.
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

    // In the order of the stored value: 0 saves quietly, 1 asks.
    m_saveChanges = new QComboBox(this);
    m_saveChanges->setObjectName(QStringLiteral("saveChangesCombo"));
    m_saveChanges->addItem(QStringLiteral("Save it without asking"));
    m_saveChanges->addItem(QStringLiteral("Ask first"));
    auto* form = new QFormLayout;
    // The question is long: when it and the combo box do not fit side by side, the combo box moves
    // to the line below.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(QStringLiteral("When a document with changes is closed:"), m_saveChanges);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addStretch(1);
}

void GeneralPage::load(const Preferences& options)
{
    showOption(m_warningOnDelete, options.m_warningOnDelete);
    showOption(m_autoOpenLastDocument, options.m_autoOpenLastDocument);
    showOption(m_showLines, options.m_showLinesInTree);
    showOption(m_autoExpandOverview, options.m_autoExpandOverview);
    // Any non-zero value asks, as the document reads it.
    m_saveChanges->setCurrentIndex(options.m_askToSaveChanges != 0 ? 1 : 0);
}

// Writes each control back to the setting load() took it from; other settings in the object are
// left as they are.
void GeneralPage::store(Preferences& options) const
{
    options.m_warningOnDelete = readOption(m_warningOnDelete);
    options.m_autoOpenLastDocument = readOption(m_autoOpenLastDocument);
    options.m_showLinesInTree = readOption(m_showLines);
    options.m_autoExpandOverview = readOption(m_autoExpandOverview);
    // The index itself is the stored value, so reordering the items would change its meaning. A
    // combo box selects its first item when one is added, so this is 0 or 1, not -1. A stored 5
    // loads as index 1 and is written back as 1.
    options.m_askToSaveChanges = m_saveChanges->currentIndex();
}
