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

// Encodes the text as UTF-8 and writes it by its byte count, so a NUL inside it would not cut the
// output short. Text printed here passes through the stdio buffer of `stream`, which matters to
// dump and exportOutline: they write to the descriptor beneath it.
void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Adds the newline itself, so messages passed in should not end with one. Returning 1 lets a
// caller end with `return fail(...)`. Wrong usage goes through usageError instead, which gives 2
// and prints the synopsis.
int fail(std::FILE* err, const QString& message)
{
    print(err, message + QLatin1Char('\n'));
    return 1;
}

QString fileErrorMessage(int error, const NativePath& path)
{
    FileException::Cause cause = FileException::causeFromErrno(error);
    // `none` means that the errno maps to no failure at all, yet this function is called once
    // something has already failed. The generic cause keeps the message from reporting success.
    if (cause == FileException::none)
        cause = FileException::genericException;
    return FileException::messageFor(cause, path.display());
}

// nte ends as soon as its command is done, and the system takes a process's memory back at once,
// where freeing a large outline note by note takes a tenth of the command's time. So an outline a
// command has finished with is kept, still reachable, until the process ends.
void keepUntilExit(NoteList&& nodes)
{
    // The vector is allocated with new and never deleted. A plain static vector would be destroyed
    // at exit, and its destructor would then free each outline, which is the cost this function
    // avoids. Commands call it on their success path, after the last use of the notes; on a
    // failure path the local NoteList is destroyed as usual.
    static auto* kept = new std::vector<NoteList>;
    kept->push_back(std::move(nodes));
}

// Reads the notes from the JSON file, a regular file or a pipe, a block at a time. Throws
// std::bad_alloc.
bool readJsonFile(const NativePath& path, NoteList& nodes, QString& error)
{
    if (path.isEmpty()) {
        error = QStringLiteral("No file name was given.");
        return false;
    }
    // Shared by both readings. A reader fills it, and it is turned into text at the end, once
    // readNativeFile has told whether the callback or the system was at fault.
    JsonError jsonError;
    // A file can be read twice: first by the reader of the form dump writes, which is fast but
    // leaves anything else to the general parser. A pipe goes to the general parser at once.
    bool plainFirst = true;
    // Set inside the callback because returning false alone cannot tell "not plain" from a real
    // failure. When it is set, the result of the first reading is discarded and the file is read
    // once more.
    bool readAgain = false;
    // Captures by reference, so the same callback acts differently on the second reading, once
    // plainFirst has been cleared. A false return comes from three cases: a failed read, JSON that
    // was refused, and a request to read again.
    const auto read = [&](QIODevice& device, qint64 size) {
        // Each string of the JSON becomes a note's title or text, in UTF-16: up to twice its
        // size in UTF-8. A second reading finds the memory the first one prepared.
        if (size > 0 && plainFirst)
            HeapPolicy::prepareFor(2 * size + 32 * 1024 * 1024);
        // A negative size leads straight to the general parser, since such input cannot be rewound
        // for a second reading. An empty file has size 0 and still starts with the fast reader.
        // For a JSON file of 10 MiB, the step above asks for 2 * 10 + 32 = 52 MiB.
        if (plainFirst && size >= 0) {
            switch (readPlainJson(device, nodes, jsonError.readError)) {
            case PlainJson::Read:
                return true;
            case PlainJson::ReadFailed:
                return false;
            case PlainJson::NotPlain:
                // readPlainJson has already consumed part of the device, so the general parser
                // cannot go on from here: it has to see the input from its first byte. This
                // reading therefore ends, and the file is opened anew below.
                readAgain = true;
                return false;
            }
        }
        return nodeListFromJson(device, nodes, jsonError);
    };
    NativeFileResult result = readNativeFile(path, read);
    if (readAgain) {
        // Must be cleared before the second call. Otherwise the callback would pick the fast
        // reader again, get the same answer, and the general parser, which finds the exact error,
        // would not run.
        plainFirst = false;
        result = readNativeFile(path, read);
    }
    // Lists each kind without a default, so a compiler that checks switches over enums can point
    // here when a kind is added. The kinds that break out share the errno message below.
    switch (result.kind) {
    case NativeFileResult::Ok:
        return true;
    case NativeFileResult::NotAFile:
        error = QStringLiteral("%1 is %2, not a JSON file.").arg(path.display(), result.what);
        return false;
    case NativeFileResult::CallbackFailed:
        // A non-zero readError means the read itself broke off and the JSON was not judged, so
        // `what` is empty and the errno has to supply the text. With readError 0 the JSON was
        // refused, and the message carries the line and column or the note's position.
        error = jsonError.readError != 0 ? fileErrorMessage(jsonError.readError, path)
                                         : jsonError.message(path.display());
        return false;
    case NativeFileResult::SystemError:
    case NativeFileResult::FolderRefusesNewFiles:
    case NativeFileResult::ReadOnlyFile:
    case NativeFileResult::UnsafeLink:
    case NativeFileResult::BackupFailed:
    case NativeFileResult::LinkAppeared:
        break;
    }
    error = fileErrorMessage(result.error, path);
    return false;
}

int dump(const NativePath& path, std::FILE* out, std::FILE* err)
{
    NoteList nodes;
    // The lambda runs while the file is open and fills `nodes` from the archive. In this file,
    // message() is given true after a load and false after a store.
    const FileOutcome outcome =
        loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, nodes); });
    if (!outcome.isOk())
        return fail(err, outcome.message(path.display(), true));
    // The JSON goes out a block at a time as it is made, never held whole.
    std::fflush(out);
    NativeFileWriter device(::fileno(out));
    bool written = false;
    try {
        written = writeNodeListJson(nodes, device);
    } catch (const std::bad_alloc&) {
        // Output already sent in earlier blocks cannot be taken back, so a reader of standard
        // output has to look at the exit code to know that the JSON is complete.
        return fail(err, QStringLiteral("Not enough memory to dump %1.").arg(path.display()));
    }
    if (!written)
        return fail(
            err, QStringLiteral("nte: could not write the output: %1").arg(device.errorString()));
    keepUntilExit(std::move(nodes));
    return 0;
}

int build(const NativePath& jsonPath, const NativePath& outPath, std::FILE* err)
{
    // Declared outside the try block so that the handler can still reach it and release the notes.
    NoteList nodes;
    try {
        QString error;
        if (!readJsonFile(jsonPath, nodes, error))
            return fail(err, error);
    } catch (const std::bad_alloc&) {
        // Empties the partly filled outline before the message is built, because composing and
        // printing the message needs memory too.
        nodes.removeAll();
        return fail(err, QStringLiteral("Not enough memory to read %1.").arg(jsonPath.display()));
    }
    // Reached only when the whole JSON was accepted, so refused JSON leaves OUT_FILE as it was.
    const FileOutcome outcome =
        storeArchiveFile(outPath, [&](Archive& ar) { NoteArchive::writeNotes(ar, nodes); });
    if (!outcome.isOk())
        return fail(err, outcome.message(outPath.display(), false));
    keepUntilExit(std::move(nodes));
    return 0;
}

// Runs the export onto a descriptor: empty when done, else the message for the user.
QString exportTo(const OutlineExporter& exporter, OutlineExporter::Kind kind, int fd,
                 const NativePath& outPath)
{
    NativeFileWriter device(fd);
    QString reason;
    bool ok = false;
    try {
        ok = exporter.write(kind, &device, &reason);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory to export to %1.").arg(outPath.display());
    }
    // An empty string stands for success here and in exportToFile, and exportOutline tests just
    // for that. Each failure must therefore return some text, or it would end with exit code 0.
    if (ok)
        return {};
    // Nothing was written when the export itself was refused.
    if (device.writeError() == 0)
        return QStringLiteral("nte: %1").arg(reason);
    // With "-" there is no file name worth showing, so the message speaks of the output instead.
    if (outPath.bytes() == "-")
        return QStringLiteral("nte: could not write the output: %1").arg(reason);
    return QStringLiteral("nte: %1: %2").arg(outPath.display(), reason);
}

// Writes the export to the file named by `outPath`'s bytes: empty when done, else the message.
QString exportToFile(const OutlineExporter& exporter, OutlineExporter::Kind kind,
                     const NativePath& outPath)
{
    if (outPath.isEmpty())
        return QStringLiteral("No file name was given.");
    OutlineExporter::ExportOutcome outcome;
    try {
        outcome = exporter.exportToFile(kind, outPath);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory to export to %1.").arg(outPath.display());
    }
    if (outcome.ok)
        return {};
    // Nothing was written when the export itself was refused.
    if (outcome.cause == FileException::none)
        return QStringLiteral("nte: %1").arg(outcome.reason);
    return QStringLiteral("nte: %1: %2").arg(outPath.display(), outcome.reason);
}

// The document is loaded whole first, so a file that cannot be read or is malformed leaves OUT
// untouched; the export then streams to OUT in blocks without another copy of the output.
int exportOutline(const NativePath& path, const NativePath& outPath, OutlineExporter::Kind kind,
                  bool numbered, OutlineExporter::Encoding encoding, std::FILE* out, std::FILE* err)
{
    NoteList nodes;
    const FileOutcome loaded =
        loadArchiveFile(path, [&](Archive& ar) { NoteArchive::readNotes(ar, nodes); });
    if (!loaded.isOk())
        return fail(err, loaded.message(path.display(), true));

    // The exporter is built over `nodes`, so the notes must stay in place until its last use. That
    // is why the move into keepUntilExit comes after leftOut() has been read.
    OutlineExporter exporter(nodes);
    exporter.setNumberHeadings(numbered);
    exporter.setEncoding(encoding);
    // completeBaseName drops the folder and the last extension only: "docs/trip.v2.nte" gives the
    // title "trip.v2".
    exporter.setTitle(QFileInfo(path.display()).completeBaseName());

    QString message;
    if (outPath.bytes() == "-") {
        // As in dump, the text buffered in `out` must leave before the exporter writes to the
        // descriptor underneath.
        std::fflush(out);
        message = exportTo(exporter, kind, ::fileno(out), outPath);
    } else {
        message = exportToFile(exporter, kind, outPath);
    }
    if (!message.isEmpty())
        return fail(err, message);
    // The count is known only after the export has run. Characters left out are reported on
    // standard error, where they cannot mix with an export going to standard output, and the exit
    // code stays 0.
    if (exporter.leftOut() > 0)
        print(
            err,
            QStringLiteral("nte: %1\n").arg(formatWriting(kind)->leftOutNote(exporter.leftOut())));
    keepUntilExit(std::move(nodes));
    return 0;
}

// Reads FILE (or standard input) as `format` in full before OUT is written, so a file that
// cannot be read leaves OUT untouched.
int importOutline(const NativePath& path, const NativePath& outPath, const OutlineFormat& format,
                  std::FILE* err)
{
    // The calls to importOutline below are not recursive: they take the format first and so
    // resolve to overloads declared in the included headers, which fill `nodes`.
    NoteList nodes;
    OutlineImport imported;
    if (path.bytes() == "-") {
        QFile in;
        // QFile borrows the stdin stream here and does not close it when `in` goes out of scope.
        if (!in.open(stdin, QIODevice::ReadOnly))
            return fail(err, QStringLiteral("nte: standard input cannot be read."));
        imported = importOutline(format, in, QStringLiteral("standard input"), nodes);
    } else {
        imported = importOutline(format, path, nodes, false);
    }
    if (!imported.ok)
        return fail(err, imported.message);
    // A notice goes with a successful import, so it is printed and the document is still written.
    if (!imported.notice.isEmpty())
        print(err, QStringLiteral("nte: %1\n").arg(imported.notice));
    const FileOutcome outcome =
        storeArchiveFile(outPath, [&](Archive& ar) { NoteArchive::writeNotes(ar, nodes); });
    if (!outcome.isOk())
        return fail(err, outcome.message(outPath.display(), false));
    keepUntilExit(std::move(nodes));
    return 0;
}

// Declared early because refuseOutputOverInput needs it, while its definition uses the help
// builders further down.
int usageError(std::FILE* err, const QString& problem);

// Writing OUT over the file being read would destroy the input (a save replaces it once it has
// begun, an export truncates it): refused when both name one file, whatever the spelling or the
// links on the way. -1 when they differ, else the exit code after the message.
int refuseOutputOverInput(const NativePath& in, const NativePath& out, std::FILE* err)
{
    struct stat input = {};
    struct stat output = {};
    // Standard input has no path, but its descriptor can still be examined: in `nte import
    // --format F - a.nte < a.nte` fstat finds the same file that stat finds for the output, and
    // the command is refused.
    const bool readable = in.bytes() == "-" ? ::fstat(STDIN_FILENO, &input) == 0
                                            : ::stat(in.bytes().constData(), &input) == 0;
    // Two paths name one file when device and inode number both match; an inode number alone is
    // unique only within its device. stat follows symbolic links, and hard links share an inode,
    // so both count as the same file. An input that cannot be examined gives -1 and is left for
    // the later read to report, and an output that does not exist yet cannot be the input.
    if (!readable || out.bytes() == "-" || ::stat(out.bytes().constData(), &output) != 0 ||
        input.st_dev != output.st_dev || input.st_ino != output.st_ino)
        return -1;
    const QString inputName = in.bytes() == "-" ? QStringLiteral("standard input") : in.display();
    return usageError(err, QStringLiteral("%1 is the same file as %2: the output must be another "
                                          "file")
                               .arg(out.display(), inputName));
}

// The operand can be indexed without a test because parse has checked the count against the table
// in nteCommands. The same holds for the other run functions, so their indexes must match the
// operands listed there.
int runDump(const NteArguments& arguments, std::FILE* out, std::FILE* err)
{
    return dump(NativePath::fromBytes(arguments.operands[0]), out, err);
}

int runBuild(const NteArguments& arguments, std::FILE*, std::FILE* err)
{
    // The operand is passed on as the bytes given on the command line. It is decoded to text just
    // for messages, so a name that is not valid in the locale's encoding still reaches the right
    // file.
    const NativePath in = NativePath::fromBytes(arguments.operands[0]);
    const NativePath outPath = NativePath::fromBytes(arguments.operands[1]);
    // Exit codes are never negative, so -1 can mean "go on". The check has to come before build,
    // which would otherwise replace its own input.
    if (const int refused = refuseOutputOverInput(in, outPath, err); refused >= 0)
        return refused;
    return build(in, outPath, err);
}

int runExport(const NteArguments& arguments, std::FILE* out, std::FILE* err)
{
    // parse refuses --utf8 together with --latin1, so the order of the two tests does not matter.
    // With neither given, the exporter chooses by itself.
    const OutlineExporter::Encoding encoding =
        arguments.switches.contains("--utf8")     ? OutlineExporter::Encoding::Utf8
        : arguments.switches.contains("--latin1") ? OutlineExporter::Encoding::SingleByte
                                                  : OutlineExporter::Encoding::Automatic;
    // parse has already required --format and checked its value against the writable format names.
    const OutlineFormat* format = findOutlineFormat(arguments.values.value("--format"));
    const OutlineExporter::Kind kind = format ? format->kind() : OutlineExporter::TextFile;
    const NativePath in = NativePath::fromBytes(arguments.operands[0]);
    const NativePath outPath = NativePath::fromBytes(arguments.operands[1]);
    if (const int refused = refuseOutputOverInput(in, outPath, err); refused >= 0)
        return refused;
    return exportOutline(in, outPath, kind, arguments.switches.contains("--numbered"), encoding,
                         out, err);
}

int runImport(const NteArguments& arguments, std::FILE*, std::FILE* err)
{
    const NativePath path = NativePath::fromBytes(arguments.operands[0]);
    const OutlineFormat* format = nullptr;
    // An explicit --format wins over the extension. Standard input has no name to judge by, so
    // there the option is needed even though the table marks it optional.
    if (arguments.values.contains("--format"))
        format = findOutlineFormat(arguments.values.value("--format"));
    else if (path.bytes() == "-")
        return usageError(err, QStringLiteral("import from standard input needs --format"));
    else
        format = formatForReading(path.display());
    if (!format)
        return usageError(err, QStringLiteral("the format of %1 is not known from its name: give "
                                              "--format")
                                   .arg(path.display()));
    const NativePath outPath = NativePath::fromBytes(arguments.operands[1]);
    // Done once the format is settled and before anything is read or written, so a refusal here
    // touches neither file.
    if (const int refused = refuseOutputOverInput(path, outPath, err); refused >= 0)
        return refused;
    return importOutline(path, outPath, *format, err);
}

const char kAbout[] = "Reads and writes Jotterwick note documents (.nte), and turns the outlines "
                      "of other programs into them.";
const char kFileNames[] = "File names are used byte for byte as given, whatever their encoding.";
// These codes are the ones fail (1) and usageError (2) return; the text has to change along with
// them.
const char kExitStatus[] = "Exit status: 0 done, 1 a file could not be read or written or is "
                           "malformed, or memory ran out, 2 wrong usage (an output that is the "
                           "input file included).";

// Help is laid out for a terminal 80 columns wide: terms in the first 28, text after them.
constexpr int kWidth = 79;
// Terms and their indent share these 28 columns, which leaves 79 - 28 = 51 characters a line for
// the text.
constexpr int kTermWidth = 28;

// `text` broken into lines of at most `width` characters at spaces.
QStringList wrap(const QString& text, int width)
{
    // Fills each line greedily. Runs of spaces count as one, and a word longer than `width` is not
    // split but gets a line of its own that runs over. Empty text gives an empty list, for which
    // entry prints the term alone.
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
QString entry(const QString& term, const QString& text, int indent = 2)
{
    const int textColumn = kTermWidth;
    QString result = QString(indent, QLatin1Char(' ')) + term;
    const QStringList lines = wrap(text, kWidth - textColumn);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Here `result` is still just the indent and the term. "-h, --help" with its indent takes
        // 12 characters, so 16 spaces bring the text to column 28. A term of 28 characters or more
        // fails the test, and its text starts on the next line. At least one space therefore parts
        // the two.
        if (i == 0 && result.size() < textColumn)
            result += QString(textColumn - result.size(), QLatin1Char(' ')) + lines[i];
        else
            result += QLatin1Char('\n') + QString(textColumn, QLatin1Char(' ')) + lines[i];
    }
    return result + QLatin1Char('\n');
}

// Builds forms such as "-h, --help" and "--format FORMAT"; the short name and the value's
// placeholder appear only when the table gives them.
QString optionTerm(const NteOption& option)
{
    QString term = QLatin1String(option.name);
    if (option.shortName)
        term = QLatin1String(option.shortName) + QStringLiteral(", ") + term;
    if (option.value)
        term += QLatin1Char(' ') + QLatin1String(option.value);
    return term;
}

// An option's help; `prefix` names the command it belongs to in the help of all commands.
QString optionEntry(const NteOption& option, const QString& prefix)
{
    // The local variable hides the function of the same name from its own initializer on, so the
    // call needs the `::`.
    QString entry = ::entry(optionTerm(option), prefix + QLatin1String(option.help));
    // Values and their help texts are paired by position, and the loop stops at the shorter list.
    // Options without fixed values skip it.
    for (size_t i = 0; i < option.values.size() && i < option.valueHelp.size(); ++i) {
        QString value = QLatin1String(option.values[i]);
        // Pads the value to 11 characters so that the help texts line up: a value of 4 characters
        // gets 7 spaces. A value of 11 or more still gets one space.
        value += QString(qMax(1, 11 - int(value.size())), QLatin1Char(' '));
        entry += QString(kTermWidth + 2, QLatin1Char(' ')) + value +
                 QLatin1String(option.valueHelp[i]) + QLatin1Char('\n');
    }
    return entry;
}

// The command's synopsis, its lines continued under the command's operands.
QString synopsis(const NteCommand& command, const QString& lead)
{
    // Each element is a unit that is not broken over two lines. An option and its value, or a
    // bracketed choice, is therefore put in as a single string with spaces inside.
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
            // Shows the permitted values joined with "|" when the option has a fixed set,
            // otherwise the placeholder from the table.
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
    // Optional words are gathered apart so that they follow the operands and the required options,
    // whatever the order in the table.
    words << optional;
    // The 5 counts "nte", the space after it and the space after the command's name. For "Usage: "
    // and "export" this gives 7 + 5 + 6 = 18, the column where the first operand begins.
    const int continued = int(lead.size() + 5 + qstrlen(command.name));
    QString result = lead;
    int column = int(lead.size());
    bool first = true;
    for (const QString& word : words) {
        // The extra 1 is the space that would go before the word. A word too long even for a fresh
        // line is still put there whole.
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

QString usage()
{
    QString usage;
    QString lead = QStringLiteral("Usage: ");
    for (const NteCommand& command : nteCommands()) {
        usage += synopsis(command, lead);
        // Only the first line carries "Usage: "; later ones get as many spaces, so that each "nte"
        // stands in the same column.
        lead = QString(lead.size(), QLatin1Char(' '));
    }
    return usage + lead + QStringLiteral("nte [COMMAND] --help | --version\n");
}

QString help()
{
    // usage() already ends with a newline, so the one added here makes a blank line.
    QString help =
        usage() + QLatin1Char('\n') + QLatin1String(kAbout) + QStringLiteral("\n\nCommands:\n");
    for (const NteCommand& command : nteCommands()) {
        QString term = QLatin1String(command.name);
        for (const char* operand : command.operands)
            term += QLatin1Char(' ') + QLatin1String(operand);
        help += entry(term, QLatin1String(command.help));
    }
    help += QStringLiteral("\nOptions:\n");
    for (const NteOption& option : nteCommonOptions())
        help += optionEntry(option, QString());
    // Options of all commands share one list here, so each text is prefixed with its command, as
    // in "export: ". commandHelp needs no such prefix and passes an empty one.
    for (const NteCommand& command : nteCommands()) {
        for (const NteOption& option : command.options)
            help += optionEntry(option, QLatin1String(command.name) + QStringLiteral(": "));
    }
    return help + QLatin1Char('\n') +
           wrap(QLatin1String(kFileNames), kWidth).join(QLatin1Char('\n')) +
           QStringLiteral("\n\n") +
           wrap(QLatin1String(kExitStatus), kWidth).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString commandHelp(const NteCommand& command)
{
    QString help = synopsis(command, QStringLiteral("Usage: ")) + QLatin1Char('\n') +
                   wrap(QLatin1String(command.help), kWidth).join(QLatin1Char('\n')) +
                   QStringLiteral("\n\nOptions:\n");
    for (const NteOption& option : command.options)
        help += optionEntry(option, QString());
    for (const NteOption& option : nteCommonOptions())
        help += optionEntry(option, QString());
    return help + QLatin1Char('\n') +
           wrap(QLatin1String(kExitStatus), kWidth).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Prints the problem, if there is one, and then the synopsis of all commands, both to the error
// stream. The result is 2, which run functions and parse hand on as the exit code.
int usageError(std::FILE* err, const QString& problem)
{
    if (!problem.isEmpty())
        print(err, QStringLiteral("nte: %1\n").arg(problem));
    print(err, usage());
    return 2;
}

// Decodes the raw argument for display only. The quotes make an empty argument or one with spaces
// visible in the message.
QString quoted(const QByteArray& arg)
{
    return QStringLiteral("\"%1\"").arg(QFile::decodeName(arg));
}

// What the command line `args` (after the command's name) asks of `command`; -1 when it is
// valid, else the exit code after the help, the version or the usage error is printed. With
// `optionsEnded` (a "--" came before the command) every argument is an operand.
int parse(const NteCommand& command, const QList<QByteArray>& args, bool optionsEnded,
          NteArguments& parsed, std::FILE* out, std::FILE* err)
{
    // Repeats are noted here and reported after the loop, so a --help later on the line still gets
    // its answer. A switch given twice does no harm, because it goes into a set.
    QSet<QByteArray> repeated; // options with a value given more than once
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        // "-" alone is an operand, since it can stand for a standard stream. Options and operands
        // may be mixed in any order until "--" appears.
        if (optionsEnded || arg == "-" || !arg.startsWith('-')) {
            parsed.operands.append(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Answered during the loop, before operands and required options are checked, so `nte
        // export --help` works by itself. Arguments are taken from left to right: an unknown
        // option before it is reported first.
        if (arg == "-h" || arg == "--help") {
            print(out, commandHelp(command));
            return 0;
        }
        if (arg == "--version") {
            std::fputs("nte " JOTTERWICK_VERSION "\n" JOTTERWICK_LICENCE_NOTICE, out);
            return 0;
        }
        // Splits at the first "=", so "--format=a=b" gives the name "--format" and the value
        // "a=b". Without "=", the whole argument is the name.
        const qsizetype equals = arg.indexOf('=');
        const QByteArray name = equals < 0 ? arg : arg.left(equals);
        const NteOption* option = nullptr;
        for (const NteOption& o : command.options) {
            if (name == o.name)
                option = &o;
        }
        // A switch given with "=", such as "--numbered=yes", is refused in the same way as an
        // unknown name, and the message quotes the argument in full.
        if (!option || (!option->value && equals >= 0))
            return usageError(err, QStringLiteral("unknown option %1").arg(quoted(arg)));
        if (!option->value) {
            parsed.switches.insert(name);
            continue;
        }
        QByteArray value;
        if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, even one that begins with "-", and
            // steps past it so that it is not read again as an operand or option.
            value = args[++i];
        } else {
            return usageError(err, QStringLiteral("%1 needs a value").arg(QLatin1String(name)));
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
        // takeLast needs at least one operand in the list, which every command in nteCommands has.
        // It is split off to form "build takes JSON_FILE and OUT_FILE", or simply "dump takes
        // FILE".
        const QString last = operands.takeLast();
        return usageError(err, QStringLiteral("%1 takes %2")
                                   .arg(QLatin1String(command.name),
                                        operands.isEmpty() ? last
                                                           : operands.join(QStringLiteral(", ")) +
                                                                 QStringLiteral(" and ") + last));
    }
    for (const NteOption& option : command.options) {
        if (option.required && !parsed.values.contains(option.name))
            return usageError(err,
                              QStringLiteral("%1 needs %2")
                                  .arg(QLatin1String(command.name), QLatin1String(option.name)));
    }
    for (const NteOption& option : command.options) {
        if (repeated.contains(option.name))
            return usageError(
                err, QStringLiteral("%1 given more than once").arg(QLatin1String(option.name)));
    }
    for (const NteOption& option : command.options) {
        const bool has =
            parsed.switches.contains(option.name) || parsed.values.contains(option.name);
        if (has && option.excludes &&
            (parsed.switches.contains(option.excludes) || parsed.values.contains(option.excludes)))
            return usageError(err,
                              QStringLiteral("%1 and %2 exclude each other")
                                  .arg(QLatin1String(option.name), QLatin1String(option.excludes)));
    }
    for (const NteOption& option : command.options) {
        // An option with no list of values accepts any value, and an option that was not given has
        // nothing to check.
        if (option.values.empty() || !parsed.values.contains(option.name))
            continue;
        const QByteArray value = parsed.values.value(option.name);
        bool known = false;
        for (const char* v : option.values)
            known = known || value == v;
        // The placeholder names the kind of value in lower case, so "FORMAT" with a wrong value
        // gives: unknown format "xyz".
        if (!known)
            return usageError(err,
                              QStringLiteral("unknown %1 %2")
                                  .arg(QString::fromLatin1(option.value).toLower(), quoted(value)));
    }
    return -1;
}

} // namespace

// This table feeds the help texts only. parse and runNte recognise these options by comparing the
// strings themselves, so an option added here must be handled in both to have an effect.
const std::vector<NteOption>& nteCommonOptions()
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

// The one table behind the dispatch in runNte, the checks in parse and the help texts, which keep
// its order. Entries are filled by position: name, operands, options, help and the function to
// run. An option holds name, short name, value placeholder, whether it is required, the option it
// excludes, its values, their help and its own help. The run functions look options up by these
// names, so a rename must be made there as well.
const std::vector<NteCommand>& nteCommands()
{
    static const std::vector<NteCommand> commands = {
        {"dump",
         {"FILE"},
         {},
         "Print the outline of FILE as JSON on standard output: {\"notes\":[{\"title\":..., "
         "\"text\":..., \"level\":..., \"icon\":..., \"reserved\":...}, ...]}",
         runDump},
        {"build",
         {"JSON_FILE", "OUT_FILE"},
         {},
         "Write OUT_FILE from JSON of that shape (\"reserved\" may be left out). OUT_FILE is "
         "replaced only when it is complete. JSON_FILE must be strict JSON (RFC 8259); a key "
         "given twice in one object is refused.",
         runBuild},
        {"export",
         {"FILE", "OUT"},
         {
             {"--format", nullptr, "FORMAT", true, nullptr, writableFormatNames(),
              writableFormatHelp(), "the form to write (required):"},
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
         runExport},
        {"import",
         {"FILE", "OUT_FILE"},
         {
             {"--format", nullptr, "FORMAT", false, nullptr, readableFormatNames(),
              readableFormatHelp(),
              "the form of FILE (\"-\" for standard input); without it, FILE's extension "
              "tells:"},
         },
         "Write OUT_FILE, a document of the outline read from FILE. OUT_FILE is written only "
         "when FILE was read in full, and replaced only when it is complete.",
         runImport},
    };
    return commands;
}

int runNte(const QList<QByteArray>& args, std::FILE* out, std::FILE* err)
{
    // Before the command only the help and version options are known; "--" ends the options.
    qsizetype first = 0;
    // Handed on to parse, so that in `nte -- dump -x` the "-x" after the command is taken as a
    // file name.
    bool optionsEnded = false;
    for (; first < args.size(); ++first) {
        const QByteArray& arg = args[first];
        if (arg == "--") {
            optionsEnded = true;
            // Steps past the "--" before leaving the loop, so that `first` points at the command.
            // What follows is then taken as the command's name even if it begins with "-".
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
            print(out, help());
            return 0;
        }
        return usageError(err, QStringLiteral("unknown option %1").arg(quoted(arg)));
    }
    // Covers an empty command line as well as one that holds nothing but "--"; indexing
    // args[first] below depends on this test.
    if (first == args.size())
        return usageError(err, QStringLiteral("no command given"));
    for (const NteCommand& command : nteCommands()) {
        if (args[first] != command.name)
            continue;
        NteArguments parsed;
        const int code = parse(command, args.mid(first + 1), optionsEnded, parsed, out, err);
        // A code of 0 or more means that parse has already printed help, the version or an error,
        // and the command must not run. With -1 the arguments are complete and checked, as the run
        // functions expect.
        return code >= 0 ? code : command.run(parsed, out, err);
    }
    return usageError(err, QStringLiteral("unknown command %1").arg(quoted(args[first])));
}
