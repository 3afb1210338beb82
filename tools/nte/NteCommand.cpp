#include "NteCommand.h"

#include "NoteJson.h"

#include "document/NodeList.h"
#include "export/CNoteExporter.h"
#include "framework/ArchiveFile.h"
#include "framework/FileException.h"

#include <QCommandLineParser>
#include <QFile>

#include <cerrno>

namespace {

const char kUsage[] =
    "Usage: nte dump FILE\n"
    "       nte build JSON_FILE OUT_FILE\n"
    "       nte export FILE OUT --format text|note|html|clipboard [--numbered] [--utf8]\n";

const char kHelp[] =
    "Reads and writes Jotterwick note documents (.nte).\n"
    "\n"
    "Commands:\n"
    "  dump FILE                 Print the outline of FILE as JSON on standard output:\n"
    "                            {\"notes\":[{\"title\":...,\"text\":...,\"level\":...,\n"
    "                            \"icon\":...,\"reserved\":...}, ...]}\n"
    "  build JSON_FILE OUT_FILE  Write OUT_FILE from JSON of that shape (\"reserved\" may be\n"
    "                            left out). OUT_FILE is replaced only when it is complete.\n"
    "  export FILE OUT           Write the outline of FILE to OUT (\"-\" for standard output)\n"
    "                            in the form --format names:\n"
    "                              text       headings and texts as plain text\n"
    "                              note       a note file, the same bytes as text\n"
    "                              html       a simple HTML page\n"
    "                              clipboard  the clipboard text, UTF-16LE, no final null\n"
    "                            OUT is replaced only when it is complete.\n"
    "\n"
    "Options:\n"
    "  -h, --help                Show this help.\n"
    "  --format FORMAT           export: text, note, html or clipboard (required).\n"
    "  --numbered                export: number the headings (\"1.\", \"1.1.\", ...); refused\n"
    "                            for a note deeper than level 1000.\n"
    "  --utf8                    export: write UTF-8; without it each UTF-16 unit is written\n"
    "                            as its low byte (Latin-1 survives). The clipboard text is\n"
    "                            UTF-16 either way, so there it changes nothing.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or is malformed, 2 wrong usage.\n";

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int Dump(const QString& path, std::FILE* out, std::FILE* err)
{
    NodeList nodes;
    const FileOutcome outcome = LoadArchiveFile(path, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!outcome.IsOk()) {
        Print(err, outcome.GetMessage(path, true) + QLatin1Char('\n'));
        return 1;
    }
    const QByteArray json = NodeListToJson(nodes);
    if (std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), out) !=
            static_cast<size_t>(json.size()) ||
        std::fflush(out) != 0) {
        Print(err, QStringLiteral("nte: could not write the output\n"));
        return 1;
    }
    return 0;
}

int Build(const QString& jsonPath, const QString& outPath, std::FILE* err)
{
    QFile jsonFile(jsonPath);
    errno = 0;
    if (!jsonFile.open(QIODevice::ReadOnly)) {
        const auto cause = CFileException::CauseFromDevice(jsonFile, errno);
        Print(err, CFileException::MessageFor(cause, jsonPath) + QLatin1Char('\n'));
        return 1;
    }
    errno = 0;
    const QByteArray json = jsonFile.readAll();
    if (jsonFile.error() != QFileDevice::NoError) {
        const auto cause = CFileException::CauseFromDevice(jsonFile, errno);
        Print(err, CFileException::MessageFor(cause, jsonPath) + QLatin1Char('\n'));
        return 1;
    }

    NodeList nodes;
    JsonError error;
    if (!NodeListFromJson(json, nodes, error)) {
        Print(err, error.Message(jsonPath) + QLatin1Char('\n'));
        return 1;
    }
    const FileOutcome outcome =
        StoreArchiveFile(outPath, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!outcome.IsOk()) {
        Print(err, outcome.GetMessage(outPath, false) + QLatin1Char('\n'));
        return 1;
    }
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

// The document is loaded whole first, so a file that cannot be read or is malformed leaves OUT
// untouched; the export then streams to OUT in blocks without another copy of the output.
int Export(const QString& path, const QString& outPath, CNoteExporter::Kind kind, bool numbered,
           bool utf8, std::FILE* out, std::FILE* err)
{
    NodeList nodes;
    const FileOutcome loaded = LoadArchiveFile(path, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!loaded.IsOk()) {
        Print(err, loaded.GetMessage(path, true) + QLatin1Char('\n'));
        return 1;
    }

    CNoteExporter exporter(nodes);
    exporter.SetNumberHeadings(numbered);
    exporter.SetEncoding(utf8 ? CNoteExporter::Encoding::Utf8
                              : CNoteExporter::Encoding::SingleByte);

    if (outPath == QLatin1String("-")) {
        QFile file;
        if (!file.open(out, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            Print(err,
                  QStringLiteral("nte: could not write the output: %1\n").arg(file.errorString()));
            return 1;
        }
        QString error;
        if (!exporter.Export(kind, &file, &error)) {
            // Nothing was written when the export itself was refused.
            if (file.error() == QFileDevice::NoError)
                Print(err, QStringLiteral("nte: %1\n").arg(error));
            else
                Print(err, QStringLiteral("nte: could not write the output: %1\n").arg(error));
            return 1;
        }
        return 0;
    }

    const CNoteExporter::ExportOutcome outcome = exporter.ExportToFile(kind, outPath);
    if (!outcome.ok) {
        if (outcome.cause == CFileException::none)
            Print(err, QStringLiteral("nte: %1\n").arg(outcome.reason));
        else
            Print(err, QStringLiteral("nte: %1: %2\n").arg(outPath, outcome.reason));
        return 1;
    }
    return 0;
}

// `args` are those after "export": FILE, OUT and the options, in any order.
int RunExport(const QStringList& args, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption numbered(QStringLiteral("numbered"));
    const QCommandLineOption utf8(QStringLiteral("utf8"));
    parser.addOptions({format, numbered, utf8});

    const auto usage = [&](const QString& problem) {
        Print(err, QStringLiteral("nte: %1\n").arg(problem));
        std::fputs(kUsage, err);
        return 2;
    };
    if (!parser.parse(QStringList{QStringLiteral("nte export")} + args))
        return usage(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return usage(QStringLiteral("export takes FILE and OUT"));
    if (!parser.isSet(format))
        return usage(QStringLiteral("export needs --format"));
    const QStringList formats = parser.values(format);
    const QString name = formats.last();
    for (const ExportFormat& f : kExportFormats) {
        if (formats.size() == 1 && name == QLatin1String(f.name))
            return Export(positional[0], positional[1], f.kind, parser.isSet(numbered),
                          parser.isSet(utf8), out, err);
    }
    if (formats.size() > 1)
        return usage(QStringLiteral("--format given more than once"));
    return usage(QStringLiteral("unknown format \"%1\"").arg(name));
}

} // namespace

int RunNte(const QStringList& args, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("dump, build or export"));

    if (!parser.parse(QStringList{QStringLiteral("nte")} + args)) {
        Print(err, parser.errorText() + QLatin1Char('\n'));
        std::fputs(kUsage, err);
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(kUsage, out);
        std::fputs("\n", out);
        std::fputs(kHelp, out);
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    const QString command = positional.value(0);
    if (command == QLatin1String("dump") && positional.size() == 2)
        return Dump(positional[1], out, err);
    if (command == QLatin1String("build") && positional.size() == 3)
        return Build(positional[1], positional[2], err);
    // Options after the command are only positional arguments to this parser; export reads its
    // own.
    if (command == QLatin1String("export"))
        return RunExport(positional.mid(1), out, err);

    std::fputs(kUsage, err);
    return 2;
}
