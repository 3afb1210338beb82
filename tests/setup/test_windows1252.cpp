// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding the licence file's bytes.

#include "Windows1252.h"

#include <QTest>

// Feeds raw bytes to decodeWindows1252 and compares the result with the expected Unicode text, one
// table row at a time.
class TestWindows1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ASCII with CR LF") << QByteArray("OK\r\n") << QStringLiteral("OK\r\n");
        QTest::newRow("copyright sign") << QByteArray("\xA9 2003") << QStringLiteral("\u00A9 2003");
        QTest::newRow("euro, quotes, trade mark")
            << QByteArray("\x80\x93x\x94\x99") << QStringLiteral("\u20AC\u201Cx\u201D\u2122");
        QTest::newRow("ends of the 0x80 row")
            << QByteArray("\x8A\x9F") << QStringLiteral("\u0160\u0178");
        // Windows-1252 assigns no character to these five bytes. Each becomes the code point of
        // the same number, 0x81 giving U+0081, so nothing is dropped or replaced.
        QTest::newRow("undefined bytes keep their value")
            << QByteArray("\x81\x8D\x8F\x90\x9D")
            << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("Latin-1 half")
            << QByteArray("\xA0\xE9\xFF") << QStringLiteral("\u00A0\u00E9\u00FF");
        // Both sides state the length 3, because a length taken from the terminator would end at
        // the NUL and compare just "a".
        QTest::newRow("NUL is kept") << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString();
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeWindows1252(bytes), text);
    }
};

int runWindows1252Tests(int argc, char** argv)
{
    TestWindows1252 tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "test_windows1252.moc"
