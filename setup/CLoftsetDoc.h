// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The document the setup flow is hosted by. It holds nothing.
class CLoftsetDoc
{
public:
    bool OnNewDocument() { return true; }

    // A document named on the command line must at least be readable; nothing is kept from it.
    bool OnOpenDocument(const QString& path);
};
