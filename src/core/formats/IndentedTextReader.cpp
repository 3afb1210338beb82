// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/IndentedTextReader.h"

#include "core/formats/ImportLimits.h"
#include "core/formats/OutlineBudget.h"
#include "core/formats/TextFileInput.h"
#include "core/outline/NoteList.h"

#include <memory>

namespace {

// Turns indented lines into notes in two passes over the decoded text. The first finds the indent
// unit, the smallest run of leading spaces; the second gives each line that is not blank a level
// and appends its note. The budget is asked before each note is made, and notes already appended
// stay in the list when it refuses.
struct Indent
{
    qsizetype tabs = 0;
    qsizetype spaces = 0;
};

Indent indentOf(QStringView line)
{
    Indent indent;
    for (const QChar c : line) {
        if (c == u'\t')
            ++indent.tabs;
        else if (c == u' ')
            ++indent.spaces;
        else
            break;
    }
    return indent;
}

} // namespace

bool readIndentedText(QIODevice& in, const QString&, NoteList& nodes, OutlineReadError& error)
{
    TextFileInput input;
    if (!input.readBytes(in, error))
        return false;
    OutlineBudget budget;
    budget.setInput(input.utf8.size());
    // The lines are walked twice rather than kept: a list of them costs more than the text when
    // they are short.
    input.decode(false);
    const QStringView text(input.text);
    qsizetype unit = 0;
    qsizetype at = 0;
    QStringView line;
    while (TextFileInput::nextLine(text, at, line)) {
        const Indent indent = indentOf(line);
        // Blank lines are passed over: a stray line of one space would otherwise make the unit 1
        // and deepen every line indented with spaces.
        if (indent.spaces > 0 && !line.trimmed().isEmpty() && (unit == 0 || indent.spaces < unit))
            unit = indent.spaces;
    }
    quint64 previous = 0;
    at = 0;
    while (TextFileInput::nextLine(text, at, line)) {
        const QStringView title = line.trimmed();
        if (title.isEmpty())
            continue;
        if (!budget.add(title.size(), 0)) {
            error.message = budget.message();
            return false;
        }
        const Indent indent = indentOf(line);
        // With a unit of 2, a tab and five spaces give 1 + 1 + 2 = 4, the odd space being dropped.
        // The unit is 0 when no line has leading spaces, hence the test before dividing.
        const quint64 depth = 1 + quint64(indent.tabs) + (unit ? quint64(indent.spaces / unit) : 0);
        // As previous starts at 0, the first note gets level 1 however far it is indented.
        previous = qMin(depth, previous + 1);
        auto node = std::make_unique<Note>();
        node->setTitle(title.toString());
        node->setLevel(quint32(previous));
        node->setIcon(kImportedNoteIcon);
        nodes.addTail(std::move(node));
    }
    return true;
}
