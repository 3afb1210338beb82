// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

// A string or a count is too large for the fields the document format has for it.
class ArchiveLimitException : public std::exception
{
public:
    const char* what() const noexcept override { return "Too large for a document file."; }
};
