// The history page on the real conversion store in a temporary documents folder, on the
// offscreen platform, with the page's clock and the store's clock in the test's hands.

#include "core/records/ocr_database.h"
#include "ui/history/ocr_record_card_delegate.h"
#include "ui/history/ocr_records_model.h"
#include "ui/history/ocr_records_page.h"
#include "ui/result/ocr_result_screen.h"

#include "core/records/record_test_support.h"
#include "support/test_main.h"
#include "ui/page_test_support.h"

#include <QBuffer>
#include <QListView>
#include <QPushButton>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {

// 2024-06-10 08:00 in Tehran (no daylight saving since 2022).
const QDateTime pageNow(QDate(2024, 6, 10), QTime(8, 0), Qt::LocalTime);

QString pngBase64(QColor colour, QSize size = QSize(50, 50)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

class TestOcrRecordsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordEnvironment> m_env;

    static OcrRecordsPage::Clock clock() {
        return [] { return pageNow; };
    }
    OcrDatabase& store() { return m_env->app().ocrDatabase(); }

    // Adds a record as the upload sheet would have at `moment`.
    void seed(const QDateTime& moment, const QString& text, const QString& thumbnail = {}) {
        const qint64 usecs = moment.toMSecsSinceEpoch() * 1000;
        store().setClock([usecs] { return usecs; });
        QVERIFY(awaitStatus([&](QObject* c, StatusCompletion d) { store().init(c, d); }).ok());
        QVERIFY(await<qint64>([&](QObject* c, Completion<qint64> d) {
                    store().insertRecord(thumbnail, text, c, d);
                }).ok());
    }
    QStringList storedTexts() {
        auto all = await<QList<QJsonObject>>(
            [&](QObject* c, Completion<QList<QJsonObject>> d) { store().getAllRecords(c, d); });
        QStringList texts;
        if (all.ok()) {
            for (const QJsonObject& r : all.value())
                texts.append(r.value(u"text"_s).toString());
        }
        return texts;
    }
    static QStringList shownTexts(const OcrRecordsPage* page) {
        QStringList texts;
        for (int row = 0; row < page->recordCount(); ++row)
            texts.append(page->model()->index(row).data(OcrRecordsModel::TextRole).toString());
        return texts;
    }
    static void click(OcrRecordsPage* page, int row, OcrRecordsPage::CardPart part) {
        const QRect rect = page->cardPartRect(row, part);
        QVERIFY(rect.isValid());
        QTest::mouseClick(page->listView()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static bool deleteAllShown(const OcrRecordsPage* page) {
        auto* button = page->findChild<QPushButton*>(u"historyDeleteAll"_s);
        return button && button->isVisible();
    }

private slots:
    void initTestCase() { applyAppLook(); }
    void init() { m_env = std::make_unique<RecordEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void previewOfACard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preview");
        const QString hundred = QString(60, u'ب') + u"\n"_s + QString(39, u'پ');
        QTest::newRow("exactly 100, whole, line feed a space")
            << hundred << QString(60, u'ب') + u" "_s + QString(39, u'پ');
        QTest::newRow("101 gets dots") << QString(101, u'a') << QString(100, u'a') + u"..."_s;
        QString withFeeds;
        for (int i = 0; i < 30; ++i)
            withFeeds += u"abc\n"_s; // 120 characters, 30 of them line feeds
        QTest::newRow("120 with 30 line feeds") << withFeeds << QString(u"abc "_s).repeated(25) + u"..."_s;
        QTest::newRow("only line feeds") << QString(7, u'\n') << QString();
        QTest::newRow("CRLF is one space") << u"a\r\nb"_s << u"a b"_s;
        QTest::newRow("words on two lines stay apart")
            << u"۳ ثانیه\nمتن\u200cهای شما"_s << u"۳ ثانیه متن\u200cهای شما"_s;
        const QString emojiAtCut = QString(99, u'x') + u"\U0001F600"_s + u"yy"_s; // the pair at 99 and 100
        QTest::newRow("emoji at the cut") << emojiAtCut << QString(99, u'x') + u"..."_s;
    }
    void previewOfACard() {
        QFETCH(QString, text);
        QFETCH(QString, preview);
        seed(pageNow.addSecs(-60), text);
        OcrRecordsPage page(m_env->app(), clock());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.recordCount(), 1);
        QCOMPARE(page.model()->index(0).data(OcrRecordsModel::PreviewRole).toString(), preview);
    }

    void dateLabel_data() {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("label");
        // pageNow is 2024-06-10 08:00; 1403/3/21 in the Solar Hijri calendar.
        QTest::newRow("23 hours ago, the calendar day before") << u"2024-06-09 09:00:00.000"_s << u"امروز"_s;
        QTest::newRow("47 hours ago") << u"2024-06-08 09:00:00.000"_s << u"دیروز"_s;
        QTest::newRow("48 hours ago") << u"2024-06-08 08:00:00.000"_s << u"1403/3/19"_s;
        QTest::newRow("less than a day ahead") << u"2024-06-11 07:59:59.999"_s << u"امروز"_s;
        QTest::newRow("more than a day ahead") << u"2024-06-11 09:00:00.000"_s << u"1403/3/22"_s;
        QTest::newRow("the T form, six digits") << u"2024-06-01T12:30:00.123456"_s << u"1403/3/12"_s;
        QTest::newRow("Nowruz") << u"2024-03-20 10:00:00.000"_s << u"1403/1/1"_s;
        QTest::newRow("its eve") << u"2024-03-19 10:00:00.000"_s << u"1402/12/29"_s;
        QTest::newRow("missing") << QString() << u"تاریخ نامشخص"_s;
        QTest::newRow("unreadable") << u"yesterday-ish"_s << u"yesterday-ish"_s;
        QTest::newRow("out of the checked range")
            << u"2150-01-01 00:00:00.000"_s << u"2150-01-01 00:00:00.000"_s;
    }
    void dateLabel() {
        QFETCH(QString, createdAt);
        QFETCH(QString, label);
        OcrRecordsPage page(m_env->app(), clock());
        QCOMPARE(page._formatDate(createdAt), label);
    }

    void aRecordWithoutCreatedAtIsLabelledUnknown() {
        // Written by another opener of the file: no "createdAt" at all.
        QVERIFY(writeAll(
            m_env->file(u"ocr.db"_s),
            "{\"version\":1,\"format\":1}\n"
            "{\"key\":1,\"store\":\"ocr\",\"value\":{\"id\":5,\"text\":\"t\",\"thumbnail\":\"\"}}\n"));
        OcrRecordsPage page(m_env->app(), clock());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.recordCount(), 1);
        QCOMPARE(page.model()->index(0).data(OcrRecordsModel::DateLabelRole).toString(), u"تاریخ نامشخص"_s);
        QCOMPARE(page.model()->index(0).data(OcrRecordsModel::IdTextRole).toString(), u"5"_s);
    }

    void thumbnails_data() {
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("a square picture") << pngBase64(Qt::red) << true;
        QTest::newRow("a wide picture covers the box") << pngBase64(Qt::blue, QSize(120, 30)) << true;
        QTest::newRow("Base64 that is no picture")
            << QString::fromLatin1(QByteArray("not a picture").toBase64()) << false;
        QTest::newRow("not Base64") << u"%%%"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void thumbnails() {
        QFETCH(QString, thumbnail);
        QFETCH(bool, decodes);
        const QImage image = OcrRecordsModel::coveredThumbnail(thumbnail, 60);
        QCOMPARE(!image.isNull(), decodes);
        if (decodes)
            QCOMPARE(image.size(), QSize(60, 60));
    }

    // The cards in view get pictures decoded before the list is shown, the others when they
    // come into view: each card shows its own record's picture either way.
    void everyCardShowsItsOwnPicture() {
        QList<QString> pictures;
        for (int i = 0; i < 12; ++i) {
            pictures.append(i == 3 ? QString() : pngBase64(QColor::fromHsv(i * 30, 200, 200)));
            seed(pageNow.addSecs(-60 * (i + 1)), u"record %1"_s.arg(i), pictures.last());
        }
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->recordCount(), 12);
        for (int row = 0; row < 12; ++row) {
            const QImage shown =
                page->model()->index(row).data(OcrRecordsModel::ThumbnailRole).value<QImage>();
            QCOMPARE(shown,
                     OcrRecordsModel::coveredThumbnail(pictures.at(row), OcrRecordsModel::thumbnailSize));
            QCOMPARE(shown.isNull(), row == 3);
        }
    }

    void loadsNewestFirstAndShowsTheDeleteAllButton() {
        const QString today =
            u"این متن از روی یک صفحه کتاب تبدیل شده است و بیش از دو خط دارد تا برش آن با سه نقطه در کارت دیده شود؛ ادامه متن اینجاست."_s;
        const QString yesterday = u"نامه اداری\nشماره ۱۲۳ — تاریخ ۱۴۰۳/۰۳/۲۰"_s;
        seed(pageNow.addDays(-5), u"Scanned page, English text"_s);
        seed(pageNow.addSecs(-30 * 3600), yesterday, pngBase64(Qt::darkGreen));
        seed(pageNow.addSecs(-3600), today, pngBase64(QColor(0xFF9800)));
        seed(pageNow.addDays(-9), u"\n\n"_s, pngBase64(Qt::gray));
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        QVERIFY(page->isLoading()); // the first frame shows the progress indicator
        QVERIFY(!deleteAllShown(page));
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(shownTexts(page),
                 (QStringList{today, yesterday, u"Scanned page, English text"_s, u"\n\n"_s}));
        QVERIFY(deleteAllShown(page));
        QVERIFY(page->listView()->isVisible());
        const auto label = [&](int row) {
            return page->model()->index(row).data(OcrRecordsModel::DateLabelRole).toString();
        };
        QCOMPARE(label(0), u"امروز"_s);
        QCOMPARE(label(1), u"دیروز"_s);
        QCOMPARE(label(2), u"1403/3/16"_s);
        saveScreenshot(&window.window, u"history_records"_s);
    }

    void anEmptyHistoryShowsTheEmptyState() {
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        auto* empty = page->findChild<QWidget*>(u"historyEmptyState"_s);
        QVERIFY(empty && empty->isVisible());
        QVERIFY(!deleteAllShown(page));
        saveScreenshot(&window.window, u"history_empty"_s);
    }

    void aLoadThatFailsSaysSoAndIsLogged() {
        m_env->platform().setDocumentsFolder(std::make_shared<FolderDocuments>(std::nullopt));
        DiagnosticLines log;
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        QVERIFY(log.contains(u"خطا در بارگذاری تبدیل  ها: "_s));
        QCOMPARE(currentNoticeText(), u"سوابق تبدیل خوانده نشد"_s);
        QCOMPARE(Notices::instance().currentNotice()->background, Notice::errorColour());
    }

    void tappingACardOpensItsText_data() {
        QTest::addColumn<int>("part");
        QTest::newRow("the view button") << int(OcrRecordsPage::CardPart::ViewButton);
        QTest::newRow("anywhere on the card") << int(OcrRecordsPage::CardPart::Card);
    }
    void tappingACardOpensItsText() {
        QFETCH(int, part);
        seed(pageNow.addSecs(-100), u"second\nline"_s);
        seed(pageNow.addSecs(-10), u"first"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        click(page, 1, OcrRecordsPage::CardPart(part));
        QTRY_VERIFY(qobject_cast<OCRResultScreen*>(window.navigator->top()));
        QCOMPARE(qobject_cast<OCRResultScreen*>(window.navigator->top())->resultText(), u"second\nline"_s);
        QCOMPARE(window.navigator->depth(), 2); // the history stays beneath it
    }

    void cancellingTheQuestionKeepsTheRecord() {
        seed(pageNow.addSecs(-10), u"kept"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        click(page, 0, OcrRecordsPage::CardPart::DeleteButton);
        QTRY_VERIFY(window.topButton(ConfirmationDialog::cancelLabel()));
        window.topButton(ConfirmationDialog::cancelLabel())->click();
        QTRY_VERIFY(!window.overlayOnTop());
        QCoreApplication::processEvents();
        QCOMPARE(page->recordCount(), 1);
        QCOMPARE(storedTexts(), QStringList{u"kept"_s});
    }

    // Two records inserted in the same millisecond share their "id": the store loses both,
    // the page only the tapped card until it loads again.
    void deletingOneOfTwoThatShareAnId() {
        const QDateTime moment = pageNow.addSecs(-50);
        seed(moment, u"twin one"_s);
        seed(moment, u"twin two"_s);
        seed(pageNow.addSecs(-500), u"other"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->recordCount(), 3);
        click(page, 1, OcrRecordsPage::CardPart::DeleteButton);
        QTRY_VERIFY(window.topButton(u"حذف"_s));
        window.topButton(u"حذف"_s)->click();
        QTRY_COMPARE(currentNoticeText(), u"تبدیل حذف شد"_s);
        QCOMPARE(Notices::instance().currentNotice()->background, Notice::successColour());
        QCOMPARE(shownTexts(page), (QStringList{u"twin one"_s, u"other"_s}));
        QCOMPARE(storedTexts(), QStringList{u"other"_s});
    }

    // The second deletion is asked while the first is still on its way: each removes its own
    // card, not whatever stands at its old position by then.
    void twoDeletionsInFlight() {
        seed(pageNow.addSecs(-10), u"a"_s);
        seed(pageNow.addSecs(-20), u"b"_s);
        seed(pageNow.addSecs(-30), u"c"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        const auto id = [&](int row) {
            return page->model()->index(row).data(OcrRecordsModel::IdTextRole).toString();
        };
        page->deleteRecord(0, id(0));
        page->deleteRecord(1, id(1));
        QTRY_COMPARE(page->recordCount(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(shownTexts(page), QStringList{u"c"_s});
        QCOMPARE(storedTexts(), QStringList{u"c"_s});
    }

    void aDeletionThatFailsKeepsTheList() {
        seed(pageNow.addSecs(-10), u"a"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(!page->isLoading());
        page->deleteRecord(0, u"not a number"_s);
        QTRY_COMPARE(currentNoticeText(), u"خطا در حذف"_s);
        QCOMPARE(Notices::instance().currentNotice()->background, Notice::errorColour());
        QCOMPARE(page->recordCount(), 1);
        QCOMPARE(storedTexts(), QStringList{u"a"_s});
    }

    void theDeleteAllButtonGoesWithTheLastCard() {
        seed(pageNow.addSecs(-10), u"only"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(deleteAllShown(page));
        click(page, 0, OcrRecordsPage::CardPart::DeleteButton);
        QTRY_VERIFY(window.topButton(u"حذف"_s));
        window.topButton(u"حذف"_s)->click();
        QTRY_VERIFY(!deleteAllShown(page));
        QVERIFY(page->findChild<QWidget*>(u"historyEmptyState"_s)->isVisible());
    }

    void deleteAllEmptiesStoreAndPage() {
        seed(pageNow.addSecs(-10), u"a"_s);
        seed(pageNow.addSecs(-20), u"b"_s);
        auto* page = new OcrRecordsPage(m_env->app(), clock()); // the navigator owns it
        PageWindow window(page);
        QTRY_VERIFY(deleteAllShown(page));
        page->findChild<QPushButton*>(u"historyDeleteAll"_s)->click();
        QTRY_VERIFY(window.topButton(u"حذف همه"_s));
        window.topButton(u"حذف همه"_s)->click();
        QTRY_COMPARE(currentNoticeText(), u"همه تبدیل ها حذف شدند"_s);
        QCOMPARE(page->recordCount(), 0);
        QVERIFY(!deleteAllShown(page));
        QVERIFY(storedTexts().isEmpty());
    }

    // The store's file is read on the thread pool: a page, and the store itself, may go
    // while that reading is under way.
    void goingWhileTheStoreFileIsRead() {
        seed(pageNow.addSecs(-10), u"kept"_s);
        // Each context has a store of its own, whose first init reads the file again.
        const auto freshContext = [this] {
            return std::make_unique<AppContext>(m_env->platform(), Settings{});
        };
        {
            auto context = freshContext();
            OcrRecordsPage page(*context, clock());
            QCoreApplication::processEvents(); // the opening has started
        }
        {
            auto context = freshContext();
            OcrRecordsPage page(*context, clock());
            QCoreApplication::processEvents();
            context.reset(); // the store waits for the reading, delivers nothing
        }
        OcrRecordsPage page(m_env->app(), clock());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(shownTexts(&page), QStringList{u"kept"_s});
    }

    // A new page reads the store again: what was converted meanwhile shows.
    void aNewPageSeesConversionsMadeMeanwhile() {
        seed(pageNow.addSecs(-10), u"before"_s);
        {
            OcrRecordsPage page(m_env->app(), clock());
            QTRY_VERIFY(!page.isLoading());
            QCOMPARE(page.recordCount(), 1);
        }
        seed(pageNow.addSecs(-5), u"after"_s);
        OcrRecordsPage page(m_env->app(), clock());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(shownTexts(&page), (QStringList{u"after"_s, u"before"_s}));
    }
};

SCANVO_TEST_MAIN(TestOcrRecordsPage)
#include "tst_ocr_records_page.moc"
