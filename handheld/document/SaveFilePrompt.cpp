/*
 * Maps a file kind to its dialog texts, derives a proposed file name from the document's and runs
 * the file dialog through CPrompter. The filter shown in the prompt and the one FileKindFilter
 * returns come from the same table.
 */
#include "document/SaveFilePrompt.h"

#include "framework/Prompter.h"

#include <QFileInfo>

namespace {

// Holds pointers to string literals, which live as long as the program, so it can be returned by
// value without owning anything.
struct KindText
{
    const char* filter;
    const char* extension;
    const char* title;
};

KindText TextOf(int kind)
{
    switch (kind) {
    case SaveFileKind::TextFile:
        return {"Text files (*.txt)|*.txt||", "txt", "Export Notes as text"};
    case SaveFileKind::NoteFile:
        return {"Note files (*.pwi)|*.pwi||", "pwi", "Export to note document"};
    case SaveFileKind::HtmlFile:
        return {"HTML files (*.htm)|*.htm||", "htm", "Export Notes as HTML"};
    // Any number that is not an export kind is treated as the document itself.
    default:
        return {"Jotterwick files (*.nte)|*.nte||", "nte", "Save Notes as"};
    }
}

} // namespace

QString FileKindFilter(int kind)
{
    return QString::fromLatin1(TextOf(kind).filter);
}

bool PromptSaveFile(int kind, QString& path, const QString& folder, const QString& documentName)
{
    const KindText text = TextOf(kind);
    const QString extension = QString::fromLatin1(text.extension);
    // The document keeps its own name; an export takes the document's name with its own
    // extension ("Notes.nte" proposes "Notes.txt").
    QString name = documentName;
    // An empty name stays empty instead of becoming a bare ".txt".
    if (kind != SaveFileKind::Document && !name.isEmpty()) {
        const QString suffix = QFileInfo(name).suffix();
        // Only an nte suffix, in any letter case, is removed, together with its dot: "Notes.NTE"
        // loses 4 characters, whereas "Notes.v2" keeps its suffix and becomes "Notes.v2.txt".
        if (suffix.compare(QLatin1String("nte"), Qt::CaseInsensitive) == 0)
            name.chop(suffix.size() + 1);
        name += QLatin1Char('.') + extension;
    }
    const FileDialogRequest request{false,
                                    QString::fromLatin1(text.title),
                                    QString::fromLatin1(text.filter),
                                    extension,
                                    name,
                                    folder,
                                    OFN::OVERWRITEPROMPT | OFN::CREATEPROMPT | OFN::LONGNAMES};
    // The dialog fills a local string, so a cancelled prompt cannot disturb the caller's path.
    QString chosen;
    if (!CPrompter::Get().FileDialog(request, chosen))
        return false;
    path = chosen;
    return true;
}
