// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/DocumentWindow.h"

DocumentWindow::~DocumentWindow() = default;

std::optional<QString> DocumentWindow::EditedText() const
{
    return std::nullopt;
}

bool DocumentWindow::MayInterrupt() const
{
    return true;
}
