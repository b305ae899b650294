// Entry arguments on Linux are bytes: the engine gets each as it is when it is UTF-8, and
// the empty text when it is not. A later start's arguments travel to the running copy in a
// message that must be read as coming from outside.

#include "request_message.h"
#include "support/test_main.h"
#include "utf8.h"

using scanvo::host::DecodeRequest;
using scanvo::host::EncodeRequest;
using scanvo::host::EntryArgument;

class TestEntryArguments : public QObject {
    Q_OBJECT

private slots:
    void argument_data();
    void argument();
    void requestTravelsWhole_data();
    void requestTravelsWhole();
    void receivedMessage_data();
    void receivedMessage();
};

void TestEntryArguments::requestTravelsWhole_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("capture") << QStringList{QStringLiteral("--capture")};
    QTest::newRow("empty ones kept") << QStringList{QString(), QStringLiteral("--capture"), QString()};
    QTest::newRow("persian") << QStringList{QStringLiteral(u"سلام دنیا")};
}

void TestEntryArguments::requestTravelsWhole() {
    QFETCH(QStringList, arguments);
    std::vector<std::string> sent;
    for (const QString& argument : arguments)
        sent.push_back(argument.toStdString());
    const auto received = DecodeRequest(EncodeRequest(sent));
    QVERIFY(received.valid);
    QCOMPARE(received.arguments, sent);
}

void TestEntryArguments::receivedMessage_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("empty: a plain start") << QByteArray() << true << QStringList();
    QTest::newRow("two") << QByteArray("--capture\0x\0", 12) << true
                         << QStringList{QStringLiteral("--capture"), QStringLiteral("x")};
    QTest::newRow("last one cut short") << QByteArray("--capture") << false << QStringList();
    QTest::newRow("not UTF-8 becomes empty")
        << QByteArray("caf\xE9\0ok\0", 8) << true << QStringList{QString(), QStringLiteral("ok")};
    QTest::newRow("too many") << QByteArray(65, '\0') << false << QStringList();
    QTest::newRow("as many as allowed") << QByteArray(64, '\0') << true << QStringList(64, QString());
    QTest::newRow("too long") << (QByteArray(64 * 1024, 'a') + '\0') << false << QStringList();
}

void TestEntryArguments::receivedMessage() {
    QFETCH(QByteArray, message);
    QFETCH(bool, valid);
    QFETCH(QStringList, arguments);
    const auto received = DecodeRequest(std::string_view(message.constData(), message.size()));
    QCOMPARE(received.valid, valid);
    QStringList got;
    for (const std::string& argument : received.arguments)
        got.append(QString::fromStdString(argument));
    QCOMPARE(got, arguments);
}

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
