// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/InstalledFiles.h"

#include "JotterwickVersion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The bin and data folders are relative to the installation prefix. installed() and the made-up
// layouts of lookupOrder() put a root in front, so the same constants serve both.
const QString kBinDir = QStringLiteral(JOTTERWICK_INSTALL_BINDIR);
const QString kDataDir = QStringLiteral(JOTTERWICK_INSTALL_DATADIR) + QStringLiteral("/jotterwick");
const QString kAppId = QStringLiteral("org.corvanne.Jotterwick");
const QString kDesktopEntry = QStringLiteral(JOTTERWICK_INSTALL_DATADIR) +
                              QStringLiteral("/applications/") + kAppId +
                              QStringLiteral(".desktop");
const QString kMetainfo = QStringLiteral(JOTTERWICK_INSTALL_DATADIR) +
                          QStringLiteral("/metainfo/") + kAppId + QStringLiteral(".metainfo.xml");
const QString kMimePackage =
    QStringLiteral(JOTTERWICK_INSTALL_DATADIR) + QStringLiteral("/mime/packages/jotterwick.xml");
const QString kSources =
    QStringLiteral(JOTTERWICK_SOURCE_DIR) + QStringLiteral("/src/app/resources");

// As constructed, a Run already says failure; only a normal exit overwrites the -1. A caller that
// wants exit code 0 therefore also rejects a program that could not start, crashed or ran too
// long.
struct Run
{
    int exitCode = -1; // -1 when it did not start or crashed
    QString output;    // stdout and stderr together
};

// Blocks until the program ends, for at most 120 seconds. The environment is the test's own unless
// the caller passes another. On a start failure or a timeout the output holds QProcess's error
// text in place of the program's.
Run runProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merged so that warnings on stderr reach the output too, which two of the tests require to be
    // empty and many show when they fail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000)) {
        // Taken before kill(), which makes the process count as crashed and would replace the
        // error text. The second wait lets the killed process go before the QProcess is destroyed.
        run.output = process.errorString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

// The desktop's own checkers are part of the test's tools: missing, the test fails.
QString tool(const char* name, const char* package)
{
    // An empty path means that the program is not on PATH. The warning fails nothing by itself and
    // a QVERIFY in here could not stop the test function, so each caller checks the result.
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (path.isEmpty())
        qWarning("%s is missing: install the Debian package %s (scripts/deps.sh does)", name,
                 package);
    return path;
}

// The keys of a desktop entry's [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString& path)
{
    QFile file(path);
    QHash<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A header line switches the group on or off. Keys of a later group, such as a desktop
        // action with its own Exec, are thus kept from overwriting the main ones.
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(),
                        line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

// The MIME types a shared-mime-info package declares.
QStringList declaredMimeTypes(const QString& path)
{
    QFile file(path);
    QStringList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    // atEnd() is also true after a parse error, so broken XML ends the loop with the types read up
    // to there.
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("mime-type"))
            types << xml.attributes().value(QLatin1String("type")).toString();
    }
    return types;
}

// What the metainfo says of the component: its id, launchables, provided binaries and media types,
// and release versions, each under its element's name.
QMultiHash<QString, QString> metainfo(const QString& path)
{
    // A QMultiHash because an element such as binary can occur several times and each value is
    // kept. Elements are matched by name at any depth.
    QFile file(path);
    QMultiHash<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // A release has its version in an attribute; the others have their value as text.
        // readElementText() moves the reader on to the end tag and expects no child elements.
        if (name == QLatin1String("release"))
            values.insert(name, xml.attributes().value(QLatin1String("version")).toString());
        else if (name == QLatin1String("id") || name == QLatin1String("launchable") ||
                 name == QLatin1String("binary") || name == QLatin1String("mediatype"))
            values.insert(name, xml.readElementText());
    }
    return values;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString canonical(const QString& path)
{
    // Resolves symbolic links and ".." so that two spellings of one place compare equal. The
    // result is empty for an empty path and also for one that does not exist.
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

// initTestCase() runs first and installs the build into a temporary prefix; most tests after it
// examine that installation, run its programs or feed its files to the desktop's own tools. They
// share the one prefix, so a test must not alter files that another one compares. lookupOrder()
// builds its own folders instead.
class TestInstall : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_prefix;

    // `relative` must be a relative path, as QTemporaryDir::filePath() does not allow absolute
    // ones.
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the tests, which would have no
        // installation to look at.
        QVERIFY(m_prefix.isValid());
        // An inherited DESTDIR would send the files somewhere else.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DESTDIR"));
        const Run install =
            runProgram(QStringLiteral(JOTTERWICK_CMAKE),
                       {QStringLiteral("--install"), QStringLiteral(JOTTERWICK_BINARY_DIR),
                        QStringLiteral("--prefix"), m_prefix.path()},
                       environment);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
        // A destination written as an absolute path would escape the prefix, and as root would
        // write into the system's folders.
        static const QRegularExpression installed(
            QStringLiteral("^-- (?:Installing|Up-to-date): (.*)$"),
            QRegularExpression::MultilineOption);
        int count = 0;
        // CMake prints a line such as "-- Installing: /tmp/ab/bin/nte" for what it installs; group
        // 1 is the path.
        for (auto it = installed.globalMatch(install.output); it.hasNext(); ++count) {
            const QString path = it.next().captured(1);
            // The slash matters: with the prefix /tmp/ab, a path under /tmp/abc would also start
            // with the bare prefix.
            QVERIFY2(path.startsWith(m_prefix.path() + QLatin1Char('/')), qPrintable(path));
        }
        // If no line matched, the loop has checked nothing and would pass unnoticed.
        QVERIFY2(count > 0, qPrintable(install.output));
    }

    void installsEachFile_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("source"); // the file it must be a copy of; empty for programs

        for (const char* program : {"Jotterwick", "nte", "jotterwick-setup"})
            QTest::addRow("%s", program)
                << kBinDir + QLatin1Char('/') + QLatin1String(program) << QString();
        QTest::newRow("help page") << kDataDir + QStringLiteral("/Jotterwick.htm")
                                   << QStringLiteral(JOTTERWICK_SOURCE_DIR "/docs/manual.html");
        QTest::newRow("desktop entry")
            << kDesktopEntry << kSources + QStringLiteral("/org.corvanne.Jotterwick.desktop");
        QTest::newRow("MIME package")
            << kMimePackage << kSources + QStringLiteral("/jotterwick-mime.xml");
        // Every shipped template, so one added later is not left out of the installation.
        const QDir templates(kSources + QStringLiteral("/templates"));
        const QStringList names = templates.entryList({QStringLiteral("*.nte")}, QDir::Files);
        // An empty list would add no template rows, and missing templates would go unnoticed.
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QTest::addRow("template %s", qPrintable(name))
                << kDataDir + QStringLiteral("/templates/") + name << templates.filePath(name);
    }

    void installsEachFile()
    {
        QFETCH(QString, installed);
        QFETCH(QString, source);
        const QFileInfo info(this->installed(installed));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        // Programs are built, so there is no source file to compare with, only the permission to
        // run.
        if (source.isEmpty())
            QVERIFY2(info.isExecutable(), qPrintable(info.filePath()));
        else
            QVERIFY(contents(info.filePath()) == contents(source));
    }

    // Each installed program names itself and the build's version, without needing a display.
    void programsPrintTheirVersion_data()
    {
        QTest::addColumn<QString>("program");
        for (const char* program : {"Jotterwick", "nte", "jotterwick-setup"})
            QTest::addRow("%s", program) << QString::fromLatin1(program);
    }

    void programsPrintTheirVersion()
    {
        QFETCH(QString, program);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The desktop's display is hidden from the program. QT_QPA_PLATFORM goes as well, because
        // an inherited value such as offscreen would let a program start its GUI without a display
        // and hide that --version needs one.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const Run run = runProgram(installed(kBinDir + QLatin1Char('/') + program),
                                   {QStringLiteral("--version")}, environment);
        QCOMPARE(run.exitCode, 0);
        // Only the first line has to match exactly, the name and the version with one space
        // between them; the licence may stand anywhere in the output.
        QCOMPARE(run.output.section(QLatin1Char('\n'), 0, 0),
                 program + QStringLiteral(" " JOTTERWICK_VERSION));
        QVERIFY2(run.output.contains(QStringLiteral("GNU GPL version 3 or later")),
                 qPrintable(run.output));
    }

    void iconSizeMatchesItsThemeFolder()
    {
        const QString icons = installed(QStringLiteral(JOTTERWICK_INSTALL_DATADIR) +
                                        QStringLiteral("/icons/hicolor"));
        int count = 0;
        QDirIterator it(icons, {QStringLiteral("jotterwick.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        for (; it.hasNext(); ++count) {
            const QString path = it.next();
            // <size>x<size>/apps/jotterwick.png: the theme trusts the folder for the size.
            const QString folder =
                QDir(icons).relativeFilePath(path).section(QLatin1Char('/'), 0, 0);
            // An unreadable image gives an invalid size of -1 by -1, which matches no size folder.
            // For 48x48/apps/jotterwick.png the folder is "48x48", so the image must be 48 by 48.
            const QSize size = QImageReader(path).size();
            QCOMPARE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), folder);
        }
        QVERIFY2(count > 0, "no icon installed in the hicolor theme");
    }

    void desktopEntryValidates()
    {
        const QString validate = tool("desktop-file-validate", "desktop-file-utils");
        QVERIFY(!validate.isEmpty());
        const Run run = runProgram(validate, {installed(kDesktopEntry)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // It reports warnings without failing; an entry with any is not clean either.
        QVERIFY2(run.output.trimmed().isEmpty(), qPrintable(run.output));
    }

    // What ties the entry to the rest of the installation: the program it starts, the file type it
    // opens and the icon it shows must be the ones installed.
    void desktopEntryPointsAtTheInstalledFiles()
    {
        const QHash<QString, QString> entry = desktopEntry(installed(kDesktopEntry));

        const QStringList exec = entry.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
        // At least the program and one argument. The program is given by its bare name, and the
        // check below looks for that name in the installed bin folder.
        QVERIFY2(exec.size() >= 2, qPrintable(entry.value(QStringLiteral("Exec"))));
        QCOMPARE(exec.first(), QStringLiteral("Jotterwick"));
        QVERIFY(QFileInfo(installed(kBinDir + QLatin1Char('/') + exec.first())).isExecutable());
        // Without a file field code the desktop cannot hand the program the file to open.
        QVERIFY(exec.contains(QStringLiteral("%f")) || exec.contains(QStringLiteral("%F")));

        const QStringList declared = declaredMimeTypes(installed(kMimePackage));
        QCOMPARE(declared, QStringList{QStringLiteral("application/x-jotterwick-notes")});
        // The entries of the value are closed by semicolons, so the split can leave an empty part,
        // which is skipped. Whole entries are compared, not substrings.
        QVERIFY(entry.value(QStringLiteral("MimeType"))
                    .split(QLatin1Char(';'), Qt::SkipEmptyParts)
                    .contains(declared.first()));

        const QString icon = entry.value(QStringLiteral("Icon"));
        QVERIFY(!icon.isEmpty());
        // Icon is used as a name without folder or extension, so a file of that name in any folder
        // of the theme will do; one is enough.
        QDirIterator icons(installed(QStringLiteral(JOTTERWICK_INSTALL_DATADIR) +
                                     QStringLiteral("/icons/hicolor")),
                           {icon + QStringLiteral(".png"), icon + QStringLiteral(".svg")},
                           QDir::Files, QDirIterator::Subdirectories);
        QVERIFY2(icons.hasNext(), qPrintable(icon));
    }

    void metainfoValidates()
    {
        const QString validate = tool("appstreamcli", "appstream");
        QVERIFY(!validate.isEmpty());
        // --no-net keeps the tool from checking links online, so the result does not depend on the
        // network.
        const Run run = runProgram(validate, {QStringLiteral("validate"),
                                              QStringLiteral("--no-net"), installed(kMetainfo)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // Errors fail the run; warnings would not, so they are looked for too.
        QVERIFY2(!run.output.contains(QLatin1String("W: ")), qPrintable(run.output));
    }

    // A software centre pairs the metainfo with the desktop entry by name and lists what it
    // provides: each must be the installed one.
    void metainfoPointsAtTheInstalledFiles()
    {
        const QMultiHash<QString, QString> info = metainfo(installed(kMetainfo));
        QCOMPARE(info.values(QStringLiteral("id")), QStringList{kAppId});
        QCOMPARE(info.values(QStringLiteral("launchable")),
                 QStringList{QFileInfo(kDesktopEntry).fileName()});
        QVERIFY(QFileInfo(installed(kDesktopEntry)).isFile());

        const QStringList binaries = info.values(QStringLiteral("binary"));
        // The count catches a program left out of the metainfo; the loop, one that is listed but
        // not installed.
        QCOMPARE(binaries.size(), 3);
        for (const QString& binary : binaries)
            QVERIFY2(QFileInfo(installed(kBinDir + QLatin1Char('/') + binary)).isExecutable(),
                     qPrintable(binary));
        // values() lists the latest insertion first while declaredMimeTypes() keeps document
        // order. With the single type in use they agree; two types would come out in opposite
        // orders.
        QCOMPARE(info.values(QStringLiteral("mediatype")),
                 declaredMimeTypes(installed(kMimePackage)));
        QVERIFY(
            info.values(QStringLiteral("release")).contains(QStringLiteral(JOTTERWICK_VERSION)));
    }

    void mimeDatabaseMapsNteFilesToTheType()
    {
        const QString update = tool("update-mime-database", "shared-mime-info");
        QVERIFY(!update.isEmpty());
        const QString mime =
            installed(QStringLiteral(JOTTERWICK_INSTALL_DATADIR) + QStringLiteral("/mime"));
        // With the prefix on the search path it has nothing to say unless the package is broken;
        // it reports a package it cannot parse but still exits 0.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The folder that holds mime, as the XDG search paths name the parent and not the mime
        // folder itself.
        const QString share = QFileInfo(mime).path();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), share);
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), share);
        // Writes its generated files, globs2 among them, into the installed mime folder, so this
        // has to come before the reading below.
        const Run run = runProgram(update, {mime}, environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.trimmed().isEmpty(), qPrintable(run.output));

        const QStringList globs =
            QString::fromUtf8(contents(mime + QStringLiteral("/globs2"))).split(QLatin1Char('\n'));
        bool found = false;
        for (const QString& line : globs) {
            const QStringList fields = line.split(QLatin1Char(':'));
            // A line reads weight:type:pattern, for example
            // 50:application/x-jotterwick-notes:*.nte, and further fields may follow. The size is
            // tested first because comment lines and empty ones can have fewer parts.
            found = found || (fields.size() >= 3 &&
                              fields.at(1) == QLatin1String("application/x-jotterwick-notes") &&
                              fields.at(2) == QLatin1String("*.nte"));
        }
        QVERIFY2(found, qPrintable(globs.join(QLatin1Char('\n'))));
    }

    // The program finds its files both where the build puts them and where an installation does.
    void lookupFindsTheShippedFiles_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<QString>("helpPage");
        QTest::addColumn<QString>("templates");

        const QString built = QStringLiteral(JOTTERWICK_BUILT_PROGRAM_DIR);
        QTest::newRow("built") << built << built + QStringLiteral("/Jotterwick.htm")
                               << built + QStringLiteral("/templates");
        QTest::newRow("installed")
            << installed(kBinDir) << installed(kDataDir + QStringLiteral("/Jotterwick.htm"))
            << installed(kDataDir + QStringLiteral("/templates"));
    }

    void lookupFindsTheShippedFiles()
    {
        QFETCH(QString, programDir);
        QFETCH(QString, helpPage);
        QFETCH(QString, templates);
        // Checked first: canonical() gives an empty string for a missing file, and two empty
        // strings would compare equal.
        QVERIFY(QFileInfo(helpPage).isFile());
        QCOMPARE(canonical(findHelpPage(programDir)), canonical(helpPage));
        QCOMPARE(canonical(findShippedTemplates(programDir)), canonical(templates));
    }

    // Layouts made up in a temporary folder: paths ending in '/' are folders, others files.
    void lookupOrder_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("helpPage");  // relative to the temporary folder; "" for none
        QTest::addColumn<QString>("templates"); // likewise

        const QString bin = kBinDir + QLatin1Char('/');
        const QString data = kDataDir + QLatin1Char('/');
        QTest::newRow("neither") << QStringList{} << QString() << QString();
        QTest::newRow("beside the program")
            << QStringList{bin + QStringLiteral("Jotterwick.htm"),
                           bin + QStringLiteral("templates/")}
            << bin + QStringLiteral("Jotterwick.htm") << bin + QStringLiteral("templates");
        QTest::newRow("data folder")
            << QStringList{data + QStringLiteral("Jotterwick.htm"),
                           data + QStringLiteral("templates/")}
            << data + QStringLiteral("Jotterwick.htm") << data + QStringLiteral("templates");
        QTest::newRow("both: the program's own folder first")
            << QStringList{bin + QStringLiteral("Jotterwick.htm"),
                           bin + QStringLiteral("templates/"),
                           data + QStringLiteral("Jotterwick.htm"),
                           data + QStringLiteral("templates/")}
            << bin + QStringLiteral("Jotterwick.htm") << bin + QStringLiteral("templates");
        // The page and the templates are looked up separately, so one may come from beside the
        // program and the other from the data folder.
        QTest::newRow("each found on its own")
            << QStringList{bin + QStringLiteral("Jotterwick.htm"),
                           data + QStringLiteral("templates/")}
            << bin + QStringLiteral("Jotterwick.htm") << data + QStringLiteral("templates");
        // The entries beside the program have the right names but are of the wrong kind, so the
        // lookup must pass them over and go on to the data folder.
        QTest::newRow("a folder is no page, a file no template folder")
            << QStringList{bin + QStringLiteral("Jotterwick.htm/"),
                           bin + QStringLiteral("templates"),
                           data + QStringLiteral("Jotterwick.htm"),
                           data + QStringLiteral("templates/")}
            << data + QStringLiteral("Jotterwick.htm") << data + QStringLiteral("templates");
    }

    void lookupOrder()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, helpPage);
        QFETCH(QString, templates);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(kBinDir));
        for (const QString& path : layout) {
            if (path.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(root.path()).mkpath(path));
            } else {
                QVERIFY(QDir(root.path()).mkpath(QFileInfo(path).path()));
                QFile file(root.filePath(path));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        const QString programDir = root.filePath(kBinDir);
        // Has to be called after the layout is made, since canonical() needs the path to exist. An
        // empty expectation stays empty and stands for "not found".
        const auto expected = [&root](const QString& relative) {
            return relative.isEmpty() ? QString() : canonical(root.filePath(relative));
        };
        QCOMPARE(canonical(findHelpPage(programDir)), expected(helpPage));
        QCOMPARE(canonical(findShippedTemplates(programDir)), expected(templates));
    }
};

// Runs with a QCoreApplication, so the test itself needs no display. The .moc file is included
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
