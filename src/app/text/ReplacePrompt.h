// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Prompter.h"

#include <QDialog>

// "Replace the selected text?" with Yes, No, All and Cancel: asked for each match while replacing
// in note texts. A small box without a caption, shown a little above the middle of its owner so
// the match selected in the text pane stays in view.
class ReplacePrompt : public QDialog
{
    Q_OBJECT

public:
    explicit ReplacePrompt(QWidget* owner = nullptr);

    // Once it has closed: the button that closed it, Yes (Replace), No (Skip), All or Cancel
    // (also for Esc and closing the window).
    ReplaceAnswer answer() const { return m_answer; }

    void reject() override;

    // Where the prompt goes over an owner of the given frame: centred across, 20 pixels above the
    // middle, never beyond the owner's left or top edge.
    static QPoint positionOver(const QRect& ownerFrame, const QSize& promptSize);

private:
    ReplaceAnswer m_answer = ReplaceAnswer::Cancel;
};

// Runs the prompt over `owner` (none: wherever the window system puts it).
ReplaceAnswer runReplacePrompt(QWidget* owner);
