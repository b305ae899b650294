// Choosing the page of a PDF document to convert: its thumbnails, and the choice it pops with.
#include "ui/capture/pdf_page_chooser.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/theme.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// A navigator with a page under the chooser, and what the chooser popped with.
struct Harness {
    explicit Harness(const QString& fixture = u"pdf/two-pages.pdf"_s, int pages = 2) {
        navigator.setLayoutDirection(Qt::RightToLeft);
        navigator.resize(480, 760);
        navigator.push(home);
        chooser = new PdfPageChooser(scanvo::test::fixture(fixture), pages);
        navigator.push(chooser, home, [this](const QVariant& r) {
            result = r;
            answered = true;
        });
        navigator.show();
    }
    QListWidget* list() const { return chooser->findChild<QListWidget*>(u"pdfPageList"_s); }
    QImage iconOf(int row) const { return list()->item(row)->icon().pixmap(list()->iconSize()).toImage(); }

    Navigator navigator;
    QWidget* home = new QWidget;
    QPointer<PdfPageChooser> chooser;
    QVariant result;
    bool answered = false;
};

// Whether the tile shows a rendered page: a blank sheet is white inside its edge.
bool showsInk(const QImage& tile) {
    for (int y = 4; y < tile.height() - 4; ++y) {
        for (int x = 4; x < tile.width() - 4; ++x) {
            if (qAlpha(tile.pixel(x, y)) > 0 && qGray(tile.pixel(x, y)) < 200)
                return true;
        }
    }
    return false;
}

} // namespace

class TestPdfPageChooser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Theme::apply(*qApp, ThemeData{});
        Fonts::registerApplicationFonts();
    }

    // Every page is there at once, as a blank sheet, and its thumbnail fills in.
    void showsEveryPageWithItsThumbnail() {
        Harness h;
        QListWidget* list = h.list();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), u"صفحه 1"_s);
        QCOMPARE(list->item(1)->text(), u"صفحه 2"_s);
        QTRY_VERIFY_WITH_TIMEOUT(showsInk(h.iconOf(0)) && showsInk(h.iconOf(1)), 20000);
        QVERIFY(h.chooser->findChild<QLabel*>(u"pdfHint"_s)->text().contains(u"2 صفحه"_s));
        QVERIFY(QDir().mkpath(scanvo::test::screenshotDir()));
        QVERIFY(h.navigator.grab().save(scanvo::test::screenshotDir() + u"/capture-pdf-page-chooser.png"_s));
    }

    // A click on a page, or Enter on the page with the focus, pops with its index; going back
    // pops with nothing.
    void popsWithChoice_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("result");
        QTest::newRow("click on the second page") << u"click"_s << QVariant(1);
        QTest::newRow("Enter on the first page") << u"enter"_s << QVariant(0);
        QTest::newRow("back arrow") << u"back"_s << QVariant();
        QTest::newRow("Escape") << u"escape"_s << QVariant();
    }
    void popsWithChoice() {
        QFETCH(QString, how);
        QFETCH(QVariant, result);
        Harness h;
        QVERIFY(QTest::qWaitForWindowExposed(&h.navigator));
        QListWidget* list = h.list();
        if (how == u"click") {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
        } else if (how == u"enter") {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        } else if (how == u"back") {
            h.chooser->findChild<QToolButton*>(u"pdfBackButton"_s)->click();
        } else {
            QTest::keyClick(list, Qt::Key_Escape);
        }
        QTRY_VERIFY(h.answered);
        QCOMPARE(h.result, result);
        QTRY_VERIFY(h.chooser.isNull());
    }

    // A document whose pages cannot be rendered after all still offers its pages, as blank sheets.
    void keepsBlankSheetsForPagesItCannotRender() {
        Harness h(u"pdf/broken.pdf"_s, 2);
        QCOMPARE(h.list()->count(), 2);
        QTest::qWait(200);
        QVERIFY(!showsInk(h.iconOf(0)));
    }
};

SCANVO_TEST_MAIN(TestPdfPageChooser)
#include "tst_pdf_page_chooser.moc"
