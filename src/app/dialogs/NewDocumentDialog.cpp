// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/NewDocumentDialog.h"

#include "app/Prompter.h"
#include "app/ui/DialogButtons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user choose between an empty document and a template from a list. setTemplates() has to
// run before the dialog is shown, since the constructor leaves the list empty and neither button
// checked. From then on m_fromTemplateChosen holds the answer, kept in step with the buttons by
// chooseFromTemplate(), and runNewDocumentDialog() copies it and the selected name back into the
// request.
NewDocumentDialog::NewDocumentDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Jotterwick Document"));

    auto* create = new QGroupBox(QStringLiteral("Create:"), this);
    m_fromTemplate = new QRadioButton(QStringLiteral("From Template"), create);
    m_fromTemplate->setObjectName(QStringLiteral("fromTemplateButton"));
    m_emptyDocument = new QRadioButton(QStringLiteral("Empty document"), create);
    m_emptyDocument->setObjectName(QStringLiteral("emptyDocumentButton"));
    auto* choice = new QHBoxLayout(create);
    choice->addWidget(m_fromTemplate);
    choice->addWidget(m_emptyDocument);
    choice->addStretch(1);

    auto* label = new QLabel(QStringLiteral("Templates:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("templateList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    label->setBuddy(m_list);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(create);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    // On the handheld only closing the dialog cancelled it; on a desktop Cancel sits beside OK.
    layout->addWidget(addDialogButtons(this, true));

    // clicked comes from the user's clicks and not from setChecked(), so setTemplates() has to set
    // the flag itself when it checks a button.
    connect(m_fromTemplate, &QRadioButton::clicked, this, [this] { chooseFromTemplate(true); });
    connect(m_emptyDocument, &QRadioButton::clicked, this, [this] { chooseFromTemplate(false); });
    // The flag test keeps a double click on the "none found" row from ending the dialog.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_fromTemplateChosen)
            accept();
    });
}

void NewDocumentDialog::setTemplates(const QStringList& fileNames, bool found)
{
    m_list->clear();
    // Undoes the disabling that an earlier call without templates may have left behind.
    m_fromTemplate->setEnabled(true);
    if (found && !fileNames.isEmpty()) {
        m_list->addItems(fileNames);
        m_list->setCurrentRow(0);
        m_fromTemplate->setChecked(true);
        m_fromTemplateChosen = true;
    } else if (!found) {
        // This row is a notice, not a file name. It is not selected here, and the flag set below
        // tells the caller to ignore the list.
        m_list->addItem(QStringLiteral("** None found **"));
        m_fromTemplate->setEnabled(false);
        m_emptyDocument->setChecked(true);
        m_fromTemplateChosen = false;
    }
}

QString NewDocumentDialog::templateName() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void NewDocumentDialog::chooseFromTemplate(bool fromTemplate)
{
    m_fromTemplateChosen = fromTemplate;
    // A disabled list keeps its selection, so going back to "From Template" finds the same
    // template still selected.
    m_list->setEnabled(fromTemplate);
}

bool runNewDocumentDialog(NewDocumentRequest& request, QWidget* parent)
{
    NewDocumentDialog dialog(parent);
    dialog.setTemplates(request.templates, request.templatesFound);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.fromTemplate = dialog.isFromTemplate();
    // Filled in whichever button was chosen: with "Empty document" it can still hold the selected
    // row's text, so fromTemplate must be looked at first.
    request.templateName = dialog.templateName();
    return true;
}
