#include "ui/toolkit/icons.h"

#include "support/test_main.h"

#include <QDir>
#include <QTemporaryDir>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// Every pixel with some ink has exactly `colour`'s hue: the picture's own colours are gone.
bool onlyIn(const QImage& picture, const QColor& colour) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            ++inked;
            if (std::abs(c.red() - colour.red()) > 2 || std::abs(c.green() - colour.green()) > 2 ||
                std::abs(c.blue() - colour.blue()) > 2)
                return false;
        }
    }
    return inked > 0;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

    // A two-coloured SVG asset in a data folder of the test's own.
    QTemporaryDir m_data;
    QByteArray m_realData;

private slots:
    void initTestCase() {
        m_realData = qgetenv("SCANVO_DATA_DIR");
        QFile svg(m_data.filePath(u"assets/icons/two.svg"_s));
        QVERIFY(QDir(m_data.path()).mkpath(u"assets/icons"_s));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                  "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
                  "<rect x='10' y='0' width='10' height='10' fill='#0000ff'/></svg>");
    }

    void materialIconInOneColour_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("style");
        QTest::newRow("wifi_off filled") << u"wifi_off"_s << int(IconStyle::Filled);
        QTest::newRow("autorenew") << u"autorenew"_s << int(IconStyle::Filled);
        QTest::newRow("home outlined") << u"home"_s << int(IconStyle::Outlined);
    }
    void materialIconInOneColour() {
        QFETCH(QString, name);
        QFETCH(int, style);
        const QColor red(0xFFF44336);
        const QPixmap icon = Icons::material(name, red, 32, IconStyle(style));
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.deviceIndependentSize().toSize(), QSize(32, 32));
        QVERIFY(onlyIn(icon.toImage(), red));
    }

    void stylesAreDifferentPictures() {
        const QImage filled = Icons::material(u"home"_s, Qt::black, 24, IconStyle::Filled).toImage();
        const QImage outlined = Icons::material(u"home"_s, Qt::black, 24, IconStyle::Outlined).toImage();
        QVERIFY(filled != outlined);
    }

    void unknownNameGivesNothing() {
        QVERIFY(Icons::material(u"no_such_icon_anywhere"_s, Qt::black, 24).isNull());
        QVERIFY(Icons::materialIcon(u"no_such_icon_anywhere"_s, Qt::black, 24).isNull());
    }

    void svgAssetTintedSourceIn() {
        qputenv("SCANVO_DATA_DIR", m_data.path().toUtf8());
        const QImage own = Icons::svg(u"lib/assets/icons/two.svg"_s, QSize(20, 10)).toImage();
        const QImage tinted =
            Icons::tintedSvg(u"lib/assets/icons/two.svg"_s, QColor(0, 160, 0), QSize(20, 10)).toImage();
        qputenv("SCANVO_DATA_DIR", m_realData);
        QCOMPARE(own.pixelColor(2, 5), QColor(255, 0, 0));
        QCOMPARE(own.pixelColor(17, 5), QColor(0, 0, 255));
        // Both colours become the tint; the shape (here all of it) stays.
        QCOMPARE(tinted.pixelColor(2, 5), QColor(0, 160, 0));
        QCOMPARE(tinted.pixelColor(17, 5), QColor(0, 160, 0));
    }

    void brandMarksAreThere() {
        for (const QString& brand : {u"telegram"_s, u"whatsapp"_s, u"x"_s})
            QVERIFY2(
                !Icons::tintedSvg(u"icons/brands/"_s + brand + u".svg"_s, Qt::black, QSize(24, 24)).isNull(),
                qPrintable(brand));
    }
};

SCANVO_TEST_MAIN(TestIcons)
#include "tst_icons.moc"
