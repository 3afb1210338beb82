/*
 * Goes over the lines twice, since the smallest space indent must be known before a level can be
 * worked out; notes are then appended in file order.
 */
#include "export/IndentedTextReader.h"

#include "document/NodeList.h"
#include "export/TextFileInput.h"

#include <memory>

namespace {

struct Indent
{
    qsizetype tabs = 0;
    qsizetype spaces = 0;
};

Indent IndentOf(QStringView line)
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

bool ReadIndentedText(QIODevice& in, const QString&, NodeList& nodes, OutlineReadError& error)
{
    TextFileInput input;
    if (!input.Read(in, error))
        return false;
    qsizetype unit = 0;
    for (const QStringView line : input.lines) {
        const Indent indent = IndentOf(line);
        // Blank lines are left out, or a stray space on one would shrink the unit.
        if (indent.spaces > 0 && !line.trimmed().isEmpty() && (unit == 0 || indent.spaces < unit))
            unit = indent.spaces;
    }
    quint64 previous = 0;
    for (const QStringView line : input.lines) {
        const QStringView title = line.trimmed();
        if (title.isEmpty())
            continue;
        const Indent indent = IndentOf(line);
        // Division rounds down: with unit 2, one tab and five spaces give 1 + 1 + 2 = 4. Unit 0
        // means no spaces to count.
        const quint64 depth = 1 + quint64(indent.tabs) + (unit ? quint64(indent.spaces / unit) : 0);
        // Starting from 0, this puts the first note at level 1 however far it is indented.
        previous = qMin(depth, previous + 1);
        auto node = std::make_unique<CTreeNode>();
        node->SetTitle(title.toString());
        node->SetLevel(quint32(previous));
        node->SetIcon(kImportedNoteIcon);
        nodes.AddTail(std::move(node));
    }
    return true;
}
