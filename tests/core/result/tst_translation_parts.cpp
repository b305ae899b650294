#include "core/result/translation_answer.h"
#include "core/result/translation_languages.h"
#include "core/result/translation_request.h"
#include "core/result/uri_component.h"

#include "support/test_main.h"

#include <QSet>

using namespace scanvo;
using namespace Qt::StringLiterals;

using Kind = TranslationFailure::Kind;
Q_DECLARE_METATYPE(TranslationFailure::Kind)

class TestTranslationParts : public QObject {
    Q_OBJECT
private slots:
    void languageTable() {
        const QList<LanguageEntry> targets = getAllLanguages();
        const QList<LanguageEntry> sources = getAllLanguages(true);
        QCOMPARE(targets.size(), 131);
        QCOMPARE(sources.size(), 132);
        QCOMPARE(sources.first(), (LanguageEntry{u"auto"_s, u"تشخیص خودکار"_s}));
        QCOMPARE(sources.mid(1), targets);
        QCOMPARE(targets.first(), (LanguageEntry{u"en"_s, u"انگلیسی"_s}));
        QCOMPARE(targets.last(), (LanguageEntry{u"yue"_s, u"کانتونی"_s}));

        QSet<QString> codes;
        for (const LanguageEntry& e : sources) {
            QVERIFY2(!e.name.isEmpty(), qPrintable(e.code));
            codes.insert(e.code);
        }
        QCOMPARE(codes.size(), sources.size());
    }

    void languageEntries_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // Names with U+200C, and a few places that pin the order.
        QTest::newRow("korean") << 4 << u"ko"_s << u"\u06a9\u0631\u0647\u200c\u0627\u06cc"_s;
        QTest::newRow("simplified chinese")
            << 8 << u"zh-CN"_s
            << u"\u0686\u06cc\u0646\u06cc (\u0633\u0627\u062f\u0647\u200c\u0634\u062f\u0647)"_s;
        QTest::newRow("traditional chinese") << 9 << u"zh-TW"_s << u"چینی (سنتی)"_s;
        QTest::newRow("javanese") << 64 << u"jv"_s << u"\u062c\u0627\u0648\u0647\u200c\u0627\u06cc"_s;
        QTest::newRow("burmese") << 88 << u"my"_s << u"\u0628\u0631\u0645\u0647\u200c\u0627\u06cc"_s;
        QTest::newRow("persian") << 2 << u"fa"_s << u"فارسی"_s;
        QTest::newRow("manipuri") << 85 << u"mni-Mtei"_s << u"میتیلون (مانیپوری)"_s;
        QTest::newRow("zulu") << 129 << u"zu"_s << u"زولو"_s;
    }

    void languageEntries() {
        QFETCH(int, index);
        QFETCH(QString, code);
        QFETCH(QString, name);
        const LanguageEntry entry = getAllLanguages().at(index);
        QCOMPARE(entry.code, code);
        QCOMPARE(entry.name, name);
    }

    void uriComponent_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("letters and digits") << u"Az09"_s << QByteArray("Az09");
        QTest::newRow("marks left as they are") << u"-_.!~*'()"_s << QByteArray("-_.!~*'()");
        QTest::newRow("space") << u"a b"_s << QByteArray("a%20b");
        QTest::newRow("line feed and carriage return") << u"a\r\nb"_s << QByteArray("a%0D%0Ab");
        QTest::newRow("tab") << u"\t"_s << QByteArray("%09");
        QTest::newRow("persian letters") << u"سلام"_s << QByteArray("%D8%B3%D9%84%D8%A7%D9%85");
        QTest::newRow("zero-width non-joiner") << u"\u200c"_s << QByteArray("%E2%80%8C");
        QTest::newRow("outside the basic plane") << u"\U0001F600"_s << QByteArray("%F0%9F%98%80");
        QTest::newRow("percent itself") << u"100%"_s << QByteArray("100%25");
        const char reserved[] = ";,/?:@&=+$#[]";
        for (const char* c = reserved; *c; ++c) {
            const QByteArray expected =
                '%' + QByteArray::number(static_cast<unsigned char>(*c), 16).toUpper();
            QTest::addRow("reserved %c", *c) << QString(QLatin1Char(*c)) << expected;
        }
        QTest::newRow("other ascii") << u"\"<>\\^`{|}"_s << QByteArray("%22%3C%3E%5C%5E%60%7B%7C%7D");
    }

    void uriComponent() {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(encodeUriComponent(text), encoded);
    }

    void requestAddress() {
        const QString text = u"سلام دنیا\n;,/?:@&=+$#[]%'()"_s;
        const auto url =
            translationUrl(u"https://translate.test/single?client=gtx&dt=t"_s, u"auto"_s, u"en"_s, text);
        QVERIFY(url.ok());
        // The text stays exactly as encoded: nothing decoded or re-encoded on the way.
        QCOMPARE(url.value().toEncoded(),
                 "https://translate.test/single?client=gtx&dt=t&sl=auto&tl=en&q=" + encodeUriComponent(text));
    }

    void rejectedAddresses_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("empty") << QString();
        QTest::newRow("no scheme") << u"translate.test/single?x=1"_s;
        QTest::newRow("file") << u"file:///etc/passwd?x=1"_s;
        QTest::newRow("ftp") << u"ftp://translate.test/x?y=1"_s;
        QTest::newRow("javascript") << u"javascript:alert(1)//?"_s;
        QTest::newRow("no host") << u"http:///single?x=1"_s;
        QTest::newRow("not parseable") << u"http://tr anslate.test/?x=1"_s;
    }

    void rejectedAddresses() {
        QFETCH(QString, base);
        const auto url = translationUrl(base, u"auto"_s, u"en"_s, u"text"_s);
        QVERIFY(!url.ok());
        QCOMPARE(url.error().kind, Kind::InvalidAddress);
    }

    void answers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<Kind>("failure");

        const QByteArray json = "application/json; charset=utf-8";
        const Kind none = Kind::RequestFailed; // not looked at when a translation is expected
        QTest::newRow("three segments joined without separators")
            << 200 << QByteArray(R"([[["Hello ","سلام",null],["dear ","عزیز"],["world","دنیا"]],null,"fa"])")
            << json << u"Hello dear world"_s << none;
        QTest::newRow("empty segments skipped")
            << 200 << QByteArray(R"([[[],["a"],[],["b"],[]]])") << json << u"ab"_s << none;
        QTest::newRow("numbers and booleans in their usual form")
            << 200 << QByteArray(R"([[[3],[2.5],[true],[-1e3]]])") << json << u"32.5true-1000"_s << none;
        QTest::newRow("null pieces add nothing")
            << 200 << QByteArray(R"([[["x"],[null,null,"romanised"]]])") << json << u"x"_s << none;
        QTest::newRow("persian translation")
            << 200 << QByteArray(R"([[["سلام، دنیا"]]])") << json << u"سلام، دنیا"_s << none;
        QTest::newRow("empty first element")
            << 200 << QByteArray("[[],null]") << json << QString() << Kind::EmptyTranslation;
        QTest::newRow("only empty pieces")
            << 200 << QByteArray(R"([[[""],[null]]])") << json << QString() << Kind::EmptyTranslation;
        QTest::newRow("status 500") << 500 << QByteArray(R"([[["x"]]])") << json << QString()
                                    << Kind::ServerStatus;
        QTest::newRow("status 204") << 204 << QByteArray() << json << QString() << Kind::ServerStatus;
        QTest::newRow("not json") << 200 << QByteArray("<html>busy</html>") << QByteArray("text/html")
                                  << QString() << Kind::UnreadableAnswer;
        QTest::newRow("empty body") << 200 << QByteArray() << json << QString() << Kind::UnreadableAnswer;
        QTest::newRow("object") << 200 << QByteArray(R"({"a":1})") << json << QString()
                                << Kind::UnreadableAnswer;
        QTest::newRow("empty list") << 200 << QByteArray("[]") << json << QString() << Kind::UnreadableAnswer;
        QTest::newRow("first element not a list")
            << 200 << QByteArray(R"(["x"])") << json << QString() << Kind::UnreadableAnswer;
        QTest::newRow("json without charset is utf-8")
            << 200 << QByteArray(R"([[["سلام"]]])") << QByteArray("application/json") << u"سلام"_s << none;
        QTest::newRow("other type without charset is latin-1")
            << 200 << QByteArray("[[[\"caf\xe9\"]]]") << QByteArray("text/plain") << u"caf\u00e9"_s << none;
        const QString persian = u"[[[\"سلام\"]]]"_s;
        QTest::newRow("declared utf-16le")
            << 200 << QByteArray(reinterpret_cast<const char*>(persian.utf16()), persian.size() * 2)
            << QByteArray("application/json; charset=UTF-16LE") << u"سلام"_s << none;
        QTest::newRow("segment not a list")
            << 200 << QByteArray(R"([[["a"],"b"]])") << json << QString() << Kind::UnreadableAnswer;
    }

    void answers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, translation);
        QFETCH(Kind, failure);

        const auto answer = parseTranslationAnswer(status, body, contentType);
        if (!translation.isEmpty()) {
            QVERIFY2(answer.ok(), qPrintable(answer.ok() ? QString() : answer.error().detail));
            QCOMPARE(answer.value(), translation);
        } else {
            QVERIFY(!answer.ok());
            QCOMPARE(answer.error().kind, failure);
            QVERIFY(!answer.error().detail.isEmpty());
        }
    }

    void noticesShowNothingTechnical_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("notice");
        const QString prefix = u"خطا در ترجمه: "_s;
        QTest::newRow("unavailable") << Kind::Unavailable
                                     << u"سرویس ترجمه در دسترس نمی باشد. لطفا دقایقی دیگر مراجعه فرمایید."_s;
        QTest::newRow("status") << Kind::ServerStatus << u"خطا در ارتباط با سرور"_s;
        QTest::newRow("empty") << Kind::EmptyTranslation << u"خطا در ترجمه متن"_s;
        QTest::newRow("address") << Kind::InvalidAddress << prefix;
        QTest::newRow("request") << Kind::RequestFailed << prefix;
        QTest::newRow("answer") << Kind::UnreadableAnswer << prefix;
    }

    void noticesShowNothingTechnical() {
        QFETCH(Kind, kind);
        QFETCH(QString, notice);
        const TranslationFailure failure{kind, u"Connection refused (QNetworkReply error 1)"_s};
        const QString shown = failure.notice();
        if (notice.endsWith(u' ')) {
            QVERIFY(shown.startsWith(notice));
            QVERIFY(shown.size() > notice.size());
        } else {
            QCOMPARE(shown, notice);
        }
        for (QChar c : shown)
            QVERIFY2(!(c.unicode() < 0x80 && c.isLetterOrNumber()), qPrintable(shown));
    }
};

SCANVO_TEST_MAIN(TestTranslationParts)
#include "tst_translation_parts.moc"
