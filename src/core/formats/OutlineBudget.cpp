// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/OutlineBudget.h"

#include "core/outline/Note.h"

// Charges each note a fixed cost plus its text against a limit that grows with the input read, and
// words the message for an import that passes it.
bool OutlineBudget::add(qint64 titleLength, qint64 textLength)
{
    // A UTF-16 unit takes two bytes; the charge stays even when the result is false.
    m_used += kImportNoteCost + 2 * (titleLength + textLength);
    return m_used <= limit();
}

bool OutlineBudget::add(const Note& note)
{
    return add(note.title().size(), note.text().size());
}

QString OutlineBudget::message() const
{
    const auto mb = [](qint64 bytes) {
        if (bytes < (1 << 20))
            return QStringLiteral("%1 KB").arg((bytes + 1023) >> 10);
        // Rounds up, so 1048577 bytes show as 2 MB.
        return QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20);
    };
    return QStringLiteral("it would make an outline of more than %1 from %2 of input; an "
                          "import may grow to at most %3 times its input plus %4 MB.")
        .arg(mb(limit()), mb(m_input))
        .arg(kImportGrowth)
        .arg(kImportAllowance >> 20);
}
