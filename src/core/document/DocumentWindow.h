// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// What only the window showing a document can tell it. Signals carry news from the document to
// its panes; these are the answers the document needs back, at the moment it asks. The answers
// given here are those of a document without a window: nothing typed, nothing open.
class DocumentWindow
{
public:
    virtual ~DocumentWindow();

    // The shown note's text as it stands in the text pane, typed but perhaps not yet stored, so a
    // save or a recovery copy has the last keystrokes; none without a text pane. The pane's text
    // is read, not stored: its undo and selection stay as they are.
    virtual std::optional<QString> editedText() const;
    // False while the document must not change under the user nor ask anything: a dialog, a
    // menu, a drag or a title being typed is open.
    virtual bool mayInterrupt() const;

protected:
    DocumentWindow() = default;
    DocumentWindow(const DocumentWindow&) = default;
    DocumentWindow& operator=(const DocumentWindow&) = default;
};
