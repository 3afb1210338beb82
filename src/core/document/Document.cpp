// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/Document.h"

// Keeps documents and views pointing at each other, and passes updates from a document to its
// views. Whichever side is destroyed first clears the link in the other.
DocumentView::~DocumentView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void DocumentView::OnUpdate(DocumentView*, qintptr) {}

Document::~Document()
{
    // Views that outlive the document would otherwise call RemoveView on it from their own
    // destructor.
    for (DocumentView* view : std::as_const(m_views))
        view->m_pDocument = nullptr;
}

void Document::AddView(DocumentView* view)
{
    // A view belongs to one document at a time. Adding it again to the same one moves it to the
    // end instead of listing it twice.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.append(view);
    view->m_pDocument = this;
}

void Document::RemoveView(DocumentView* view)
{
    m_views.removeAll(view);
    view->m_pDocument = nullptr;
}

void Document::UpdateAllViews(DocumentView* sender, qintptr hint)
{
    // Copied: an update may add or remove views.
    const QList<DocumentView*> views = m_views;
    for (DocumentView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint);
    }
}

void Document::InitialUpdateAllViews()
{
    const QList<DocumentView*> views = m_views;
    for (DocumentView* view : views)
        view->OnInitialUpdate();
}
