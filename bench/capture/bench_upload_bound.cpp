// What the upload bound costs the recognition: pages of the evaluation set's measuring lines
// (Persian interface text, one English line in eight, tests/fixtures/ocr/set/measure.tsv), each
// in another typeface, size (6, 8 and 11 pt) and with other lines, drawn as 600-dpi A4 scans
// (4961 x 7016) are
// read by scanvo-read whole,
// scaled down to UploadBound::maxPixels as the client sends it, and scaled further to a 300-dpi
// page; each is scored by its character error rate against the lines drawn: as read, and with
// the read lines put back in the order drawn, which tells misread characters from lines the
// reader gave in another order.
//
//     QT_QPA_PLATFORM=offscreen build/bench/bench/capture/scanvo-bench-upload-bound [--save FOLDER]
//
// --save keeps the pictures read and what was read of each in FOLDER.

#include "core/capture/upload_bound.h"
#include "eval/char_error_rate.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int pageWidth = 4961;
constexpr int pageHeight = 7016;
constexpr int margin = 400;
constexpr int pointSizes[] = {6, 8, 11};

int lineHeightOf(const QFont& font) {
    return font.pixelSize() * 163 / 100;
}

const char* const typefaces[] = {"Noto Naskh Arabic", "Noto Sans Arabic", "DejaVu Sans", "FreeFarsi"};

QFont pageFont(const QString& typeface, int points) {
    QFont font(typeface);
    font.setPixelSize(points * 600 / 72);
    return font;
}

// As many lines as the page holds, each within its width: Persian lines spread over the whole
// measuring part from `first` on, with an English one in every eight.
QStringList pageLines(const QFont& font, qsizetype first) {
    QStringList persian;
    QStringList english;
    QFile file(QStringLiteral(SCANVO_OCR_SET_LINES));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& row : file.readAll().split('\n')) {
        const QList<QByteArray> fields = row.split('\t');
        if (fields.size() == 3 && fields[1] == "fa")
            persian += QString::fromUtf8(fields[2]);
        else if (fields.size() == 3 && fields[1] == "en")
            english += QString::fromUtf8(fields[2]);
    }
    if (persian.isEmpty() || english.isEmpty())
        return {};
    const QFontMetrics metrics(font);
    const int room = (pageHeight - 2 * margin) / lineHeightOf(font);
    const qsizetype step = std::max<qsizetype>(1, persian.size() / room);
    QStringList lines;
    for (qsizetype i = first; lines.size() < room && i < persian.size(); i += step) {
        const QString& line = lines.size() % 8 == 7 ? english[(i * 7) % english.size()] : persian[i];
        if (metrics.horizontalAdvance(line) <= pageWidth - 2 * margin)
            lines += line;
    }
    return lines;
}

QImage drawPage(const QFont& font, const QStringList& lines) {
    QImage page(pageWidth, pageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = margin;
    for (const QString& line : lines) {
        const QRect box(margin, y, page.width() - 2 * margin, lineHeightOf(font));
        const bool rightToLeft = line.isRightToLeft();
        painter.drawText(box, (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, line);
        y += lineHeightOf(font);
    }
    painter.end();
    return page.convertToFormat(QImage::Format_Grayscale8);
}

std::vector<std::u32string> comparableLines(const QString& text) {
    std::vector<std::u32string> lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        std::u32string comparable = scanvo::ocr::eval::comparable(line.toStdString());
        if (!comparable.empty())
            lines.push_back(std::move(comparable));
    }
    return lines;
}

// The read text with its lines put back in the order drawn: each read line goes where the drawn
// line closest to it stands (a line the reader joined or split still lands by one of its parts),
// and the result is scored as usual. What is left is misread characters, not moved lines.
QString inDrawnOrder(const QString& truth, const QString& read) {
    const std::vector<std::u32string> drawn = comparableLines(truth);
    std::vector<std::pair<std::size_t, QString>> placed;
    for (const QString& line : read.split(u'\n', Qt::SkipEmptyParts)) {
        const std::u32string comparable = scanvo::ocr::eval::comparable(line.toStdString());
        std::size_t where = 0;
        double best = 2;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const double distance = double(scanvo::ocr::eval::editDistance(comparable, drawn[i])) /
                                    double(std::max(comparable.size(), drawn[i].size()) + 1);
            if (distance < best) {
                best = distance;
                where = i;
            }
        }
        placed.emplace_back(where, line);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& [where, line] : placed)
        lines += line;
    return lines.join(u'\n');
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

double percent(const scanvo::ocr::eval::ErrorCount& count) {
    return count.truthLength ? 100.0 * double(count.edits) / double(count.truthLength) : 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const QStringList arguments = app.arguments();
    const qsizetype save = arguments.indexOf(QStringLiteral("--save"));
    const QString folder = save > 0 && save + 1 < arguments.size() ? arguments[save + 1] : temporary.path();
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;

    struct Case {
        const char* name;
        qint64 pixels;
        scanvo::ocr::eval::ErrorCount asRead;
        scanvo::ocr::eval::ErrorCount reordered;
    };
    Case cases[] = {{"600 dpi, whole", qint64(pageWidth) * pageHeight, {}, {}},
                    {"the upload bound", scanvo::UploadBound::maxPixels, {}, {}},
                    {"16 Mpx", 16'000'000, {}, {}},
                    {"12 Mpx", 12'000'000, {}, {}},
                    {"300 dpi", qint64(pageWidth) * pageHeight / 4, {}, {}}};
    std::printf("%-18s %6s %-20s %12s %12s %10s %14s %10s\n", "typeface", "size", "page", "pixels",
                "PNG bytes", "CER %", "in order %", "seconds");
    qsizetype first = 0;
    for (const int points : pointSizes)
        for (const char* typeface : typefaces) {
            const QFont font = pageFont(QString::fromLatin1(typeface), points);
            if (const QString got = QFontInfo(font).family(); got != QString::fromLatin1(typeface))
                std::printf("(%s asked, %s drawn)\n", typeface, qPrintable(got));
            const QStringList lines = pageLines(font, first++);
            if (lines.isEmpty()) {
                std::fprintf(stderr, "no lines in %s\n", SCANVO_OCR_SET_LINES);
                return 1;
            }
            const QString truth = lines.join(u'\n');
            const QImage page = drawPage(font, lines);
            const QString stem =
                QString::fromLatin1(typeface).replace(u' ', u'-') + QString::number(points) + u"pt"_s;
            QFile truthFile(dir.filePath(stem + QStringLiteral(".truth.txt")));
            if (truthFile.open(QIODevice::WriteOnly))
                truthFile.write(truth.toUtf8());
            for (Case& c : cases) {
                const std::optional<QByteArray> png =
                    scanvo::UploadBound::encode(page, c.pixels, std::numeric_limits<qint64>::max());
                if (!png)
                    return 1;
                const QString path =
                    dir.filePath(stem + u'.' + QString::fromLatin1(c.name).replace(u' ', u'-').remove(u',') +
                                 QStringLiteral(".png"));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size())
                    return 1;
                file.close();
                // Its size from the header: Qt's reader would refuse to decode the largest.
                QBuffer buffer;
                buffer.setData(*png);
                const QSize sent = QImageReader(&buffer, "png").size();
                const Reading reading = readWithTheGateway(path);
                if (!reading.ok) {
                    std::fprintf(stderr, "scanvo-read failed on %s\n", qPrintable(path));
                    return 1;
                }
                QFile text(path.chopped(4) + QStringLiteral(".txt"));
                if (text.open(QIODevice::WriteOnly))
                    text.write(reading.text.toUtf8());
                const auto asRead =
                    scanvo::ocr::eval::countErrors(truth.toStdString(), reading.text.toStdString());
                const auto reordered = scanvo::ocr::eval::countErrors(
                    truth.toStdString(), inDrawnOrder(truth, reading.text).toStdString());
                c.asRead.edits += asRead.edits;
                c.asRead.truthLength += asRead.truthLength;
                c.reordered.edits += reordered.edits;
                c.reordered.truthLength += reordered.truthLength;
                std::printf("%-18s %3d pt %-20s %12lld %12lld %10.2f %14.2f %10.1f\n", typeface, points,
                            c.name, qint64(sent.width()) * sent.height(), qint64(png->size()),
                            percent(asRead), percent(reordered), reading.seconds);
            }
        }
    std::printf("\nall pages (%zu typefaces at %zu sizes, 600 dpi A4):\n", std::size(typefaces),
                std::size(pointSizes));
    for (const Case& c : cases)
        std::printf("%-46s %10.2f %14.2f\n", c.name, percent(c.asRead), percent(c.reordered));
    return 0;
}
