// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <vector>

// A multi-line text pane that hands its text out the way the handheld's edit control does: line
// breaks are CR LF, and every offset counts UTF-16 code units of that text.
//
// A note written by another program may break its lines with a lone CR or LF (or CR CR LF, which
// is a lone CR followed by CR LF). The pane shows every such break as a line break but keeps its
// exact characters, also while the user edits elsewhere, so the note is stored byte for byte as
// it came and offsets into its text stay true. Breaks the user types are CR LF.
class NoteTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NoteTextEdit(QWidget* parent = nullptr);
    ~NoteTextEdit() override;

    QString noteText() const;
    // Shows `text` as it is. Not an edit: no change notification, and nothing left to undo.
    void setNoteText(const QString& text);
    int noteTextLength() const;

    // The selection, start <= end; both equal the caret offset when nothing is selected.
    void getSelection(int& start, int& end) const;
    // Selects start..end with the caret at `end` and scrolls the caret into view. A negative
    // `end` means the end of the text; a negative `start` only removes the selection. Offsets
    // past the end are taken as the end.
    void setSelection(int start, int end);
    QString selectedNoteText() const;
    // A cursor over the offsets `start` to `end` of the text as noteText gives it.
    QTextCursor cursorForRange(int start, int end) const;
    // Replaces the selection with `text`, or inserts it at the caret; the caret ends up after it.
    // Without `canUndo` the pane's Undo cannot take it back, nor anything done before it.
    void replaceSelection(const QString& text, bool canUndo);

    bool isUndoAvailable() const;
    void undoIfAvailable();

protected:
    // Called after every change of the text except those setNoteText makes.
    virtual void onEditChange() {}

    void keyPressEvent(QKeyEvent* event) override;
    // A note is plain text: a paste or a drop takes the text of what comes, nothing else, and
    // nothing at all when it holds no text.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // A line break kept as a single character (anything but CR LF), at the position of the
    // paragraph separator that stands for it in the widget.
    struct LoneBreak
    {
        int pos;
        char16_t ch;
    };

    static std::vector<LoneBreak> loneBreaksOf(const QString& text, int at);
    void onContentsChange(int pos, int removed, int added);
    QString toWindowsText(const QString& raw, int at) const;
    int rawLength() const;
    // Widget position <-> offset in the CR LF text.
    int toOffset(int position) const;
    int toPosition(int offset) const;

    std::vector<LoneBreak> m_loneBreaks; // sorted by pos
    int m_rawLength = 0;
    bool m_settingText = false;
    QMetaObject::Connection m_contentsChange;
};
