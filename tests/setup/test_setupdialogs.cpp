// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs and message boxes: their captions, texts and buttons, the licence box, and
// the ways a user can end each of them.

#include "DownloadDialog.h"
#include "InstallPromptDialog.h"
#include "LicenseDialog.h"
#include "ModalDriver.h"
#include "SetupFixture.h"
#include "SetupFlow.h"
#include "WidgetSetupUi.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("Setup - Jotterwick for Pocket PC");

// The button that goes on, in each dialog of the flow in the order they come.
const char* const kGoOnButtons[] = {"installButton", "okButton", "downloadButton"};

QString staticText(QWidget* window, const char* name)
{
    const auto* label = window->findChild<QLabel*>(QLatin1String(name));
    // A missing label gives marker text instead of a null dereference, so the caller's comparison
    // fails with the label's name in the output.
    return label ? label->text() : QStringLiteral("<no static %1>").arg(QLatin1String(name));
}

QPushButton* findButton(QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QLatin1String(name));
}

// Checks a dialog's two buttons and clicks the one to click.
void checkButtonsAndClick(QWidget* window, const char* goOnName, const QString& goOn,
                          const QString& cancel, int click)
{
    QPushButton* goOnButton = findButton(window, goOnName);
    QPushButton* cancelButton = findButton(window, "cancelButton");
    // A failed check returns from this function before the click. The window then stays open, and
    // ModalDriver closes it and lists it as unanswered.
    QVERIFY(goOnButton && cancelButton);
    QCOMPARE(goOnButton->text(), goOn);
    QVERIFY(goOnButton->isDefault());
    QCOMPARE(cancelButton->text(), cancel);
    QVERIFY(!cancelButton->isDefault());
    QTest::mouseClick(click == QDialog::Accepted ? goOnButton : cancelButton, Qt::LeftButton);
}

// Checks a message box and presses its one button.
ModalDriver::Step expectMessage(QString text, QMessageBox::Icon icon)
{
    // Text and icon are captured by value because the step runs long after expectMessage() has
    // returned.
    return [text, icon](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), kTitle);
        QCOMPARE(box->text(), text);
        QCOMPARE(box->icon(), icon);
        // Exactly one button is required before first() is used below, so the click cannot land on
        // one of several choices.
        QCOMPARE(box->buttons().size(), 1);
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    };
}

ModalDriver::Step click(const char* name)
{
    // Only the pointer is captured, so the name must outlive the step; the callers pass entries of
    // kGoOnButtons, which are string literals.
    return [name](QWidget* window) {
        QPushButton* button = findButton(window, name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

} // namespace

class TestSetupDialogs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SetupFixture> m_world;

    // Runs the flow once with the given steps and returns every code it finished with. Collecting
    // a list lets a caller comparing with {0} catch a missing or repeated finish as well as a
    // wrong code.
    QList<int> runSetup(QList<ModalDriver::Step> steps)
    {
        WidgetSetupUi ui;
        QList<int> exitCodes;
        // The driver has to be polling before flow.run(), since the modal windows opened during
        // the run block this function until something answers them.
        ModalDriver driver(std::move(steps));
        SetupFlow flow(ui);
        QObject::connect(&flow, &SetupFlow::finished,
                         [&exitCodes](int code) { exitCodes << code; });
        flow.run({});
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value. The lambda gives it a void function to leave, so the exit codes are
        // returned even when a check fails.
        [&] {
            QVERIFY2(driver.unanswered().isEmpty(), qPrintable(driver.unanswered().join(u", ")));
            QVERIFY(driver.allStepsRan());
        }();
        return exitCodes;
    }

private Q_SLOTS:
    void init()
    {
        m_world = std::make_unique<SetupFixture>();
        QVERIFY(m_world->isValid());
        m_world->enterDistribution(QStringLiteral("dist"));
        m_world->registerAppManager(m_world->standIn());
    }

    void cleanup() { m_world.reset(); }

    void installThroughTheRealDialogs()
    {
        // The phrase is 25 characters long, so this makes a 500-character line, meant to be too
        // long for one row of the licence box.
        const QByteArray longLine = QByteArray("You may use the software ").repeated(20);
        m_world->writeLicence("Copyright \xA9 2003 Corvanne Software.\r\n\r\n" + longLine + "\r\n");

        const auto prompt = [](QWidget* window) {
            QCOMPARE(window->windowTitle(), kTitle);
            QCOMPARE(staticText(window, "aboutToInstallLabel"),
                     QStringLiteral("Jotterwick for Pocket PC is about to be installed to your "
                                    "Windows CE device."));
            QCOMPARE(staticText(window, "connectDeviceLabel"),
                     QStringLiteral("At this point, you should ensure that your device is "
                                    "connected. If it is connected and you want to install click "
                                    "the 'Install' button, otherwise click the 'Cancel' button."));
            checkButtonsAndClick(window, "installButton", QStringLiteral("Install"),
                                 QStringLiteral("Cancel"), QDialog::Accepted);
        };
        // Capturing longLine by reference is sound because runSetup() finishes with the steps
        // before this function returns.
        const auto licence = [&longLine](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("License Agreement"));
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("licenseText"));
            QVERIFY(text);
            QVERIFY(text->isReadOnly());
            QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(text->toPlainText(), QStringLiteral("Copyright \u00A9 2003 Corvanne "
                                                         "Software.\n\n") +
                                              QString::fromLatin1(longLine) + QLatin1Char('\n'));
            const QTextBlock paragraph = text->document()->findBlockByNumber(2);
            QVERIFY2(paragraph.layout()->lineCount() > 1, "the long line is not wrapped");
            QCOMPARE(staticText(window, "licenseNoticeLabel"),
                     QStringLiteral("The above text represents the license agreement between you "
                                    "and the developer of the software you are about to install."));
            QCOMPARE(staticText(window, "agreeInstructionsLabel"),
                     QStringLiteral("If you agree to the terms of the agreement you should click "
                                    "the 'OK' button to continue the installation, otherwise you "
                                    "must click the 'Cancel' button."));
            checkButtonsAndClick(window, "okButton", QStringLiteral("OK"), QStringLiteral("Cancel"),
                                 QDialog::Accepted);
        };
        const auto download = [](QWidget* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Ready to start download"));
            QCOMPARE(staticText(window, "aboutToDownloadLabel"),
                     QStringLiteral("The Windows(R) CE Application Manager is about to be launched "
                                    "in order to download the application and associated files to "
                                    "your CE device.\n\nClick 'Download' when ready or 'Cancel' to "
                                    "abort the install."));
            checkButtonsAndClick(window, "downloadButton", QStringLiteral("Download"),
                                 QStringLiteral("Cancel"), QDialog::Accepted);
        };

        const QList<int> exitCodes =
            runSetup({prompt, licence, download,
                      expectMessage(QStringLiteral("Setup complete"), QMessageBox::Information)});

        QCOMPARE(exitCodes, QList<int>{0});
        QVERIFY(m_world->standInArguments());
    }

    void declinedDialogAborts_data()
    {
        // The column holds the zero-based position of the dialog to decline, which is also the
        // number of dialogs accepted before it.
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc on the install prompt") << 0 << QStringLiteral("escape");
        QTest::newRow("Cancel button of the licence") << 1 << QStringLiteral("cancel");
        QTest::newRow("close box of the licence") << 1 << QStringLiteral("close");
        QTest::newRow("Esc on the last confirmation") << 2 << QStringLiteral("escape");
    }

    // Cancel, Esc and the close box all end a dialog as Cancel does.
    void declinedDialogAborts()
    {
        QFETCH(int, dialog);
        QFETCH(QString, how);
        QList<ModalDriver::Step> steps;
        // For dialog 2 this queues clicks on installButton and okButton, leaving the third window
        // to the declining step. For dialog 0 nothing is queued and the first window is declined.
        for (int i = 0; i < dialog; ++i)
            steps << click(kGoOnButtons[i]);
        steps << [how](QWidget* window) {
            if (how == QLatin1String("cancel"))
                QTest::mouseClick(findButton(window, "cancelButton"), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        };
        // The abort message is a window of its own and needs its own step; without one the driver
        // would close it and runSetup() would report it as unanswered.
        steps << expectMessage(QStringLiteral("Setup aborted"), QMessageBox::Information);

        QCOMPARE(runSetup(steps), QList<int>{0});
        QVERIFY(!m_world->standInRan());
    }

    // A failed start is a warning, and the path in it is shown as typed, never as markup.
    void failedStartIsAWarning()
    {
        // The slash in the closing tag is a path separator, so this names a file "b>" in a folder
        // "<b>missing<" that the fixture never creates, and the start has to fail.
        const QString manager = m_world->root() + QStringLiteral("/bin/<b>missing</b>");
        m_world->registerAppManager(manager);
        const auto warning = [&manager](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), kTitle);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->textFormat(), Qt::PlainText);
            // Only the beginning is compared, so whatever follows the quoted path is left open.
            // The path must appear with its angle brackets intact.
            QVERIFY2(box->text().startsWith(
                         QStringLiteral(
                             "Setup failed!\nCould not start CE application manager \"%1\".\n")
                             .arg(manager)),
                     qPrintable(box->text()));
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
        };

        // All three dialogs are accepted first, because the warning is expected only after the
        // last confirmation. The exit code is still 0.
        QCOMPARE(runSetup({click(kGoOnButtons[0]), click(kGoOnButtons[1]), click(kGoOnButtons[2]),
                           warning}),
                 QList<int>{0});
    }

    // Dialogs are laid out in font-relative units; whatever the font, no text may be cut off.
    void textsFitTheirControls()
    {
        // The dialogs are never shown, so the checks measure the geometry their constructors
        // leave.
        InstallPromptDialog prompt;
        LicenseDialog licence;
        DownloadDialog download;
        for (QDialog* dialog : std::initializer_list<QDialog*>{&prompt, &licence, &download}) {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // Compares the height the text needs at the label's actual width with the height
                // the label has.
                QVERIFY2(
                    label->heightForWidth(label->width()) <= label->height(),
                    qPrintable(dialog->windowTitle() + QLatin1Char(' ') + label->objectName()));
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                // The comparison is strict, so text exactly as wide as its button already counts
                // as too tight.
                QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(),
                         qPrintable(dialog->windowTitle() + QLatin1Char(' ') + button->text()));
            }
        }
    }
};

// Returns qExec()'s result, zero when every test passed, for main() to add to its failure total.
int runSetupDialogTests(int argc, char** argv)
{
    TestSetupDialogs tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_setupdialogs.moc"
