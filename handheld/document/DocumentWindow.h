#pragma once

#include <QString>

// What only the window showing a document can tell it. A signal carries news from the document to
// its panes; these are the answers the document needs back, at the moment it asks.
class DocumentWindow
{
public:
    virtual ~DocumentWindow() = default;

    // The shown note's text as it stands in the text pane, typed but perhaps not yet stored, so a
    // save or a recovery copy has the last keystrokes. The pane's text is read, not stored: its
    // undo and selection stay as they are.
    virtual QString EditedText() const = 0;
    // False while the document must not change under the user nor ask anything: a dialog, a
    // menu, a drag or a title being typed is open.
    virtual bool MayInterrupt() const = 0;

protected:
    DocumentWindow() = default;
    DocumentWindow(const DocumentWindow&) = default;
    DocumentWindow& operator=(const DocumentWindow&) = default;
};
