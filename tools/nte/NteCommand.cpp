#include "NteCommand.h"

#include "NoteJson.h"

#include "document/NodeList.h"
#include "framework/ArchiveFile.h"
#include "framework/FileException.h"

#include <QCommandLineParser>
#include <QFile>

#include <cerrno>

namespace {

const char kUsage[] = "Usage: nte dump FILE\n"
                      "       nte build JSON_FILE OUT_FILE\n";

const char kHelp[] =
    "Reads and writes Jotterwick note documents (.nte).\n"
    "\n"
    "Commands:\n"
    "  dump FILE                 Print the outline of FILE as JSON on standard output:\n"
    "                            {\"notes\":[{\"title\":...,\"text\":...,\"level\":...,\n"
    "                            \"icon\":...,\"reserved\":...}, ...]}\n"
    "  build JSON_FILE OUT_FILE  Write OUT_FILE from JSON of that shape (\"reserved\" may be\n"
    "                            left out). OUT_FILE is replaced only when it is complete.\n"
    "\n"
    "Options:\n"
    "  -h, --help                Show this help.\n"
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
    QString error;
    if (!NodeListFromJson(json, nodes, error)) {
        Print(err, QStringLiteral("%1: %2\n").arg(jsonPath, error));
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

} // namespace

int RunNte(const QStringList& args, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("dump or build"));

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

    std::fputs(kUsage, err);
    return 2;
}
