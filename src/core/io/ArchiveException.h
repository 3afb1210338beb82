// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

// A stored document is not in the form we read: truncated, or holding records we never write.
class ArchiveException : public std::exception
{
public:
    const char* what() const noexcept override { return "Unexpected file format."; }
};
