// The command line of scanvo-read: what it takes and the usage errors it ends with.
#include "read/read_command.h"
#include "support/test_main.h"

using namespace Qt::StringLiterals;
using scanvo::read::ReadCommand;

Q_DECLARE_METATYPE(ReadCommand::Format)

class TestReadCommand : public QObject {
    Q_OBJECT

private:
    static std::vector<std::string> split(const QString& line) {
        std::vector<std::string> args;
        for (const QString& arg : line.split(u' ', Qt::SkipEmptyParts))
            args.push_back(arg.toStdString());
        return args;
    }

private slots:
    void acceptsCommand_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<ReadCommand::Format>("format");
        QTest::addColumn<unsigned>("jobs");
        QTest::addColumn<QStringList>("files");
        const auto Text = ReadCommand::Format::Text;
        const auto Json = ReadCommand::Format::Json;
        QTest::newRow("files alone") << u"a.png b.pdf"_s << Text << 0u << QStringList{u"a.png"_s, u"b.pdf"_s};
        QTest::newRow("json and jobs apart")
            << u"--format json --jobs 4 a.png"_s << Json << 4u << QStringList{u"a.png"_s};
        QTest::newRow("values after =")
            << u"--format=text --jobs=2 a.png"_s << Text << 2u << QStringList{u"a.png"_s};
        QTest::newRow("options after files")
            << u"a.png --format json b.png"_s << Json << 0u << QStringList{u"a.png"_s, u"b.png"_s};
        QTest::newRow("a file after -- that looks like an option")
            << u"-- --format a.png"_s << Text << 0u << QStringList{u"--format"_s, u"a.png"_s};
        QTest::newRow("the last format counts")
            << u"--format json --format text a"_s << Text << 0u << QStringList{u"a"_s};
    }
    void acceptsCommand() {
        QFETCH(QString, args);
        QFETCH(ReadCommand::Format, format);
        QFETCH(unsigned, jobs);
        QFETCH(QStringList, files);
        const auto parsed = scanvo::read::parseReadCommand(split(args));
        QVERIFY2(parsed.error.empty(), parsed.error.c_str());
        QCOMPARE(parsed.command.format, format);
        QCOMPARE(parsed.command.jobs, jobs);
        QStringList given;
        for (const std::string& file : parsed.command.files)
            given << QString::fromStdString(file);
        QCOMPARE(given, files);
        QVERIFY(!parsed.command.help);
    }

    void refusesCommand_data() {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("nothing") << QString() << u"no file"_s;
        QTest::newRow("options but no file") << u"--format json"_s << u"no file"_s;
        QTest::newRow("unknown format") << u"--format xml a.png"_s << u"xml"_s;
        QTest::newRow("format without a value") << u"a.png --format"_s << u"--format"_s;
        QTest::newRow("no jobs") << u"--jobs 0 a.png"_s << u"--jobs"_s;
        QTest::newRow("jobs not a number") << u"--jobs four a.png"_s << u"four"_s;
        QTest::newRow("jobs with a tail") << u"--jobs=3x a.png"_s << u"3x"_s;
        QTest::newRow("negative jobs") << u"--jobs -2 a.png"_s << u"-2"_s;
        QTest::newRow("unknown option") << u"--fast a.png"_s << u"--fast"_s;
    }
    void refusesCommand() {
        QFETCH(QString, args);
        QFETCH(QString, named);
        const auto parsed = scanvo::read::parseReadCommand(split(args));
        QVERIFY(!parsed.error.empty());
        QVERIFY2(QString::fromStdString(parsed.error).contains(named), parsed.error.c_str());
    }

    // --help needs no file, and the usage it asks for says every option and exit status.
    void helpNeedsNoFile() {
        const auto parsed = scanvo::read::parseReadCommand({"--help"});
        QVERIFY(parsed.error.empty());
        QVERIFY(parsed.command.help);
        const QString usage = QString::fromStdString(scanvo::read::readUsage());
        for (const QString& part : {u"--format text|json"_s, u"--jobs N"_s, u"form feed"_s, u"0 every file"_s,
                                    u"1 a file could not be read"_s, u"2 a usage error"_s, u"confidence"_s})
            QVERIFY2(usage.contains(part), qPrintable(part));
    }
};

SCANVO_TEST_MAIN(TestReadCommand)
#include "tst_read_command.moc"
