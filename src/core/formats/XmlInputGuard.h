// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIODevice>
#include <QString>
#include <QtGlobal>

// An XML document's bytes as the XML reader takes them, counted and watched: an element with more
// than kImportMostAttributes attributes, or (where a limit is given) a tag longer than
// `longestTag` bytes, is refused as it comes in, before the reader has taken it whole. The
// reader then sees a read error; refusal() says why, as words that follow the document's name
// ("has an element with ...").
class XmlInputGuard : public QIODevice
{
public:
    explicit XmlInputGuard(QIODevice& in, qint64 longestTag = 0);
    bool isSequential() const override { return true; }
    // The bytes passed on so far.
    qint64 bytesRead() const { return m_read; }
    bool refused() const { return !m_refusal.isEmpty(); }
    const QString& refusal() const { return m_refusal; }
    // The line (from 1) the refused tag starts on.
    qint64 refusedLine() const { return m_tagLine; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_in;
    qint64 m_longestTag;
    qint64 m_read = 0;
    qint64 m_line = 1;
    qint64 m_tagLine = 0;
    bool m_inTag = false;
    bool m_markup = false; // a comment, declaration or processing instruction: nothing to count
    char m_quote = 0;      // the quote of the attribute value being passed, or 0
    qint64 m_tagLength = 0;
    qint64 m_attributes = 0;
    QString m_refusal;
};
