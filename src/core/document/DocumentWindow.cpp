// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/DocumentWindow.h"

// Gives the defaults that a subclass inherits unless it overrides them: no text, interruption
// allowed.
DocumentWindow::~DocumentWindow() = default;

std::optional<QString> DocumentWindow::editedText() const
{
    return std::nullopt;
}

bool DocumentWindow::mayInterrupt() const
{
    return true;
}
