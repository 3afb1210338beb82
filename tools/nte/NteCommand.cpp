#include "NteCommand.h"

#include "JotterwickVersion.h"
#include "NoteJson.h"

#include "document/NodeList.h"
#include "export/CNoteExporter.h"
#include "framework/ArchiveFile.h"
#include "framework/FileException.h"
#include "framework/HeapPolicy.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

namespace {

const char kUsage[] = "Usage: nte dump FILE\n"
                      "       nte build JSON_FILE OUT_FILE\n"
                      "       nte export FILE OUT --format text|note|html|clipboard [--numbered]\n"
                      "                  [--utf8 | --latin1]\n";

const char kHelp[] =
    "Reads and writes Jotterwick note documents (.nte).\n"
    "\n"
    "Commands:\n"
    "  dump FILE                 Print the outline of FILE as JSON on standard output:\n"
    "                            {\"notes\":[{\"title\":...,\"text\":...,\"level\":...,\n"
    "                            \"icon\":...,\"reserved\":...}, ...]}\n"
    "  build JSON_FILE OUT_FILE  Write OUT_FILE from JSON of that shape (\"reserved\" may be\n"
    "                            left out). OUT_FILE is replaced only when it is complete.\n"
    "                            JSON_FILE must be strict JSON (RFC 8259); a key given twice\n"
    "                            in one object is refused.\n"
    "  export FILE OUT           Write the outline of FILE to OUT (\"-\" for standard output)\n"
    "                            in the form --format names:\n"
    "                              text       headings and texts as plain text\n"
    "                              note       a note file, the same bytes as text\n"
    "                              html       a simple HTML page\n"
    "                              clipboard  the clipboard text, UTF-16LE, no final null\n"
    "                            OUT is replaced only when it is complete. Text, note\n"
    "                            and HTML are ISO-8859-1 when every character fits in it,\n"
    "                            UTF-8 otherwise; the HTML page names its encoding.\n"
    "\n"
    "Options:\n"
    "  -h, --help                Show this help.\n"
    "  --                        End of the options: every argument after it is a file name,\n"
    "                            even one that begins with \"-\".\n"
    "  --format FORMAT           export: text, note, html or clipboard (required).\n"
    "  --numbered                export: number the headings (\"1.\", \"1.1.\", ...); refused\n"
    "                            for a note deeper than level 1000.\n"
    "  --utf8                    export: write UTF-8 even when ISO-8859-1 would do.\n"
    "  --latin1                  export: write ISO-8859-1 even when a character does not\n"
    "                            fit in it; each such character becomes \"?\".\n"
    "                            The clipboard text is UTF-16 either way, so there neither\n"
    "                            changes anything.\n"
    "\n"
    "File names are used byte for byte as given, whatever their encoding.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or is malformed, or memory\n"
    "ran out, 2 wrong usage.\n";

// Text goes out as UTF-8 whatever the locale, and by length, so a null character in it does not
// cut it short.
void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Adds the line end itself and returns the exit code, so a command can end with `return
// Fail(...)`. Wrong usage goes through UsageError instead, which returns 2.
int Fail(std::FILE* err, const QString& message)
{
    Print(err, message + QLatin1Char('\n'));
    return 1;
}

QString FileErrorMessage(int error, const NativePath& path)
{
    CFileException::Cause cause = CFileException::CauseFromErrno(error);
    // `none` would describe no failure at all, yet callers come here only after one, so an errno
    // without a cause of its own gets the generic message.
    if (cause == CFileException::none)
        cause = CFileException::genericException;
    return CFileException::MessageFor(cause, path.Display());
}

// nte ends as soon as its command is done, and the system takes a process's memory back at once,
// where freeing a large outline note by note takes a tenth of the command's time. So an outline a
// command has finished with is kept, still reachable, until the process ends.
void KeepUntilExit(NodeList&& nodes)
{
    // The vector is made with new and not deleted: a static vector object would be destroyed at
    // exit and free each note after all. The static pointer is what keeps the notes reachable.
    static auto* kept = new std::vector<NodeList>;
    kept->push_back(std::move(nodes));
}

// Reads the notes from the JSON file, a regular file or a pipe, a block at a time. Throws
// std::bad_alloc.
bool ReadJsonFile(const NativePath& path, NodeList& nodes, QString& error)
{
    if (path.IsEmpty()) {
        error = QStringLiteral("No file name was given.");
        return false;
    }
    // Filled by `read` below and looked at once ReadNativeFile reports CallbackFailed: a nonzero
    // readError means the device failed, otherwise the JSON was refused.
    JsonError jsonError;
    // A file can be read twice: first by the reader of the form dump writes, which is fast but
    // leaves anything else to the general parser. A pipe goes to the general parser at once.
    bool plainFirst = true;
    // The callback can only answer true or false. This flag tells "not for the plain reader" apart
    // from a real failure.
    bool readAgain = false;
    // `size` is negative for input whose size is not known beforehand, such as a pipe. An empty
    // file still goes to the plain reader but prepares no memory. For a file of 10 MiB, 2 * 10 +
    // 32 = 52 MiB are prepared.
    const auto read = [&](QIODevice& device, qint64 size) {
        // Each string of the JSON becomes a note's title or text, in UTF-16: up to twice its
        // size in UTF-8. A second reading finds the memory the first one prepared.
        if (size > 0 && plainFirst)
            HeapPolicy::PrepareFor(2 * size + 32 * 1024 * 1024);
        if (plainFirst && size >= 0) {
            switch (ReadPlainJson(device, nodes, jsonError.readError)) {
            case PlainJson::Read:
                return true;
            case PlainJson::ReadFailed:
                return false;
            // False only ends this pass over the file; the outcome it causes is replaced by that
            // of the second pass.
            case PlainJson::NotPlain:
                readAgain = true;
                return false;
            }
        }
        return NodeListFromJson(device, nodes, jsonError);
    };
    NativeFileResult result = ReadNativeFile(path, read);
    // The general parser must see the input from its first byte, so the file is opened anew rather
    // than read on. With plainFirst false the callback skips both the memory preparation and the
    // plain reader, so there is no third pass.
    if (readAgain) {
        plainFirst = false;
        result = ReadNativeFile(path, read);
    }
    // The kinds are listed without a default, so a compiler that warns of unhandled enumerators
    // points here when a kind is added.
    switch (result.kind) {
    case NativeFileResult::Ok:
        return true;
    case NativeFileResult::NotAFile:
        error = QStringLiteral("%1 is %2, not a JSON file.").arg(path.Display(), result.what);
        return false;
    case NativeFileResult::CallbackFailed:
        error = jsonError.readError != 0 ? FileErrorMessage(jsonError.readError, path)
                                         : jsonError.Message(path.Display());
        return false;
    case NativeFileResult::SystemError:
    case NativeFileResult::FolderRefusesNewFiles:
    case NativeFileResult::ReadOnlyFile:
    case NativeFileResult::UnsafeLink:
    case NativeFileResult::BackupFailed:
        break;
    }
    // Reached by the kinds that carry an errno in `result.error`; the cases above have already
    // returned with messages of their own.
    error = FileErrorMessage(result.error, path);
    return false;
}

int Dump(const NativePath& path, std::FILE* out, std::FILE* err)
{
    NodeList nodes;
    const FileOutcome outcome = LoadArchiveFile(path, [&](CArchive& ar) { nodes.Serialize(ar); });
    // The second argument of GetMessage is true where a file was loaded and false where one was
    // stored.
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(path.Display(), true));
    // The JSON goes out a block at a time as it is made, never held whole.
    std::fflush(out);
    // The writer works on the descriptor, past the buffer of `out`. Without the flush above, text
    // still in that buffer would come out after the JSON.
    NativeFileWriter device(::fileno(out));
    bool written = false;
    try {
        written = WriteNodeListJson(nodes, device);
    } catch (const std::bad_alloc&) {
        return Fail(err, QStringLiteral("Not enough memory to dump %1.").arg(path.Display()));
    }
    // A write can fail, or memory run out, after some blocks have gone out. Those stay on the
    // output, so exit code 1 is what tells a caller that the JSON is cut short.
    if (!written)
        return Fail(
            err, QStringLiteral("nte: could not write the output: %1").arg(device.errorString()));
    KeepUntilExit(std::move(nodes));
    return 0;
}

int Build(const NativePath& jsonPath, const NativePath& outPath, std::FILE* err)
{
    // Declared outside the try block so that the handler can still reach it.
    NodeList nodes;
    try {
        QString error;
        if (!ReadJsonFile(jsonPath, nodes, error))
            return Fail(err, error);
    } catch (const std::bad_alloc&) {
        // Gives back whatever was read before memory ran out, because building the message
        // allocates too.
        nodes.RemoveAll();
        return Fail(err, QStringLiteral("Not enough memory to read %1.").arg(jsonPath.Display()));
    }
    // Reached only when the JSON was read in full, so refused JSON leaves the file at `outPath` as
    // it was.
    const FileOutcome outcome =
        StoreArchiveFile(outPath, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(outPath.Display(), false));
    KeepUntilExit(std::move(nodes));
    return 0;
}

struct ExportFormat
{
    const char* name;
    CNoteExporter::Kind kind;
};

constexpr ExportFormat kExportFormats[] = {
    {"text", CNoteExporter::TextFile},
    {"note", CNoteExporter::NoteFile},
    {"html", CNoteExporter::HtmlFile},
    {"clipboard", CNoteExporter::Clipboard},
};

// Runs the export onto a descriptor: empty when done, else the message for the user.
QString ExportTo(const CNoteExporter& exporter, CNoteExporter::Kind kind, int fd,
                 const NativePath& outPath)
{
    // Kept outside the try block because its WriteError decides below which message fits: one
    // about the export or one about the output.
    NativeFileWriter device(fd);
    QString reason;
    bool ok = false;
    try {
        ok = exporter.Export(kind, &device, &reason);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory to export to %1.").arg(outPath.Display());
    }
    if (ok)
        return {};
    // Nothing was written when the export itself was refused.
    if (device.WriteError() == 0)
        return QStringLiteral("nte: %1").arg(reason);
    // "-" stands for standard output, so the message speaks of the output instead of naming a file
    // "-".
    if (outPath.Bytes() == "-")
        return QStringLiteral("nte: could not write the output: %1").arg(reason);
    return QStringLiteral("nte: %1: %2").arg(outPath.Display(), reason);
}

// Writes the export to the file named by `outPath`'s bytes: empty when done, else the message.
QString ExportToFile(const CNoteExporter& exporter, CNoteExporter::Kind kind,
                     const NativePath& outPath)
{
    // Parse counts the operands but does not look inside them, so an empty OUT (nte export FILE
    // "") gets as far as this.
    if (outPath.IsEmpty())
        return QStringLiteral("No file name was given.");
    CNoteExporter::ExportOutcome outcome;
    try {
        outcome = exporter.ExportToFile(kind, outPath);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory to export to %1.").arg(outPath.Display());
    }
    if (outcome.ok)
        return {};
    // Nothing was written when the export itself was refused.
    if (outcome.cause == CFileException::none)
        return QStringLiteral("nte: %1").arg(outcome.reason);
    return QStringLiteral("nte: %1: %2").arg(outPath.Display(), outcome.reason);
}

// The document is loaded whole first, so a file that cannot be read or is malformed leaves OUT
// untouched; the export then streams to OUT in blocks without another copy of the output.
int Export(const NativePath& path, const NativePath& outPath, CNoteExporter::Kind kind,
           bool numbered, CNoteExporter::Encoding encoding, std::FILE* out, std::FILE* err)
{
    NodeList nodes;
    const FileOutcome loaded = LoadArchiveFile(path, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!loaded.IsOk())
        return Fail(err, loaded.GetMessage(path.Display(), true));

    CNoteExporter exporter(nodes);
    exporter.SetNumberHeadings(numbered);
    exporter.SetEncoding(encoding);

    QString message;
    if (outPath.Bytes() == "-") {
        std::fflush(out);
        message = ExportTo(exporter, kind, ::fileno(out), outPath);
    } else {
        message = ExportToFile(exporter, kind, outPath);
    }
    if (!message.isEmpty())
        return Fail(err, message);
    KeepUntilExit(std::move(nodes));
    return 0;
}

int Usage(std::FILE* err, const QString& problem)
{
    if (!problem.isEmpty())
        Print(err, QStringLiteral("nte: %1\n").arg(problem));
    std::fputs(kUsage, err);
    return 2;
}

// Decodes the argument for display in messages only; the file itself is still opened by its
// original bytes.
QString Quoted(const QByteArray& arg)
{
    return QStringLiteral("\"%1\"").arg(QFile::decodeName(arg));
}

// `args` are those after "export": FILE, OUT and the options, in any order.
int RunExport(const QList<QByteArray>& args, std::FILE* out, std::FILE* err)
{
    QList<QByteArray> positional;
    QList<QByteArray> formats;
    bool numbered = false;
    bool utf8 = false;
    bool latin1 = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (optionsEnded || arg == "-" || !arg.startsWith('-')) {
            positional.append(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--format") {
            if (i + 1 == args.size())
                return Usage(err, QStringLiteral("--format needs a value"));
            formats.append(args[++i]);
        } else if (arg.startsWith("--format=")) {
            formats.append(arg.mid(9));
        } else if (arg == "--numbered") {
            numbered = true;
        } else if (arg == "--utf8") {
            utf8 = true;
        } else if (arg == "--latin1") {
            latin1 = true;
        } else {
            return Usage(err, QStringLiteral("unknown option %1").arg(Quoted(arg)));
        }
    }
    if (positional.size() != 2)
        return Usage(err, QStringLiteral("export takes FILE and OUT"));
    if (formats.isEmpty())
        return Usage(err, QStringLiteral("export needs --format"));
    if (formats.size() > 1)
        return Usage(err, QStringLiteral("--format given more than once"));
    if (utf8 && latin1)
        return Usage(err, QStringLiteral("--utf8 and --latin1 exclude each other"));
    const CNoteExporter::Encoding encoding = utf8     ? CNoteExporter::Encoding::Utf8
                                             : latin1 ? CNoteExporter::Encoding::SingleByte
                                                      : CNoteExporter::Encoding::Automatic;
    for (const ExportFormat& f : kExportFormats) {
        if (formats[0] == f.name)
            return Export(NativePath::FromBytes(positional[0]),
                          NativePath::FromBytes(positional[1]), f.kind, numbered, encoding, out,
                          err);
    }
    return Usage(err, QStringLiteral("unknown format %1").arg(Quoted(formats[0])));
}

} // namespace

int RunNte(const QList<QByteArray>& args, std::FILE* out, std::FILE* err)
{
    // Before the command only the help option is known; "--" ends the options.
    qsizetype first = 0;
    for (; first < args.size(); ++first) {
        const QByteArray& arg = args[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "-" || !arg.startsWith('-'))
            break;
        if (arg == "--version") {
            std::fputs("nte " JOTTERWICK_VERSION "\n", out);
            return 0;
        }
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, out);
            std::fputs("\n", out);
            std::fputs(kHelp, out);
            return 0;
        }
        return Usage(err, QStringLiteral("unknown option %1").arg(Quoted(arg)));
    }
    const QByteArray command = args.value(first);
    QList<QByteArray> rest = args.mid(first + 1);
    // Export reads its own options.
    if (command == "export")
        return RunExport(rest, out, err);
    // dump and build take no options: every argument is a file name, but for a "--" that may
    // come before them.
    const qsizetype end = rest.indexOf(QByteArrayLiteral("--"));
    if (end >= 0)
        rest.removeAt(end);
    if (command == "dump" && rest.size() == 1)
        return Dump(NativePath::FromBytes(rest[0]), out, err);
    if (command == "build" && rest.size() == 2)
        return Build(NativePath::FromBytes(rest[0]), NativePath::FromBytes(rest[1]), err);
    return Usage(err, QString());
}
