#include "NteCommand.h"

#include "NoteJson.h"

#include "document/NodeList.h"
#include "export/CNoteExporter.h"
#include "framework/ArchiveFile.h"
#include "framework/FileException.h"

#include <QFile>

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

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
    "                            JSON_FILE must be strict JSON (RFC 8259); a key given twice\n"
    "                            in one object is refused.\n"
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
    "  --                        End of the options: every argument after it is a file name,\n"
    "                            even one that begins with \"-\".\n"
    "  --format FORMAT           export: text, note, html or clipboard (required).\n"
    "  --numbered                export: number the headings (\"1.\", \"1.1.\", ...); refused\n"
    "                            for a note deeper than level 1000.\n"
    "  --utf8                    export: write UTF-8; without it each UTF-16 unit is written\n"
    "                            as its low byte (Latin-1 survives). The clipboard text is\n"
    "                            UTF-16 either way, so there it changes nothing.\n"
    "\n"
    "File names are used byte for byte as given, whatever their encoding.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written or is malformed, or memory\n"
    "ran out, 2 wrong usage.\n";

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

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes now; false (with errno set) when closing reported an error.
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

QString KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

QString FileErrorMessage(int error, const NativePath& path)
{
    CFileException::Cause cause = CFileException::CauseFromErrno(error);
    if (cause == CFileException::none)
        cause = CFileException::genericException;
    return CFileException::MessageFor(cause, path.Display());
}

// Reads the whole JSON file, a regular file or a pipe. Throws std::bad_alloc.
bool ReadJsonFile(const NativePath& path, QByteArray& json, QString& error)
{
    if (path.IsEmpty()) {
        error = QStringLiteral("No file name was given.");
        return false;
    }
    const Descriptor fd(::open(path.Bytes().constData(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0) {
        error = FileErrorMessage(errno, path);
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !S_ISSOCK(st.st_mode)) {
        error =
            QStringLiteral("%1 is %2, not a JSON file.").arg(path.Display(), KindOf(st.st_mode));
        return false;
    }
    // A regular file is read into a buffer of its size; one that grows meanwhile, or a pipe,
    // makes the buffer grow.
    json.clear();
    qsizetype used = 0;
    json.resize(S_ISREG(st.st_mode) ? qMax<qsizetype>(st.st_size + 1, 4096) : 65536);
    for (;;) {
        if (used == json.size())
            json.resize(json.size() * 2);
        const ssize_t got = ::read(fd.Get(), json.data() + used, size_t(json.size() - used));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = FileErrorMessage(errno, path);
            return false;
        }
        used += got;
    }
    json.truncate(used);
    return true;
}

int Dump(const NativePath& path, std::FILE* out, std::FILE* err)
{
    NodeList nodes;
    const FileOutcome outcome = LoadArchiveFile(path, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(path.Display(), true));
    QByteArray json;
    try {
        json = NodeListToJson(nodes);
    } catch (const std::bad_alloc&) {
        return Fail(err, QStringLiteral("Not enough memory to dump %1.").arg(path.Display()));
    }
    nodes.RemoveAll();
    if (std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), out) !=
            static_cast<size_t>(json.size()) ||
        std::fflush(out) != 0) {
        return Fail(err, QStringLiteral("nte: could not write the output"));
    }
    return 0;
}

int Build(const NativePath& jsonPath, const NativePath& outPath, std::FILE* err)
{
    NodeList nodes;
    try {
        QByteArray json;
        QString readError;
        if (!ReadJsonFile(jsonPath, json, readError))
            return Fail(err, readError);
        JsonError error;
        if (!NodeListFromJson(std::move(json), nodes, error))
            return Fail(err, error.Message(jsonPath.Display()));
    } catch (const std::bad_alloc&) {
        nodes.RemoveAll();
        return Fail(err, QStringLiteral("Not enough memory to read %1.").arg(jsonPath.Display()));
    }
    // A name such as /dev/stdout leads through links the save would not follow to what it is
    // (a pipe, a terminal), and would be reported as not found: refuse what is no file here.
    struct stat st
    {
    };
    if (::stat(outPath.Bytes().constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        FileOutcome notAFile;
        notAFile.kind = FileOutcome::NotAFile;
        notAFile.what = KindOf(st.st_mode);
        return Fail(err, notAFile.GetMessage(outPath.Display(), false));
    }
    const FileOutcome outcome =
        StoreArchiveFile(outPath, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!outcome.IsOk())
        return Fail(err, outcome.GetMessage(outPath.Display(), false));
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

// Writes to a descriptor, each block whole: a short write (a file size limit, a full disk) is
// continued until it fails with the system's reason, which is kept.
class DescriptorWriter : public QIODevice
{
public:
    explicit DescriptorWriter(int fd) : m_fd(fd)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // errno of the write that failed, or 0.
    int WriteError() const { return m_error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t wrote = ::write(m_fd, data + done, size_t(size - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                m_error = wrote < 0 ? errno : EIO;
                setErrorString(qt_error_string(m_error));
                return -1;
            }
            done += wrote;
        }
        return done;
    }

private:
    int m_fd;
    int m_error = 0;
};

// Runs the export onto a descriptor: empty when done, else the message for the user.
QString ExportTo(const CNoteExporter& exporter, CNoteExporter::Kind kind, int fd,
                 const NativePath& outPath)
{
    DescriptorWriter device(fd);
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

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file an export writes: `path`, or the file a symbolic link at `path` leads to (which need
// not exist yet).
QByteArray ExportTarget(const QByteArray& path)
{
    QByteArray target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st
        {
        };
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(target.constData(), link.data(), size_t(link.size()));
        if (length <= 0)
            return target;
        link.truncate(length);
        target = link.startsWith('/') ? link : FolderOf(target) + '/' + link;
    }
    return target; // a loop: the open below reports it
}

// Writes the export to the file named by `outPath`'s bytes: empty when done, else the message.
// A regular file (or a new one) is written as a temporary file beside it that replaces it only
// when complete; in a folder that refuses new files it is written directly, as an export can be
// made again. What exists and is no regular file (a pipe, a device) is written as it is, for
// replacing it would break whatever reads it.
QString ExportToFile(const CNoteExporter& exporter, CNoteExporter::Kind kind,
                     const NativePath& outPath)
{
    if (outPath.IsEmpty())
        return QStringLiteral("No file name was given.");
    const auto systemError = [&](int error) {
        return QStringLiteral("nte: %1: %2").arg(outPath.Display(), qt_error_string(error));
    };
    const auto writeTo = [&](int fd) { return ExportTo(exporter, kind, fd, outPath); };

    // What the name leads to is looked at through the name itself: a link such as /dev/stdout
    // leads to a pipe or a terminal only when the system follows it.
    struct stat st
    {
    };
    if (::stat(outPath.Bytes().constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return systemError(EISDIR);
    if (::stat(outPath.Bytes().constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Descriptor fd(::open(outPath.Bytes().constData(), O_WRONLY | O_CLOEXEC));
        if (fd.Get() < 0)
            return systemError(errno);
        QString message = writeTo(fd.Get());
        if (!fd.Close() && message.isEmpty())
            message = systemError(errno);
        return message;
    }
    const QByteArray target = ExportTarget(outPath.Bytes());
    const bool exists = ::stat(target.constData(), &st) == 0;
    mode_t mode = 0;
    if (exists) {
        if (::access(target.constData(), W_OK) != 0)
            return systemError(errno);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return systemError(errno);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    QByteArray temporary = target + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno != EACCES)
            return systemError(errno);
        Descriptor direct(
            ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
        if (direct.Get() < 0)
            return systemError(errno);
        QString message = writeTo(direct.Get());
        if (!direct.Close() && message.isEmpty())
            message = systemError(errno);
        return message;
    }
    ::fchmod(fd.Get(), mode);
    QString message = writeTo(fd.Get());
    if (message.isEmpty() && (::fdatasync(fd.Get()) != 0 || !fd.Close() ||
                              ::rename(temporary.constData(), target.constData()) != 0))
        message = systemError(errno);
    if (!message.isEmpty())
        ::unlink(temporary.constData());
    return message;
}

// The document is loaded whole first, so a file that cannot be read or is malformed leaves OUT
// untouched; the export then streams to OUT in blocks without another copy of the output.
int Export(const NativePath& path, const NativePath& outPath, CNoteExporter::Kind kind,
           bool numbered, bool utf8, std::FILE* out, std::FILE* err)
{
    NodeList nodes;
    const FileOutcome loaded = LoadArchiveFile(path, [&](CArchive& ar) { nodes.Serialize(ar); });
    if (!loaded.IsOk())
        return Fail(err, loaded.GetMessage(path.Display(), true));

    CNoteExporter exporter(nodes);
    exporter.SetNumberHeadings(numbered);
    exporter.SetEncoding(utf8 ? CNoteExporter::Encoding::Utf8
                              : CNoteExporter::Encoding::SingleByte);

    QString message;
    if (outPath.Bytes() == "-") {
        std::fflush(out);
        message = ExportTo(exporter, kind, ::fileno(out), outPath);
    } else {
        message = ExportToFile(exporter, kind, outPath);
    }
    return message.isEmpty() ? 0 : Fail(err, message);
}

int Usage(std::FILE* err, const QString& problem)
{
    if (!problem.isEmpty())
        Print(err, QStringLiteral("nte: %1\n").arg(problem));
    std::fputs(kUsage, err);
    return 2;
}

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
    for (const ExportFormat& f : kExportFormats) {
        if (formats[0] == f.name)
            return Export(NativePath::FromBytes(positional[0]),
                          NativePath::FromBytes(positional[1]), f.kind, numbered, utf8, out, err);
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
