// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QRadioButton;
struct NewDocumentRequest;

// "New Jotterwick Document": start empty or from one of the templates the caller found.
class NewDocumentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NewDocumentDialog(QWidget* parent = nullptr);

    // The templates' file names (no folder), listed in this order with the first selected and
    // "From Template" chosen. Without `found` the list says none were found and only "Empty
    // document" can be chosen.
    void setTemplates(const QStringList& fileNames, bool found);

    // After Accepted: whether "From Template" was chosen, and the selected entry's text (empty
    // when none was selected).
    bool isFromTemplate() const { return m_fromTemplateChosen; }
    QString templateName() const;

private:
    void chooseFromTemplate(bool fromTemplate);

    bool m_fromTemplateChosen = false;
    QRadioButton* m_fromTemplate;
    QRadioButton* m_emptyDocument;
    QListWidget* m_list;
};

// Runs the dialog over `request`'s templates and fills in its answers. False when cancelled.
bool runNewDocumentDialog(NewDocumentRequest& request, QWidget* parent);
