// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/NewDocumentDialog.h"

#include "app/Prompter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

NewDocumentDialog::NewDocumentDialog(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(QStringLiteral("New Jotterwick Document"));

    auto* create = new QGroupBox(QStringLiteral("Create:"), Body());
    m_fromTemplate = new QRadioButton(QStringLiteral("From Template"), create);
    m_fromTemplate->setObjectName(QStringLiteral("fromTemplateButton"));
    m_emptyDocument = new QRadioButton(QStringLiteral("Empty document"), create);
    m_emptyDocument->setObjectName(QStringLiteral("emptyDocumentButton"));
    auto* choice = new QHBoxLayout(create);
    choice->addWidget(m_fromTemplate);
    choice->addWidget(m_emptyDocument);
    choice->addStretch(1);

    auto* label = new QLabel(QStringLiteral("Templates:"), Body());
    m_list = new QListWidget(Body());
    m_list->setObjectName(QStringLiteral("templateList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    label->setBuddy(m_list);

    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(create);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);

    connect(m_fromTemplate, &QRadioButton::clicked, this,
            &NewDocumentDialog::OnFromTemplateClicked);
    connect(m_emptyDocument, &QRadioButton::clicked, this,
            &NewDocumentDialog::OnEmptyDocumentClicked);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            &NewDocumentDialog::OnTemplateDoubleClicked);

    // On the handheld only closing the dialog cancelled it; on a desktop Cancel sits beside OK.
    AddCancelButton();
    SetDialogSize(159, 165);
}

void NewDocumentDialog::AddTemplate(const QString& fileName)
{
    m_templateNames.append(fileName);
}

void NewDocumentDialog::SetTemplatesFound(bool bFound)
{
    m_bTemplatesFound = bFound;
}

void NewDocumentDialog::OnInitDialog()
{
    if (m_bTemplatesFound && !m_templateNames.isEmpty()) {
        m_list->addItems(m_templateNames);
        m_list->setCurrentRow(0);
        m_strTemplateName = m_list->item(0)->text();
        m_fromTemplate->setChecked(true);
        m_bFromTemplate = true;
    } else if (!m_bTemplatesFound) {
        m_list->addItem(QStringLiteral("** None found **"));
        m_fromTemplate->setEnabled(false);
        m_emptyDocument->setChecked(true);
    }
    Dialog::OnInitDialog();
}

void NewDocumentDialog::DoDataExchange(bool save)
{
    if (save) {
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        m_strTemplateName = selected.isEmpty() ? QString() : selected.first()->text();
        return;
    }
    // Selects the first entry that begins with the name, as the list's own prefix search would.
    if (m_strTemplateName.isEmpty())
        return;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->text().startsWith(m_strTemplateName, Qt::CaseInsensitive)) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

void NewDocumentDialog::OnFromTemplateClicked()
{
    m_bFromTemplate = true;
    m_list->setEnabled(true);
}

void NewDocumentDialog::OnEmptyDocumentClicked()
{
    m_bFromTemplate = false;
    m_list->setEnabled(false);
}

void NewDocumentDialog::OnTemplateDoubleClicked(QListWidgetItem*)
{
    if (m_bFromTemplate)
        OnOK();
}

bool RunNewDocumentDialog(NewDocumentRequest& request, QWidget* parent)
{
    NewDocumentDialog dialog(parent);
    for (const QString& name : request.templates)
        dialog.AddTemplate(name);
    dialog.SetTemplatesFound(request.templatesFound);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    request.fromTemplate = dialog.IsFromTemplate();
    request.templateName = dialog.GetTemplateName();
    return true;
}
