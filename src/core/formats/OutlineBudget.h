// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/formats/ImportLimits.h"

#include <QString>
#include <QtGlobal>

class Note;

// The outline being built, weighed against the input read so far.
class OutlineBudget
{
public:
    // The bytes of the input read so far (for a compressed file, as unpacked).
    void setInput(qint64 bytes) { m_input = qMax(m_input, bytes); }
    qint64 input() const { return m_input; }
    // Counts a note with texts of these lengths (UTF-16 units); false once the outline has grown
    // past the limit.
    bool add(qint64 titleLength, qint64 textLength);
    bool add(const Note& note);
    // Whether `moreBytes` could still be added: for a text being built, before it is.
    bool fits(qint64 moreBytes) const { return m_used + moreBytes <= limit(); }
    qint64 used() const { return m_used; }
    qint64 limit() const { return kImportGrowth * m_input + kImportAllowance; }
    // Why the import stops, naming the limit.
    QString message() const;

private:
    qint64 m_input = 0;
    qint64 m_used = 0;
};
