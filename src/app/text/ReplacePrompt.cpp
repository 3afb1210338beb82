// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/ReplacePrompt.h"

#include "app/Prompter.h"
#include "app/ui/Dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Places a control given in dialog units inside the frame's border.
void Place(QWidget* control, const QFrame* frame, int x, int y, int cx, int cy)
{
    const QSize pos = DialogUnitsToPixels(control, x, y);
    const QSize size = DialogUnitsToPixels(control, cx, cy);
    const int border = frame->frameWidth();
    control->setGeometry(border + pos.width(), border + pos.height(), size.width(), size.height());
}

} // namespace

ReplacePrompt::ReplacePrompt(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);

    // Without a caption the window system draws no border either: the prompt draws its own.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    auto* text = new QLabel(QStringLiteral("Replace the selected text?"), frame);
    Place(text, frame, 2, 4, 137, 13);

    struct Button
    {
        ReplaceAnswer answer;
        const char16_t* label;
        const char* name;
        int x;
        int cx;
    };
    static const Button buttons[] = {
        {ReplaceAnswer::Replace, u"Yes", "yesButton", 2, 28},
        {ReplaceAnswer::Skip, u"No", "noButton", 36, 28},
        {ReplaceAnswer::ReplaceAll, u"All", "allButton", 70, 28},
        {ReplaceAnswer::Cancel, u"Cancel", "cancelButton", 104, 35},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.label), frame);
        button->setObjectName(QLatin1String(b.name));
        Place(button, frame, b.x, 18, b.cx, 14);
        const ReplaceAnswer answer = b.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            done(QDialog::Accepted);
        });
        if (answer == ReplaceAnswer::Replace) {
            button->setDefault(true);
            button->setFocus();
        }
    }

    const QSize client = DialogUnitsToPixels(this, 143, 38);
    setFixedSize(client.width() + 2 * frame->frameWidth(),
                 client.height() + 2 * frame->frameWidth());
}

QPoint ReplacePrompt::PositionOver(const QRect& ownerFrame, const QSize& promptSize)
{
    const int x = (ownerFrame.width() - promptSize.width()) / 2;
    const int y = (ownerFrame.height() - promptSize.height()) / 2 - 20;
    return ownerFrame.topLeft() + QPoint(std::max(x, 0), std::max(y, 0));
}

ReplaceAnswer ReplacePrompt::DoModal()
{
    if (QWidget* owner = parentWidget())
        move(PositionOver(owner->window()->frameGeometry(), frameGeometry().size()));
    m_answer = ReplaceAnswer::Cancel;
    exec();
    return m_answer;
}

void ReplacePrompt::reject()
{
    m_answer = ReplaceAnswer::Cancel;
    done(QDialog::Rejected);
}

ReplaceAnswer RunReplacePrompt(QWidget* owner)
{
    ReplacePrompt prompt(owner);
    return prompt.DoModal();
}
