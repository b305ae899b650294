// The crop function on a 4000 x 3000 JPEG turned right and cut to 3000 x 2000, timed beside
// libvips doing the same rotate, crop and PNG save on the same file in the same run.
//
//   scanvo-bench-crop-image [rounds]
//
// Prints the median of each side and their ratio.

#include "core/capture/crop_image.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A page-like picture: a soft gradient with noise, so that neither JPEG nor PNG gets it for free.
QImage pagePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random.bounded(24));
            const int base = 200 + (x * 40 / width) - (y * 30 / height);
            const bool ink = ((x / 7 + y / 23) % 11) == 0;
            const int v = std::clamp(ink ? 30 + noise : base + noise, 0, 255);
            line[x] = qRgb(v, v, std::min(255, v + 8));
        }
    }
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool runVips(const QStringList& arguments) {
    QProcess vips;
    vips.start(u"vips"_s, arguments);
    return vips.waitForFinished(120000) && vips.exitStatus() == QProcess::NormalExit && vips.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath(u"page.jpg"_s);
    if (!pagePicture(4000, 3000).save(jpegPath, "jpg", 90)) {
        std::fprintf(stderr, "cannot write the JPEG\n");
        return 1;
    }
    QFile jpegFile(jpegPath);
    jpegFile.open(QIODevice::ReadOnly);
    const QByteArray jpeg = jpegFile.readAll();

    // Turned right the picture is 3000 x 4000; the rows 1000 to 3000 are the 3000 x 2000 cut.
    const QRectF rect(QPointF(0, 0.25), QPointF(1, 0.75));
    std::vector<double> ours, theirs;
    qsizetype ourBytes = 0, theirBytes = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QByteArray> png = scanvo::cropImageNow(jpeg, rect, u"right"_s);
        ours.push_back(timer.nsecsElapsed() / 1e6);
        if (!png || QImage::fromData(*png).size() != QSize(3000, 2000)) {
            std::fprintf(stderr, "the crop function gave no 3000 x 2000 picture\n");
            return 1;
        }
        ourBytes = png->size();

        // vips reads the same file, turns it, cuts the same area and saves PNG at its default
        // compression (6, as Qt's default). The turned picture passes through vips' own
        // uncompressed format between the two commands.
        const QString turned = dir.filePath(u"turned.v"_s);
        const QString out = dir.filePath(u"out.png"_s);
        timer.restart();
        if (!runVips({u"rot"_s, jpegPath, turned, u"d90"_s}) ||
            !runVips({u"crop"_s, turned, out, u"0"_s, u"1000"_s, u"3000"_s, u"2000"_s})) {
            std::fprintf(stderr, "vips failed (is libvips-tools installed?)\n");
            return 1;
        }
        theirs.push_back(timer.nsecsElapsed() / 1e6);
        theirBytes = QFile(out).size();
    }
    const double a = median(ours), b = median(theirs);
    std::printf("crop function: median %.1f ms over %d rounds, PNG %lld bytes\n", a, rounds,
                static_cast<long long>(ourBytes));
    std::printf("vips rot+crop+pngsave: median %.1f ms, PNG %lld bytes\n", b,
                static_cast<long long>(theirBytes));
    std::printf("ratio crop function / vips: %.2f\n", a / b);
    return 0;
}
