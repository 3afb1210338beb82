// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ui/Dialog.h"

#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QRadioButton;
struct NewDocumentRequest;

// "New Jotterwick Document": start empty or from one of the templates the caller found.
class NewDocumentDialog : public Dialog
{
    Q_OBJECT

public:
    explicit NewDocumentDialog(QWidget* parent = nullptr);

    // A template's file name (no folder), listed in the order added.
    void AddTemplate(const QString& fileName);
    void SetTemplatesFound(bool bFound);

    // Once accepted: whether "From Template" was chosen, and the selected entry's text (empty when
    // none was selected).
    bool IsFromTemplate() const { return m_bFromTemplate; }
    QString GetTemplateName() const { return m_strTemplateName; }

protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;

private:
    void OnFromTemplateClicked();
    void OnEmptyDocumentClicked();
    void OnTemplateDoubleClicked(QListWidgetItem* item);

    QString m_strTemplateName;
    bool m_bTemplatesFound = false;
    bool m_bFromTemplate = false;
    QStringList m_templateNames;

    QRadioButton* m_fromTemplate;
    QRadioButton* m_emptyDocument;
    QListWidget* m_list;
};

// Runs the dialog over `request`'s templates and fills in its answers. False when cancelled.
bool RunNewDocumentDialog(NewDocumentRequest& request, QWidget* parent);
