// Entry arguments on Linux are bytes: the engine gets each as it is when it is UTF-8, and
// the empty text when it is not.

#include "support/test_main.h"
#include "utf8.h"

using scanvo::host::EntryArgument;

class TestEntryArguments : public QObject {
    Q_OBJECT

private slots:
    void argument_data();
    void argument();
};

void TestEntryArguments::argument_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("--flag=1") << true;
    QTest::newRow("persian") << QByteArray("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85") << true;
    QTest::newRow("four-byte emoji") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    QTest::newRow("latin-1 byte") << QByteArray("caf\xE9") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    QTest::newRow("cut short") << QByteArray("\xD8") << false;
    QTest::newRow("cut short before ascii") << QByteArray("\xE2\x82"
                                                          "a")
                                            << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("five-byte form") << QByteArray("\xF8\x88\x80\x80\x80") << false;
}

void TestEntryArguments::argument() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, kept);
    const std::string argument = EntryArgument(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(QByteArray::fromStdString(argument), kept ? bytes : QByteArray());
}

SCANVO_TEST_MAIN(TestEntryArguments)
#include "tst_entry_arguments.moc"
