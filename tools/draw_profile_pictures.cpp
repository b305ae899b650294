// Draws the pictures of the settings page into app/assets/images/: the social buttons and the
// store badges. Brand marks come from the simple-icons package (CC0) where it has one; the
// rest are drawn here. Run it again after changing a drawing:
//
//   g++ -std=c++20 -fPIC tools/draw_profile_pictures.cpp -o /tmp/draw-profile-pictures \
//       $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
//   QT_QPA_PLATFORM=offscreen /tmp/draw-profile-pictures third_party/npm/node_modules/simple-icons/icons \
//       app/assets/images

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kSize = 128;

QImage blank() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A one-colour brand mark from simple-icons, drawn in `colour` inside `box`.
void drawMark(QPainter& painter, const QString& svgPath, const QRectF& box, const QBrush& colour) {
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(svgPath));
        std::exit(1);
    }
    QImage mark(box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    {
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), box.size()));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(mark.rect(), colour);
    }
    painter.drawImage(box.topLeft(), mark);
}

QPainterPath roundedSquare(qreal inset = 4, qreal radius = 28) {
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, kSize - 2 * inset, kSize - 2 * inset), radius, radius);
    return path;
}

void save(const QImage& image, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <simple-icons folder> <output folder>\n", argv[0]);
        return 2;
    }
    const QDir icons(QString::fromLocal8Bit(argv[1]));
    const QString out = QString::fromLocal8Bit(argv[2]);

    { // The Telegram bot: the Telegram mark with a small robot face at its corner.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawMark(p, icons.filePath(QStringLiteral("telegram.svg")), QRectF(4, 4, 120, 120),
                 QColor(0x22, 0x9E, 0xD9));
        const QRectF face(74, 78, 46, 40);
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(QColor(0x37, 0x47, 0x4F));
        p.drawRoundedRect(face, 12, 12);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x80, 0xDE, 0xEA));
        p.drawEllipse(QPointF(88, 96), 5, 5);
        p.drawEllipse(QPointF(106, 96), 5, 5);
        p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(97, 78), QPointF(97, 70));
        p.end();
        save(image, out, QStringLiteral("TelegramBotIcon.png"));
    }
    { // Instagram: the white mark on a warm gradient square.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient warm(QPointF(0, kSize), QPointF(kSize, 0));
        warm.setColorAt(0.0, QColor(0xFE, 0xDA, 0x75));
        warm.setColorAt(0.35, QColor(0xFA, 0x7E, 0x1E));
        warm.setColorAt(0.6, QColor(0xD6, 0x29, 0x76));
        warm.setColorAt(1.0, QColor(0x4F, 0x5B, 0xD5));
        p.fillPath(roundedSquare(), warm);
        drawMark(p, icons.filePath(QStringLiteral("instagram.svg")), QRectF(26, 26, 76, 76), Qt::white);
        p.end();
        save(image, out, QStringLiteral("Instagram_icon.png"));
    }
    { // X: the white mark on black.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedSquare(), Qt::black);
        drawMark(p, icons.filePath(QStringLiteral("x.svg")), QRectF(30, 30, 68, 68), Qt::white);
        p.end();
        save(image, out, QStringLiteral("twitter_x_new_logo.png"));
    }
    { // LinkedIn: "in" drawn from shapes, white on the company blue.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedSquare(4, 18), QColor(0x0A, 0x66, 0xC2));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(38, 36), 9, 9);
        p.drawRect(QRectF(29.5, 52, 17, 50));
        QPainterPath n;
        n.addRect(QRectF(56, 52, 16, 50));
        QPainterPath arch;
        arch.moveTo(72, 62);
        arch.cubicTo(76, 52, 86, 50, 92, 50);
        arch.cubicTo(102, 50, 106, 58, 106, 70);
        arch.lineTo(106, 102);
        arch.lineTo(90, 102);
        arch.lineTo(90, 72);
        arch.cubicTo(90, 66, 87, 64, 83, 64);
        arch.cubicTo(77, 64, 72, 68, 72, 76);
        arch.closeSubpath();
        p.drawPath(n.united(arch));
        p.end();
        save(image, out, QStringLiteral("linkedin-logo.png"));
    }
    { // Google Play: the mark in the store's four colours, on a white round badge.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(4, 4, 120, 120));
        QLinearGradient colours(QPointF(30, 24), QPointF(100, 104));
        colours.setColorAt(0.0, QColor(0x00, 0xC3, 0xFF));
        colours.setColorAt(0.4, QColor(0x00, 0xE0, 0x8F));
        colours.setColorAt(0.7, QColor(0xFF, 0xBC, 0x00));
        colours.setColorAt(1.0, QColor(0xFF, 0x3A, 0x44));
        drawMark(p, icons.filePath(QStringLiteral("googleplay.svg")), QRectF(30, 28, 72, 72), colours);
        p.end();
        save(image, out, QStringLiteral("Google-Play-Badge-logo-01.png"));
    }
    { // Cafe Bazaar: a white shopping bag on green.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedSquare(), QColor(0x00, 0xA6, 0x5A));
        QPainterPath bag;
        bag.addRoundedRect(QRectF(32, 50, 64, 50), 8, 8);
        p.fillPath(bag, Qt::white);
        p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(46, 28, 36, 44), 0, 180 * 16);
        p.setPen(QPen(QColor(0x00, 0xA6, 0x5A), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(48, 54, 32, 28), 180 * 16, 180 * 16);
        p.end();
        save(image, out, QStringLiteral("Cafebazaar-Logo.png"));
    }
    { // Myket: a white rounded "M" on blue.
        QImage image = blank();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedSquare(), QColor(0x1E, 0x5E, 0xD8));
        p.setPen(QPen(Qt::white, 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath m;
        m.moveTo(34, 94);
        m.lineTo(34, 38);
        m.lineTo(64, 72);
        m.lineTo(94, 38);
        m.lineTo(94, 94);
        p.drawPath(m);
        p.end();
        save(image, out, QStringLiteral("myket-logo-40.png"));
    }
    return 0;
}
