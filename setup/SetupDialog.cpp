// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupDialog.h"

#include "SetupUi.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

// Turns layouts given in dialog units into pixels, using base sizes measured from the dialog's
// font and a common scale. Each control is recorded with its units, so that when a text does not
// fit, the scale can be raised and everything placed again. Derived constructors add the controls;
// DoModal then initialises and runs the dialog.
SetupDialog::SetupDialog(const QString& caption, int cx, int cy)
{
    setWindowTitle(caption);
    // The average is taken over the alphabet, as the dialog layouts were measured that way.
    const QFontMetrics metrics(font());
    const int alphabet = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Fifty-two letters divided by 26 give twice the average width, so adding 1 and halving rounds
    // to the nearest pixel: 390 gives 15, then 8.
    m_baseX = (alphabet / 26 + 1) / 2;
    m_baseY = metrics.height();
    m_units = QSize(cx, cy);
    Relayout();
}

int SetupDialog::DoModal(SetupUi& ui)
{
    // The result is not looked at: the dialog is shown whatever the override returns.
    OnInitDialog();
    return ui.runModal(*this);
}

QRect SetupDialog::MapDialogRect(const QRect& units) const
{
    // The scale is a double, so nothing is truncated before rounding: 50 units at base 7 and scale
    // 1 are 87.5, giving 88 pixels.
    const auto x = [this](int value) { return qRound(value * m_baseX * m_scale / 4); };
    const auto y = [this](int value) { return qRound(value * m_baseY * m_scale / 8); };
    return QRect(x(units.x()), y(units.y()), x(units.width()), y(units.height()));
}

QLabel* SetupDialog::AddStatic(const QString& name, const QString& text, const QRect& units)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, name, units);
    // The layouts were measured with another font. Where this one would cut a text off, the whole
    // dialog grows evenly rather than losing words.
    while (!StaticsFit() && m_scale < 2.0) {
        // The scale only goes up, and controls added later are placed at the scale reached so far.
        m_scale += 0.05;
        Relayout();
    }
    return label;
}

QPushButton* SetupDialog::AddButton(const QString& name, int result, const QString& text,
                                    bool isDefault, const QRect& units)
{
    auto* button = new QPushButton(text, this);
    button->setDefault(isDefault);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    Place(button, name, units);
    return button;
}

void SetupDialog::Place(QWidget* control, const QString& name, const QRect& units)
{
    control->setObjectName(name);
    control->setGeometry(MapDialogRect(units));
    // Keeping units rather than pixels stops rounding errors from adding up over repeated layouts.
    m_controls.append({control, units});
}

void SetupDialog::Relayout()
{
    setFixedSize(MapDialogRect(QRect(QPoint(), m_units)).size());
    for (const auto& [control, units] : m_controls)
        control->setGeometry(MapDialogRect(units));
}

bool SetupDialog::StaticsFit() const
{
    for (const auto& [control, units] : m_controls) {
        const auto* label = qobject_cast<const QLabel*>(control);
        // Compares the height the wrapped text needs at the label's present width with the height
        // it has.
        if (label && label->heightForWidth(label->width()) > label->height())
            return false;
    }
    return true;
}
