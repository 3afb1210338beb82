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
    void SetInput(qint64 bytes) { m_input = qMax(m_input, bytes); }
    qint64 Input() const { return m_input; }
    // Counts a note with texts of these lengths (UTF-16 units); false once the outline has grown
    // past the limit.
    bool Add(qint64 titleLength, qint64 textLength);
    bool Add(const Note& note);
    // Whether `moreBytes` could still be added: for a text being built, before it is.
    bool Fits(qint64 moreBytes) const { return m_used + moreBytes <= Limit(); }
    qint64 Used() const { return m_used; }
    qint64 Limit() const { return kImportGrowth * m_input + kImportAllowance; }
    // Why the import stops, naming the limit.
    QString Message() const;

private:
    qint64 m_input = 0;
    qint64 m_used = 0;
};
