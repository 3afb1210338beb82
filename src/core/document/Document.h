// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

class Document;

// A view shows a document. The document tells its views when its contents change (with a hint
// saying what changed) and when it has been created or loaded anew.
class DocumentView
{
public:
    virtual ~DocumentView();

    Document* GetDocument() const { return m_pDocument; }

    // A document was created or opened: rebuild from it. By default a general refresh.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    virtual void OnUpdate(DocumentView* sender, qintptr hint);

private:
    friend class Document;
    Document* m_pDocument = nullptr;
};

// What is left of the document base: the views that show a document.
class Document : public QObject
{
    Q_OBJECT

public:
    Document() = default;
    ~Document() override;

    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    const QList<DocumentView*>& GetViews() const { return m_views; }
    void UpdateAllViews(DocumentView* sender, qintptr hint = 0);
    void InitialUpdateAllViews();

private:
    QList<DocumentView*> m_views;
};
