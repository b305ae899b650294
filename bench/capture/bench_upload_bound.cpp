// What the upload bound costs the recognition: a page of Persian and English lines drawn as a
// 600-dpi A4 scan (4961 x 7016, text at 11 pt) is read by scanvo-read whole, scaled down to
// UploadBound::maxPixels as the client sends it, and scaled further to a 300-dpi page; each is
// scored by its character error rate against the lines drawn.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench/capture/scanvo-bench-upload-bound

#include "core/capture/upload_bound.h"
#include "eval/char_error_rate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

QString truthLines() {
    QStringList lines;
    const QDir pages(QStringLiteral(SCANVO_OCR_PAGES_DIR));
    for (const QString& name : pages.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(pages.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    return lines.join(u'\n');
}

QImage drawPage(const QStringList& lines) {
    QImage page(4961, 7016, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setPixelSize(92); // 11 pt at 600 dpi
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = 150;
    int y = 400;
    for (const QString& line : lines) {
        const QRect box(400, y, page.width() - 800, lineHeight);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter.end();
    return page.convertToFormat(QImage::Format_Grayscale8);
}

struct Reading {
    QString text;
    double seconds = 0;
    bool ok = false;
};

Reading readWithTheGateway(const QString& path) {
    QProcess read;
    QElapsedTimer clock;
    clock.start();
    read.start(QStringLiteral(SCANVO_READ), {path});
    Reading reading;
    reading.ok = read.waitForFinished(15 * 60 * 1000) && read.exitCode() == 0;
    reading.seconds = double(clock.elapsed()) / 1000.0;
    reading.text = QString::fromUtf8(read.readAllStandardOutput());
    return reading;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString truth = truthLines();
    const QStringList lines = truth.split(u'\n');
    const QImage page = drawPage(lines);

    struct Case {
        const char* name;
        qint64 pixels;
    };
    const Case cases[] = {{"600 dpi, whole", qint64(page.width()) * page.height()},
                          {"the upload bound", scanvo::UploadBound::maxPixels},
                          {"300 dpi", 4961LL * 7016 / 4}};
    std::printf("%-18s %12s %12s %10s %10s\n", "page", "pixels", "PNG bytes", "CER %", "seconds");
    for (const Case& c : cases) {
        const std::optional<QByteArray> png =
            scanvo::UploadBound::encode(page, c.pixels, std::numeric_limits<qint64>::max());
        if (!png)
            return 1;
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'-') + u".png");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size())
            return 1;
        file.close();
        const QImage sent = QImage::fromData(*png);
        const Reading reading = readWithTheGateway(path);
        if (!reading.ok) {
            std::fprintf(stderr, "scanvo-read failed on %s\n", c.name);
            return 1;
        }
        const double cer =
            scanvo::ocr::eval::charErrorRate(truth.toStdString(), reading.text.toStdString()) * 100.0;
        std::printf("%-18s %12lld %12lld %10.2f %10.1f\n", c.name, qint64(sent.width()) * sent.height(),
                    qint64(png->size()), cer, reading.seconds);
    }
    return 0;
}
