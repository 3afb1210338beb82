// SPDX-License-Identifier: GPL-3.0-or-later
#include "NteCommand.h"

#include "JotterwickVersion.h"
#include "NoteJson.h"

#include "core/formats/OutlineExporter.h"
#include "core/formats/OutlineFormats.h"
#include "core/io/ArchiveFile.h"
#include "core/io/FileException.h"
#include "core/io/HeapPolicy.h"
#include "core/io/NativeFileWriter.h"
#include "core/outline/NoteArchive.h"
#include "core/outline/NoteList.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int Fail(std::FILE* err, const QString& message)
{
    Print(err, message + QLatin1Char('\n'));
    return 1;
}

QString FileErrorMessage(int error, const NativePath& path)
{
    FileException::Cause cause = FileException::CauseFromErrno(error);
    if (cause == FileException::none)
        cause = FileException::genericException;
    return FileException::MessageFor(cause, path.Display());
}

// nte ends as soon as its command is done, and the system takes a process's memory back at once,
// where freeing a large outline note by note takes a tenth of the command's time. So an outline a
// command has finished with is kept, still reachable, until the process ends.
void KeepUntilExit(NoteList&& nodes)
{
    static auto* kept = new std::vector<NoteList>;
    kept->push_back(std::move(nodes));
}

// Reads the notes from the JSON file, a regular file or a pipe, a block at a time. Throws
// std::bad_alloc.
bool ReadJsonFile(const NativePath& path, NoteList& nodes, QString& error)
{
    if (path.IsEmpty()) {
        error = QStringLiteral("No file name was given.");
        return false;
    }
    JsonError jsonError;
    // A file can be read twice: first by the reader of the form dump writes, which is fast but
    // leaves anything else to the general parser. A pipe goes to the general parser at once.
    bool plainFirst = true;
    bool readAgain = false;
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
            case PlainJson::NotPlain:
                readAgain = true;
                return false;
            }
        }
        return NodeListFromJson(device, nodes, jsonError);
    };
    NativeFileResult result = ReadNativeFile(path, read);
    if (readAgain) {
        plainFirst = false;
        result = ReadNativeFile(path, read);
    }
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
    case NativeFileResult::LinkAppeared:
        break;
    }
    error = FileErrorMessage(result.error, path);
    return false;
}

int Dump(const NativePath& path, std::FILE* out, std::FILE* err)
{
    NoteList nodes;
    const FileOutcome outcome =
        LoadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, nodes); });
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(path.Display(), true));
    // The JSON goes out a block at a time as it is made, never held whole.
    std::fflush(out);
    NativeFileWriter device(::fileno(out));
    bool written = false;
    try {
        written = WriteNodeListJson(nodes, device);
    } catch (const std::bad_alloc&) {
        return Fail(err, QStringLiteral("Not enough memory to dump %1.").arg(path.Display()));
    }
    if (!written)
        return Fail(
            err, QStringLiteral("nte: could not write the output: %1").arg(device.errorString()));
    KeepUntilExit(std::move(nodes));
    return 0;
}

int Build(const NativePath& jsonPath, const NativePath& outPath, std::FILE* err)
{
    NoteList nodes;
    try {
        QString error;
        if (!ReadJsonFile(jsonPath, nodes, error))
            return Fail(err, error);
    } catch (const std::bad_alloc&) {
        nodes.RemoveAll();
        return Fail(err, QStringLiteral("Not enough memory to read %1.").arg(jsonPath.Display()));
    }
    const FileOutcome outcome =
        StoreArchiveFile(outPath, [&](Archive& ar) { NoteArchive::writeNotes(ar, nodes); });
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(outPath.Display(), false));
    KeepUntilExit(std::move(nodes));
    return 0;
}

// Runs the export onto a descriptor: empty when done, else the message for the user.
QString ExportTo(const OutlineExporter& exporter, OutlineExporter::Kind kind, int fd,
                 const NativePath& outPath)
{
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
    if (outPath.Bytes() == "-")
        return QStringLiteral("nte: could not write the output: %1").arg(reason);
    return QStringLiteral("nte: %1: %2").arg(outPath.Display(), reason);
}

// Writes the export to the file named by `outPath`'s bytes: empty when done, else the message.
QString ExportToFile(const OutlineExporter& exporter, OutlineExporter::Kind kind,
                     const NativePath& outPath)
{
    if (outPath.IsEmpty())
        return QStringLiteral("No file name was given.");
    OutlineExporter::ExportOutcome outcome;
    try {
        outcome = exporter.ExportToFile(kind, outPath);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory to export to %1.").arg(outPath.Display());
    }
    if (outcome.ok)
        return {};
    // Nothing was written when the export itself was refused.
    if (outcome.cause == FileException::none)
        return QStringLiteral("nte: %1").arg(outcome.reason);
    return QStringLiteral("nte: %1: %2").arg(outPath.Display(), outcome.reason);
}

// The document is loaded whole first, so a file that cannot be read or is malformed leaves OUT
// untouched; the export then streams to OUT in blocks without another copy of the output.
int Export(const NativePath& path, const NativePath& outPath, OutlineExporter::Kind kind,
           bool numbered, OutlineExporter::Encoding encoding, std::FILE* out, std::FILE* err)
{
    NoteList nodes;
    const FileOutcome loaded =
        LoadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, nodes); });
    if (!loaded.IsOk())
        return Fail(err, loaded.GetMessage(path.Display(), true));

    OutlineExporter exporter(nodes);
    exporter.SetNumberHeadings(numbered);
    exporter.SetEncoding(encoding);
    exporter.SetTitle(QFileInfo(path.Display()).completeBaseName());

    QString message;
    if (outPath.Bytes() == "-") {
        std::fflush(out);
        message = ExportTo(exporter, kind, ::fileno(out), outPath);
    } else {
        message = ExportToFile(exporter, kind, outPath);
    }
    if (!message.isEmpty())
        return Fail(err, message);
    if (exporter.LeftOut() > 0)
        Print(
            err,
            QStringLiteral("nte: %1\n").arg(FormatWriting(kind)->LeftOutNote(exporter.LeftOut())));
    KeepUntilExit(std::move(nodes));
    return 0;
}

// Reads FILE (or standard input) as `format` in full before OUT is written, so a file that
// cannot be read leaves OUT untouched.
int Import(const NativePath& path, const NativePath& outPath, const OutlineFormat& format,
           std::FILE* err)
{
    NoteList nodes;
    OutlineImport imported;
    if (path.Bytes() == "-") {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return Fail(err, QStringLiteral("nte: standard input cannot be read."));
        imported = ImportOutline(format, in, QStringLiteral("standard input"), nodes);
    } else {
        imported = ImportOutline(format, path, nodes, false);
    }
    if (!imported.ok)
        return Fail(err, imported.message);
    if (!imported.notice.isEmpty())
        Print(err, QStringLiteral("nte: %1\n").arg(imported.notice));
    const FileOutcome outcome =
        StoreArchiveFile(outPath, [&](Archive& ar) { NoteArchive::writeNotes(ar, nodes); });
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(outPath.Display(), false));
    KeepUntilExit(std::move(nodes));
    return 0;
}

int UsageError(std::FILE* err, const QString& problem);

// Writing OUT over the file being read would destroy the input (a save replaces it once it has
// begun, an export truncates it): refused when both name one file, whatever the spelling or the
// links on the way. -1 when they differ, else the exit code after the message.
int RefuseOutputOverInput(const NativePath& in, const NativePath& out, std::FILE* err)
{
    struct stat input = {};
    struct stat output = {};
    const bool readable = in.Bytes() == "-" ? ::fstat(STDIN_FILENO, &input) == 0
                                            : ::stat(in.Bytes().constData(), &input) == 0;
    if (!readable || out.Bytes() == "-" || ::stat(out.Bytes().constData(), &output) != 0 ||
        input.st_dev != output.st_dev || input.st_ino != output.st_ino)
        return -1;
    const QString inputName = in.Bytes() == "-" ? QStringLiteral("standard input") : in.Display();
    return UsageError(err, QStringLiteral("%1 is the same file as %2: the output must be another "
                                          "file")
                               .arg(out.Display(), inputName));
}

int RunDump(const NteArguments& arguments, std::FILE* out, std::FILE* err)
{
    return Dump(NativePath::FromBytes(arguments.operands[0]), out, err);
}

int RunBuild(const NteArguments& arguments, std::FILE*, std::FILE* err)
{
    const NativePath in = NativePath::FromBytes(arguments.operands[0]);
    const NativePath outPath = NativePath::FromBytes(arguments.operands[1]);
    if (const int refused = RefuseOutputOverInput(in, outPath, err); refused >= 0)
        return refused;
    return Build(in, outPath, err);
}

int RunExport(const NteArguments& arguments, std::FILE* out, std::FILE* err)
{
    const OutlineExporter::Encoding encoding =
        arguments.switches.contains("--utf8")     ? OutlineExporter::Encoding::Utf8
        : arguments.switches.contains("--latin1") ? OutlineExporter::Encoding::SingleByte
                                                  : OutlineExporter::Encoding::Automatic;
    const OutlineFormat* format = FindOutlineFormat(arguments.values.value("--format"));
    const OutlineExporter::Kind kind = format ? format->Kind() : OutlineExporter::TextFile;
    const NativePath in = NativePath::FromBytes(arguments.operands[0]);
    const NativePath outPath = NativePath::FromBytes(arguments.operands[1]);
    if (const int refused = RefuseOutputOverInput(in, outPath, err); refused >= 0)
        return refused;
    return Export(in, outPath, kind, arguments.switches.contains("--numbered"), encoding, out, err);
}

int RunImport(const NteArguments& arguments, std::FILE*, std::FILE* err)
{
    const NativePath path = NativePath::FromBytes(arguments.operands[0]);
    const OutlineFormat* format = nullptr;
    if (arguments.values.contains("--format"))
        format = FindOutlineFormat(arguments.values.value("--format"));
    else if (path.Bytes() == "-")
        return UsageError(err, QStringLiteral("import from standard input needs --format"));
    else
        format = FormatForReading(path.Display());
    if (!format)
        return UsageError(err, QStringLiteral("the format of %1 is not known from its name: give "
                                              "--format")
                                   .arg(path.Display()));
    const NativePath outPath = NativePath::FromBytes(arguments.operands[1]);
    if (const int refused = RefuseOutputOverInput(path, outPath, err); refused >= 0)
        return refused;
    return Import(path, outPath, *format, err);
}

const char kAbout[] = "Reads and writes Jotterwick note documents (.nte), and turns the outlines "
                      "of other programs into them.";
const char kFileNames[] = "File names are used byte for byte as given, whatever their encoding.";
const char kExitStatus[] = "Exit status: 0 done, 1 a file could not be read or written or is "
                           "malformed, or memory ran out, 2 wrong usage (an output that is the "
                           "input file included).";

// Help is laid out for a terminal 80 columns wide: terms in the first 28, text after them.
constexpr int kWidth = 79;
constexpr int kTermWidth = 28;

// `text` broken into lines of at most `width` characters at spaces.
QStringList Wrap(const QString& text, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// A term and its text in two columns; the text starts on the next line when the term is wide.
QString Entry(const QString& term, const QString& text, int indent = 2)
{
    const int textColumn = kTermWidth;
    QString result = QString(indent, QLatin1Char(' ')) + term;
    const QStringList lines = Wrap(text, kWidth - textColumn);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0 && result.size() < textColumn)
            result += QString(textColumn - result.size(), QLatin1Char(' ')) + lines[i];
        else
            result += QLatin1Char('\n') + QString(textColumn, QLatin1Char(' ')) + lines[i];
    }
    return result + QLatin1Char('\n');
}

QString OptionTerm(const NteOption& option)
{
    QString term = QLatin1String(option.name);
    if (option.shortName)
        term = QLatin1String(option.shortName) + QStringLiteral(", ") + term;
    if (option.value)
        term += QLatin1Char(' ') + QLatin1String(option.value);
    return term;
}

// An option's help; `prefix` names the command it belongs to in the help of all commands.
QString OptionEntry(const NteOption& option, const QString& prefix)
{
    QString entry = Entry(OptionTerm(option), prefix + QLatin1String(option.help));
    for (size_t i = 0; i < option.values.size() && i < option.valueHelp.size(); ++i) {
        QString value = QLatin1String(option.values[i]);
        value += QString(qMax(1, 11 - int(value.size())), QLatin1Char(' '));
        entry += QString(kTermWidth + 2, QLatin1Char(' ')) + value +
                 QLatin1String(option.valueHelp[i]) + QLatin1Char('\n');
    }
    return entry;
}

// The command's synopsis, its lines continued under the command's operands.
QString Synopsis(const NteCommand& command, const QString& lead)
{
    QStringList words{QStringLiteral("nte"), QLatin1String(command.name)};
    for (const char* operand : command.operands)
        words << QLatin1String(operand);
    QStringList optional;
    for (const NteOption& option : command.options) {
        QString word = QLatin1String(option.name);
        if (option.value) {
            QStringList values;
            for (const char* value : option.values)
                values << QLatin1String(value);
            word += QLatin1Char(' ') + (values.isEmpty() ? QLatin1String(option.value)
                                                         : values.join(QLatin1Char('|')));
        }
        if (option.required) {
            words << word;
        } else if (option.excludes) {
            // A pair that excludes each other is shown once, as one choice.
            if (!optional.contains(QLatin1Char('[') + QLatin1String(option.excludes) +
                                   QStringLiteral(" | ") + word + QLatin1Char(']')))
                optional << QLatin1Char('[') + word + QStringLiteral(" | ") +
                                QLatin1String(option.excludes) + QLatin1Char(']');
        } else {
            optional << QLatin1Char('[') + word + QLatin1Char(']');
        }
    }
    words << optional;
    const int continued = int(lead.size() + 5 + qstrlen(command.name));
    QString result = lead;
    int column = int(lead.size());
    bool first = true;
    for (const QString& word : words) {
        if (!first && column + 1 + word.size() > kWidth) {
            result += QLatin1Char('\n') + QString(continued, QLatin1Char(' '));
            column = continued;
        } else if (!first) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += int(word.size());
        first = false;
    }
    return result + QLatin1Char('\n');
}

QString Usage()
{
    QString usage;
    QString lead = QStringLiteral("Usage: ");
    for (const NteCommand& command : NteCommands()) {
        usage += Synopsis(command, lead);
        lead = QString(lead.size(), QLatin1Char(' '));
    }
    return usage + lead + QStringLiteral("nte [COMMAND] --help | --version\n");
}

QString Help()
{
    QString help =
        Usage() + QLatin1Char('\n') + QLatin1String(kAbout) + QStringLiteral("\n\nCommands:\n");
    for (const NteCommand& command : NteCommands()) {
        QString term = QLatin1String(command.name);
        for (const char* operand : command.operands)
            term += QLatin1Char(' ') + QLatin1String(operand);
        help += Entry(term, QLatin1String(command.help));
    }
    help += QStringLiteral("\nOptions:\n");
    for (const NteOption& option : NteCommonOptions())
        help += OptionEntry(option, QString());
    for (const NteCommand& command : NteCommands()) {
        for (const NteOption& option : command.options)
            help += OptionEntry(option, QLatin1String(command.name) + QStringLiteral(": "));
    }
    return help + QLatin1Char('\n') +
           Wrap(QLatin1String(kFileNames), kWidth).join(QLatin1Char('\n')) +
           QStringLiteral("\n\n") +
           Wrap(QLatin1String(kExitStatus), kWidth).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString CommandHelp(const NteCommand& command)
{
    QString help = Synopsis(command, QStringLiteral("Usage: ")) + QLatin1Char('\n') +
                   Wrap(QLatin1String(command.help), kWidth).join(QLatin1Char('\n')) +
                   QStringLiteral("\n\nOptions:\n");
    for (const NteOption& option : command.options)
        help += OptionEntry(option, QString());
    for (const NteOption& option : NteCommonOptions())
        help += OptionEntry(option, QString());
    return help + QLatin1Char('\n') +
           Wrap(QLatin1String(kExitStatus), kWidth).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int UsageError(std::FILE* err, const QString& problem)
{
    if (!problem.isEmpty())
        Print(err, QStringLiteral("nte: %1\n").arg(problem));
    Print(err, Usage());
    return 2;
}

QString Quoted(const QByteArray& arg)
{
    return QStringLiteral("\"%1\"").arg(QFile::decodeName(arg));
}

// What the command line `args` (after the command's name) asks of `command`; -1 when it is
// valid, else the exit code after the help, the version or the usage error is printed. With
// `optionsEnded` (a "--" came before the command) every argument is an operand.
int Parse(const NteCommand& command, const QList<QByteArray>& args, bool optionsEnded,
          NteArguments& parsed, std::FILE* out, std::FILE* err)
{
    QSet<QByteArray> repeated; // options with a value given more than once
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (optionsEnded || arg == "-" || !arg.startsWith('-')) {
            parsed.operands.append(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            Print(out, CommandHelp(command));
            return 0;
        }
        if (arg == "--version") {
            std::fputs("nte " JOTTERWICK_VERSION "\n" JOTTERWICK_LICENCE_NOTICE, out);
            return 0;
        }
        const qsizetype equals = arg.indexOf('=');
        const QByteArray name = equals < 0 ? arg : arg.left(equals);
        const NteOption* option = nullptr;
        for (const NteOption& o : command.options) {
            if (name == o.name)
                option = &o;
        }
        if (!option || (!option->value && equals >= 0))
            return UsageError(err, QStringLiteral("unknown option %1").arg(Quoted(arg)));
        if (!option->value) {
            parsed.switches.insert(name);
            continue;
        }
        QByteArray value;
        if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return UsageError(err, QStringLiteral("%1 needs a value").arg(QLatin1String(name)));
        }
        if (parsed.values.contains(name))
            repeated.insert(name);
        else
            parsed.values.insert(name, value);
    }

    if (parsed.operands.size() != qsizetype(command.operands.size())) {
        QStringList operands;
        for (const char* operand : command.operands)
            operands << QLatin1String(operand);
        const QString last = operands.takeLast();
        return UsageError(err, QStringLiteral("%1 takes %2")
                                   .arg(QLatin1String(command.name),
                                        operands.isEmpty() ? last
                                                           : operands.join(QStringLiteral(", ")) +
                                                                 QStringLiteral(" and ") + last));
    }
    for (const NteOption& option : command.options) {
        if (option.required && !parsed.values.contains(option.name))
            return UsageError(err,
                              QStringLiteral("%1 needs %2")
                                  .arg(QLatin1String(command.name), QLatin1String(option.name)));
    }
    for (const NteOption& option : command.options) {
        if (repeated.contains(option.name))
            return UsageError(
                err, QStringLiteral("%1 given more than once").arg(QLatin1String(option.name)));
    }
    for (const NteOption& option : command.options) {
        const bool has =
            parsed.switches.contains(option.name) || parsed.values.contains(option.name);
        if (has && option.excludes &&
            (parsed.switches.contains(option.excludes) || parsed.values.contains(option.excludes)))
            return UsageError(err,
                              QStringLiteral("%1 and %2 exclude each other")
                                  .arg(QLatin1String(option.name), QLatin1String(option.excludes)));
    }
    for (const NteOption& option : command.options) {
        if (option.values.empty() || !parsed.values.contains(option.name))
            continue;
        const QByteArray value = parsed.values.value(option.name);
        bool known = false;
        for (const char* v : option.values)
            known = known || value == v;
        if (!known)
            return UsageError(err,
                              QStringLiteral("unknown %1 %2")
                                  .arg(QString::fromLatin1(option.value).toLower(), Quoted(value)));
    }
    return -1;
}

} // namespace

const std::vector<NteOption>& NteCommonOptions()
{
    static const std::vector<NteOption> options = {
        {"--help",
         "-h",
         nullptr,
         false,
         nullptr,
         {},
         {},
         "Show the help, or a command's help when given after it (nte export --help)."},
        {"--version",
         nullptr,
         nullptr,
         false,
         nullptr,
         {},
         {},
         "Show the program's name and version."},
        {"--",
         nullptr,
         nullptr,
         false,
         nullptr,
         {},
         {},
         "End of the options: every argument after it is a file name, even one that begins "
         "with \"-\"."},
    };
    return options;
}

const std::vector<NteCommand>& NteCommands()
{
    static const std::vector<NteCommand> commands = {
        {"dump",
         {"FILE"},
         {},
         "Print the outline of FILE as JSON on standard output: {\"notes\":[{\"title\":..., "
         "\"text\":..., \"level\":..., \"icon\":..., \"reserved\":...}, ...]}",
         RunDump},
        {"build",
         {"JSON_FILE", "OUT_FILE"},
         {},
         "Write OUT_FILE from JSON of that shape (\"reserved\" may be left out). OUT_FILE is "
         "replaced only when it is complete. JSON_FILE must be strict JSON (RFC 8259); a key "
         "given twice in one object is refused.",
         RunBuild},
        {"export",
         {"FILE", "OUT"},
         {
             {"--format", nullptr, "FORMAT", true, nullptr, WritableFormatNames(),
              WritableFormatHelp(), "the form to write (required):"},
             {"--numbered",
              nullptr,
              nullptr,
              false,
              nullptr,
              {},
              {},
              "number the headings (\"1.\", \"1.1.\", ...); refused for a note deeper than "
              "level 1000."},
             {"--utf8",
              nullptr,
              nullptr,
              false,
              "--latin1",
              {},
              {},
              "write UTF-8 even when ISO-8859-1 would do."},
             {"--latin1",
              nullptr,
              nullptr,
              false,
              "--utf8",
              {},
              {},
              "write ISO-8859-1 even when a character does not fit in it; each such character "
              "becomes \"?\". The clipboard text is UTF-16 either way, so there neither changes "
              "anything."},
         },
         "Write the outline of FILE to OUT (\"-\" for standard output) in the form --format "
         "names. OUT is replaced only when it is complete. Text, note and HTML are ISO-8859-1 "
         "when every character fits in it, UTF-8 otherwise; the HTML page names its encoding. "
         "OPML, Markdown and the web page are UTF-8; control characters OPML or the web page "
         "cannot carry are left out and counted on standard error.",
         RunExport},
        {"import",
         {"FILE", "OUT_FILE"},
         {
             {"--format", nullptr, "FORMAT", false, nullptr, ReadableFormatNames(),
              ReadableFormatHelp(),
              "the form of FILE (\"-\" for standard input); without it, FILE's extension "
              "tells:"},
         },
         "Write OUT_FILE, a document of the outline read from FILE. OUT_FILE is written only "
         "when FILE was read in full, and replaced only when it is complete.",
         RunImport},
    };
    return commands;
}

int RunNte(const QList<QByteArray>& args, std::FILE* out, std::FILE* err)
{
    // Before the command only the help and version options are known; "--" ends the options.
    qsizetype first = 0;
    bool optionsEnded = false;
    for (; first < args.size(); ++first) {
        const QByteArray& arg = args[first];
        if (arg == "--") {
            optionsEnded = true;
            ++first;
            break;
        }
        if (arg == "-" || !arg.startsWith('-'))
            break;
        if (arg == "--version") {
            std::fputs("nte " JOTTERWICK_VERSION "\n" JOTTERWICK_LICENCE_NOTICE, out);
            return 0;
        }
        if (arg == "-h" || arg == "--help") {
            Print(out, Help());
            return 0;
        }
        return UsageError(err, QStringLiteral("unknown option %1").arg(Quoted(arg)));
    }
    if (first == args.size())
        return UsageError(err, QStringLiteral("no command given"));
    for (const NteCommand& command : NteCommands()) {
        if (args[first] != command.name)
            continue;
        NteArguments parsed;
        const int code = Parse(command, args.mid(first + 1), optionsEnded, parsed, out, err);
        return code >= 0 ? code : command.run(parsed, out, err);
    }
    return UsageError(err, QStringLiteral("unknown command %1").arg(Quoted(args[first])));
}
