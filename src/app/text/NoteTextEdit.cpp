// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/NoteTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The characters the text document turns into a paragraph break when text is put in (besides
// CR LF, which becomes one break too).
bool isLoneBreak(char16_t ch)
{
    return ch == u'\r' || ch == u'\n' || ch == 0x2029 || ch == 0xFDD0 || ch == 0xFDD1;
}

} // namespace

NoteTextEdit::NoteTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    m_contentsChange =
        connect(document(), &QTextDocument::contentsChange, this,
                [this](int pos, int removed, int added) { onContentsChange(pos, removed, added); });
}

NoteTextEdit::~NoteTextEdit()
{
    // The document outlives this part of the object while the widget is taken down.
    disconnect(m_contentsChange);
}

std::vector<NoteTextEdit::LoneBreak> NoteTextEdit::loneBreaksOf(const QString& text, int at)
{
    std::vector<LoneBreak> breaks;
    int pos = at;
    for (qsizetype i = 0; i < text.size(); ++i, ++pos) {
        const char16_t ch = text.at(i).unicode();
        if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        else if (isLoneBreak(ch))
            breaks.push_back({pos, ch});
    }
    return breaks;
}

int NoteTextEdit::rawLength() const
{
    // The document counts one more paragraph separator than it holds.
    return document()->characterCount() - 1;
}

void NoteTextEdit::onContentsChange(int pos, int removed, int added)
{
    const int oldLength = m_rawLength;
    m_rawLength = rawLength();
    if (m_settingText)
        return;

    // A change at the end may be reported as reaching past it.
    pos = std::clamp(pos, 0, oldLength);
    removed = std::clamp(removed, 0, oldLength - pos);
    added = std::clamp(added, 0, m_rawLength - pos);
    if (oldLength - removed + added != m_rawLength) {
        // Positions can no longer be told apart: plain CR LF everywhere is still sound text.
        m_loneBreaks.clear();
    } else {
        const auto first = std::lower_bound(m_loneBreaks.begin(), m_loneBreaks.end(), pos,
                                            [](const LoneBreak& b, int p) { return b.pos < p; });
        const auto last = std::lower_bound(first, m_loneBreaks.end(), pos + removed,
                                           [](const LoneBreak& b, int p) { return b.pos < p; });
        for (auto it = last; it != m_loneBreaks.end(); ++it)
            it->pos += added - removed;
        m_loneBreaks.erase(first, last);
    }
    onEditChange();
}

QString NoteTextEdit::toWindowsText(const QString& raw, int at) const
{
    if (m_loneBreaks.empty()) {
        QString text = raw;
        return text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    }
    QString text;
    text.reserve(raw.size() + raw.count(QChar::ParagraphSeparator));
    auto next = std::lower_bound(m_loneBreaks.begin(), m_loneBreaks.end(), at,
                                 [](const LoneBreak& b, int p) { return b.pos < p; });
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar ch = raw.at(i);
        if (ch != QChar::ParagraphSeparator) {
            text.append(ch);
            continue;
        }
        const int pos = at + int(i);
        while (next != m_loneBreaks.end() && next->pos < pos)
            ++next;
        if (next != m_loneBreaks.end() && next->pos == pos)
            text.append(QChar(next->ch));
        else
            text.append(QLatin1String("\r\n"));
    }
    return text;
}

int NoteTextEdit::toOffset(int position) const
{
    position = std::clamp(position, 0, rawLength());
    const int breaks = document()->findBlock(position).blockNumber();
    const auto lone = std::lower_bound(m_loneBreaks.begin(), m_loneBreaks.end(), position,
                                       [](const LoneBreak& b, int p) { return b.pos < p; });
    return position + breaks - int(lone - m_loneBreaks.begin());
}

int NoteTextEdit::toPosition(int offset) const
{
    // The last position at or before the offset; an offset between CR and LF falls before both.
    int low = 0;
    int high = rawLength();
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (toOffset(mid) <= offset)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

QString NoteTextEdit::noteText() const
{
    return toWindowsText(document()->toRawText(), 0);
}

void NoteTextEdit::setNoteText(const QString& text)
{
    m_settingText = true;
    setPlainText(text);
    m_settingText = false;
    m_loneBreaks = loneBreaksOf(text, 0);
    m_rawLength = rawLength();
}

int NoteTextEdit::noteTextLength() const
{
    return toOffset(rawLength());
}

void NoteTextEdit::getSelection(int& start, int& end) const
{
    const QTextCursor cursor = textCursor();
    start = toOffset(cursor.selectionStart());
    end = toOffset(cursor.selectionEnd());
}

void NoteTextEdit::setSelection(int start, int end)
{
    QTextCursor cursor = textCursor();
    if (start < 0) {
        cursor.clearSelection();
    } else {
        const int length = noteTextLength();
        if (end < 0 || end > length)
            end = length;
        cursor.setPosition(toPosition(std::min(start, length)));
        cursor.setPosition(toPosition(end), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

QTextCursor NoteTextEdit::cursorForRange(int start, int end) const
{
    QTextCursor cursor(document());
    cursor.setPosition(toPosition(start));
    cursor.setPosition(toPosition(end), QTextCursor::KeepAnchor);
    return cursor;
}

QString NoteTextEdit::selectedNoteText() const
{
    const QTextCursor cursor = textCursor();
    return toWindowsText(cursor.selectedText(), cursor.selectionStart());
}

void NoteTextEdit::replaceSelection(const QString& text, bool canUndo)
{
    QTextCursor cursor = textCursor();
    const int at = cursor.selectionStart();
    if (!canUndo)
        document()->setUndoRedoEnabled(false); // also forgets everything before
    cursor.insertText(text);
    if (!canUndo)
        document()->setUndoRedoEnabled(true);
    const std::vector<LoneBreak> inserted = loneBreaksOf(text, at);
    const auto where = std::lower_bound(m_loneBreaks.begin(), m_loneBreaks.end(), at,
                                        [](const LoneBreak& b, int p) { return b.pos < p; });
    m_loneBreaks.insert(where, inserted.begin(), inserted.end());
    setTextCursor(cursor);
}

bool NoteTextEdit::isUndoAvailable() const
{
    return document()->isUndoAvailable();
}

void NoteTextEdit::undoIfAvailable()
{
    if (isUndoAvailable())
        undo();
}

void NoteTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter would put a line separator into the note, which the handheld shows as a box:
    // every line break the user types is a real one.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent plain(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), event->count());
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool NoteTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void NoteTextEdit::insertFromMimeData(const QMimeData* source)
{
    // The widget's own reading of the data would parse Markdown and HTML into a plain note, and
    // fails on a clipboard that offers no format at all (the system's, with nothing copied yet).
    if (isReadOnly() || !canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    if (!text.isEmpty())
        insertPlainText(text);
}
