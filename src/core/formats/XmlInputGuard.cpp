// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/XmlInputGuard.h"

#include "core/formats/ImportLimits.h"
#include "core/formats/XmlInputGuard.h"

// Passes the bytes of another device through unchanged while a small state machine scans them for
// tags, quotes and attributes. The state lives in members, so a tag may span several reads. The
// device is held by reference and must outlive the guard.
XmlInputGuard::XmlInputGuard(QIODevice& in, qint64 longestTag) : m_in(in), m_longestTag(longestTag)
{
    open(QIODevice::ReadOnly);
}

qint64 XmlInputGuard::readData(char* data, qint64 maxSize)
{
    // A refusal is final: later reads fail without touching the source, so the tag line stays as
    // reported.
    if (refused())
        return -1;
    const qint64 got = m_in.read(data, maxSize);
    if (got <= 0)
        return got;
    for (qint64 i = 0; i < got; ++i) {
        const char c = data[i];
        if (c == '\n')
            ++m_line;
        // No attribute value holds a '<': one seen inside a value starts the next tag.
        if (c == '<' && (!m_inTag || m_quote)) {
            m_inTag = true;
            m_markup = i + 1 < got && (data[i + 1] == '!' || data[i + 1] == '?');
            m_quote = 0;
            m_tagLength = 0;
            m_attributes = 0;
            m_tagLine = m_line;
            continue;
        }
        if (!m_inTag)
            continue;
        // Quoted bytes and comments count too, the opening '<' does not; a limit of 0 turns the
        // check off.
        if (m_longestTag > 0 && ++m_tagLength > m_longestTag) {
            m_refusal = QStringLiteral("holds a tag of more than %1 MB, longer than any note "
                                       "can be.")
                            .arg(m_longestTag >> 20);
            return -1;
        }
        // Tested before '>' and '=', which are plain text inside a value: a="x>y=z" is one
        // attribute and leaves the tag open.
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '>') {
            m_inTag = false;
        } else if (m_markup) {
            continue;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '=' && ++m_attributes > kImportMostAttributes) {
            m_refusal = QStringLiteral("has an element with more than %L1 attributes, more "
                                       "than an import reads.")
                            .arg(kImportMostAttributes);
            return -1;
        }
    }
    // Reached only when the whole block passed, so a refused block adds nothing.
    m_read += got;
    return got;
}
