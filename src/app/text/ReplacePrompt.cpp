// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/ReplacePrompt.h"

#include "app/Prompter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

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
        int id;
        const char16_t* label;
        const char* name;
    };
    static const Button buttons[] = {
        {ID_REPLACE_YES, u"Yes", "yesButton"},
        {ID_REPLACE_NO, u"No", "noButton"},
        {ID_REPLACE_ALL, u"All", "allButton"},
        {IDCANCEL, u"Cancel", "cancelButton"},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.label), frame);
        button->setObjectName(QLatin1String(b.name));
        row->addWidget(button);
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
        if (id == ID_REPLACE_YES) {
            button->setDefault(true);
            button->setFocus();
        }
    }
}

QPoint ReplacePrompt::PositionOver(const QRect& ownerFrame, const QSize& promptSize)
{
    const int x = (ownerFrame.width() - promptSize.width()) / 2;
    const int y = (ownerFrame.height() - promptSize.height()) / 2 - 20;
    return ownerFrame.topLeft() + QPoint(std::max(x, 0), std::max(y, 0));
}

void ReplacePrompt::reject()
{
    done(IDCANCEL);
}

int RunReplacePrompt(QWidget* owner)
{
    ReplacePrompt prompt(owner);
    if (owner) {
        prompt.adjustSize();
        prompt.move(ReplacePrompt::PositionOver(owner->window()->frameGeometry(),
                                                prompt.frameGeometry().size()));
    }
    return prompt.exec();
}
