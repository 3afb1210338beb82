// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/ReplacePrompt.h"

#include "app/Prompter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Builds and runs the question asked for a match, and turns the way it closes into a
// ReplaceAnswer. The constructor wires four buttons, each of which stores its answer and ends the
// dialog, while Esc and closing arrive at reject(). runReplacePrompt places the box over its
// owner, blocks in exec() and then reads the stored answer.
ReplacePrompt::ReplacePrompt(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);

    // Without a caption the window system draws no border either: the prompt draws its own.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A frameless box cannot be resized anyway; it keeps the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);

    auto* inside = new QVBoxLayout(frame);
    inside->addWidget(new QLabel(QStringLiteral("Replace the selected text?"), frame));
    auto* row = new QHBoxLayout;
    inside->addLayout(row);

    struct Button
    {
        ReplaceAnswer answer;
        const char16_t* label;
        const char* name;
    };
    static const Button buttons[] = {
        {ReplaceAnswer::Replace, u"Yes", "yesButton"},
        {ReplaceAnswer::Skip, u"No", "noButton"},
        {ReplaceAnswer::ReplaceAll, u"All", "allButton"},
        {ReplaceAnswer::Cancel, u"Cancel", "cancelButton"},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.label), frame);
        button->setObjectName(QLatin1String(b.name));
        row->addWidget(button);
        const ReplaceAnswer answer = b.answer;
        // Cancel also ends with Accepted here, so the result of exec() does not tell the buttons
        // apart; only answer() does. It is stored before done() ends the dialog.
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            done(QDialog::Accepted);
        });
        if (answer == ReplaceAnswer::Replace) {
            button->setDefault(true);
            button->setFocus();
        }
    }
}

QPoint ReplacePrompt::positionOver(const QRect& ownerFrame, const QSize& promptSize)
{
    const int x = (ownerFrame.width() - promptSize.width()) / 2;
    const int y = (ownerFrame.height() - promptSize.height()) / 2 - 20;
    // An owner of 400 x 300 and a prompt of 300 x 100 give an offset of (50, 80). A prompt larger
    // than its owner gives negative offsets, which become 0 so that it starts at the owner's
    // corner.
    return ownerFrame.topLeft() + QPoint(std::max(x, 0), std::max(y, 0));
}

void ReplacePrompt::reject()
{
    m_answer = ReplaceAnswer::Cancel;
    done(QDialog::Rejected);
}

ReplaceAnswer runReplacePrompt(QWidget* owner)
{
    ReplacePrompt prompt(owner);
    if (owner) {
        // The prompt has not been shown yet, so it must take its final size here for the centring
        // to use the right numbers.
        prompt.adjustSize();
        prompt.move(ReplacePrompt::positionOver(owner->window()->frameGeometry(),
                                                prompt.frameGeometry().size()));
    }
    prompt.exec();
    return prompt.answer();
}
