#include "platform/diagnostics.h"
#include "platform/ini_preferences.h"
#include "support/test_main.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace scanvo;

class TestPreferences : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void cleanup() { setDiagnosticSink({}); }

    void valuesSurviveANewInstance_data() {
        QTest::addColumn<QStringList>("list");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("one") << QStringList{u"17"_s};
        QTest::newRow("repeats kept") << QStringList{u"17"_s, u"17"_s, u"a,b"_s, u"سلام"_s, u""_s};
    }
    void valuesSurviveANewInstance() {
        QFETCH(QStringList, list);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".ini"_s);
        {
            IniPreferences prefs(path);
            QVERIFY(!prefs.readBool(u"do_not_show_update_dialog_for_22"_s));
            QVERIFY(!prefs.readStringList(u"deletedMessages"_s));
            QVERIFY(prefs.writeBool(u"do_not_show_update_dialog_for_22"_s, true));
            QVERIFY(prefs.writeStringList(u"deletedMessages"_s, list));
        }
        IniPreferences prefs(path);
        QCOMPARE(prefs.readBool(u"do_not_show_update_dialog_for_22"_s), true);
        QVERIFY(!prefs.readBool(u"do_not_show_update_dialog_for_23"_s));
        QCOMPARE(prefs.readStringList(u"deletedMessages"_s), list);
    }

    // QSettings itself would still hand out the value it found before the broken line.
    void anUnreadableFileGivesTheDefaults() {
        const QString path = m_dir.filePath(u"broken.ini"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General\ndeletedMessages=1\ndo_not_show_update_dialog_for_22=true\n");
        file.close();
        QStringList lines;
        setDiagnosticSink([&lines](const QString& line) { lines.append(line); });
        IniPreferences prefs(path);
        QVERIFY(!prefs.readStringList(u"deletedMessages"_s));
        QVERIFY(!prefs.readBool(u"do_not_show_update_dialog_for_22"_s));
        QCOMPARE(lines.size(), 1);
        // The broken file is left for a person to look at, not overwritten.
        QVERIFY(!prefs.writeBool(u"x"_s, true));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(again.readAll().startsWith("[General\n"));
    }

    void aFolderInPlaceOfTheFileGivesDefaultsAndFailedWrites() {
        const QString path = m_dir.filePath(u"taken"_s);
        QVERIFY(QDir().mkpath(path));
        IniPreferences prefs(path);
        QVERIFY(!prefs.readBool(u"x"_s));
        QVERIFY(!prefs.writeBool(u"x"_s, true));
    }
};

SCANVO_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
