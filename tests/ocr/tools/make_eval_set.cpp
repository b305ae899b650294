// The recognition evaluation set: real Persian lines from Debian's message catalogues, rendered as
// the pictures users bring. scripts/make-ocr-set drives it; two commands:
//
//   scanvo-make-ocr-set lines <folder of .po files> <learn.tsv> <measure.tsv> <measure packages>
//     picks the lines of each catalogue (one file per package, named <package>.po) and writes
//     them, split by package: lines of the packages named (comma-separated) measure the rules,
//     the others are what rules may learn from. Placeholders become numbers and words drawn
//     with a fixed seed, so the lists are the same on every run.
//   scanvo-make-ocr-set render <lines.tsv> <part> <pictures per kind> <output folder> <typefaces>
//     lays the lines out as pages and photographs (drawn by Qt) and as web pages for the
//     headless browser (written as .html for the script to capture), each with its true text,
//     and a manifest (set.tsv) of what every picture is.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kSeed = 20261225;

// ---- picking lines from the catalogues ----

struct Message {
    QString source; // the English msgid
    QString translation;
};

QString unescape(const QString& quoted) {
    QString out;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (c != u'\\' || i + 1 == quoted.size()) {
            out += c;
            continue;
        }
        const QChar next = quoted[++i];
        out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    return out;
}

// msgid and the first msgstr of every entry of a .po file as msgunfmt writes it.
QList<Message> readCatalogue(const QString& path) {
    QFile file(path);
    QList<Message> messages;
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QTextStream in(&file);
    Message current;
    QString* field = nullptr;
    QString ignored;
    auto finish = [&] {
        if (!current.translation.isEmpty() && !current.source.isEmpty())
            messages.append(current);
        current = Message{};
    };
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u"msgctxt"_s) || line.startsWith(u"msgid "_s)) {
            if (line.startsWith(u"msgctxt"_s) || !current.translation.isEmpty() || !current.source.isEmpty())
                finish();
        }
        const qsizetype quote = line.indexOf(u'"');
        if (quote < 0 || !line.endsWith(u'"'))
            continue;
        const QString value = unescape(line.mid(quote + 1, line.size() - quote - 2));
        if (line.startsWith(u"msgid "_s))
            field = &current.source;
        else if (line.startsWith(u"msgstr "_s) || line.startsWith(u"msgstr[0]"_s))
            field = &current.translation;
        else if (line.startsWith(u"msgid_plural"_s) || line.startsWith(u"msgstr["_s) ||
                 line.startsWith(u"msgctxt"_s))
            field = &ignored;
        else if (!line.startsWith(u'"'))
            continue;
        if (line.startsWith(u'"') && field)
            *field += value;
        else if (field)
            *field = value;
    }
    finish();
    return messages;
}

bool isArabicLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0621 && u <= 0x064A) || (u >= 0x0671 && u <= 0x06D3) || u == 0x06CC || u == 0x06A9 ||
           u == 0x06AF || u == 0x067E || u == 0x0686 || u == 0x0698;
}

bool isLatinLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Characters a Persian interface text is made of; anything else (markup, paths, symbols the
// typefaces lack) leaves the line out.
bool isAllowed(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x0621 && u <= 0x0655)
        return true;
    if (u == 0x060C || u == 0x061B || u == 0x061F || u == 0x066B || u == 0x066C || u == 0x0670)
        return true;
    if ((u >= 0x06F0 && u <= 0x06F9) || u == 0x067E || u == 0x0686 || u == 0x0698 || u == 0x06A9 ||
        u == 0x06AF || u == 0x06CC || u == 0x06C0 || u == 0x200C || u == 0x00AB || u == 0x00BB)
        return true;
    if (u >= 0x20 && u < 0x7F)
        return !QStringView(u"<>{}\\|`~^_=@#$*[]").contains(c);
    return false;
}

QString withoutControls(QString text) {
    static const QRegularExpression controls(u"[\u200E\u200F\u061C\u202A-\u202E\u2066-\u2069]"_s);
    text.remove(controls);
    text.replace(QChar(0x00A0), u' ');
    return text;
}

// Keyboard accelerators ("_Open", "&Save") are no part of what is shown.
QString withoutAccelerators(QString text) {
    static const QRegularExpression accelerator(u"[_&](?=\\w)"_s);
    return text.remove(accelerator);
}

const QRegularExpression& placeholder() {
    static const QRegularExpression pattern(
        u"%(\\d+\\$)?[-+ #0I']*\\d*(\\.\\d+)?(hh|h|ll|l|L|q|j|z|t)?([diouxXeEfFgGcsp])|%[A-Za-z_]+%"_s);
    return pattern;
}

QString persianDigits(const QString& ascii) {
    QString out = ascii;
    for (QChar& c : out) {
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
    }
    return out;
}

// What a running program puts where a message has a placeholder: a number in Persian digits (a
// decimal one with the Persian separator), a Latin name, or a Persian word.
QString fillPlaceholders(QString text, const QStringList& latinNames, const QStringList& persianWords,
                         QRandomGenerator& random) {
    QString out;
    qsizetype last = 0;
    auto it = placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString conversion = m.captured(4);
        if (QStringView(u"diouxX").contains(conversion)) {
            out += persianDigits(QString::number(random.bounded(1, 5000)));
        } else if (QStringView(u"eEfFgG").contains(conversion)) {
            out += persianDigits(QString::number(random.bounded(1, 100))) + QChar(0x066B) +
                   persianDigits(QString::number(random.bounded(1, 10)));
        } else if (random.bounded(2) == 0 && !latinNames.isEmpty()) {
            out += latinNames[random.bounded(int(latinNames.size()))];
        } else if (!persianWords.isEmpty()) {
            out += persianWords[random.bounded(int(persianWords.size()))];
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

QString simplified(const QString& text) {
    return text.simplified();
}

int count(const QString& text, bool (*is)(QChar)) {
    return int(std::count_if(text.begin(), text.end(), is));
}

// One line of a translation fit for the set: Persian words, of a length a line of an interface
// has, nothing the typefaces cannot draw.
bool isPersianLine(const QString& line) {
    if (line.size() < 12 || line.size() > 64)
        return false;
    if (!std::all_of(line.begin(), line.end(), isAllowed))
        return false;
    const int arabic = count(line, isArabicLetter);
    return arabic >= 8 && arabic >= 2 * count(line, isLatinLetter) && line.count(u' ') >= 1;
}

bool isEnglishLine(const QString& line) {
    if (line.size() < 16 || line.size() > 60 || line.count(u' ') < 2)
        return false;
    if (!std::all_of(line.begin(), line.end(),
                     [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return false;
    return count(line, isLatinLetter) * 10 >= line.size() * 8 && !line.contains(u'%') &&
           !line.contains(u'<') && !line.contains(u'_') && !line.contains(u'\\');
}

// A line with a Latin word or a number in it: where the readings of both scripts meet.
bool isMixed(const QString& line) {
    static const QRegularExpression latinWord(u"[A-Za-z]{2,}"_s);
    static const QRegularExpression number(u"[0-9\u06F0-\u06F9]"_s);
    return line.contains(latinWord) || line.contains(number);
}

QStringList latinNamesOf(const QList<Message>& messages) {
    static const QRegularExpression name(u"(?<![A-Za-z])[A-Z][A-Za-z0-9+]{1,9}(?![A-Za-z])"_s);
    QSet<QString> names;
    for (const Message& message : messages) {
        auto it = name.globalMatch(message.translation);
        while (it.hasNext())
            names.insert(it.next().captured(0));
    }
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

QStringList persianWordsOf(const QList<Message>& messages) {
    QSet<QString> words;
    for (const Message& message : messages) {
        for (const QString& word : message.translation.split(u' ', Qt::SkipEmptyParts)) {
            if (word.size() >= 3 && std::all_of(word.begin(), word.end(), isArabicLetter))
                words.insert(word);
        }
    }
    QStringList sorted(words.begin(), words.end());
    sorted.sort();
    return sorted;
}

int pickLines(const QStringList& args) {
    const QDir poDir(args.value(0));
    QFile learn(args.value(1));
    QFile measure(args.value(2));
    const QStringList measurePackages = args.value(3).split(u',', Qt::SkipEmptyParts);
    if (!learn.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !measure.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write the line lists\n");
        return 1;
    }
    QTextStream learnOut(&learn);
    QTextStream measureOut(&measure);
    QSet<QString> seen;
    QRandomGenerator random(kSeed);
    const QStringList files = poDir.entryList({u"*.po"_s}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString package = QFileInfo(file).completeBaseName();
        const QList<Message> messages = readCatalogue(poDir.filePath(file));
        const QStringList latinNames = latinNamesOf(messages);
        const QStringList persianWords = persianWordsOf(messages);
        QTextStream& out = measurePackages.contains(package) ? measureOut : learnOut;
        for (const Message& message : messages) {
            const QString translation = fillPlaceholders(
                withoutAccelerators(withoutControls(message.translation)), latinNames, persianWords, random);
            for (const QString& part : translation.split(u'\n')) {
                const QString line = simplified(part);
                if (!isPersianLine(line) || seen.contains(line))
                    continue;
                seen.insert(line);
                out << package << '\t' << (isMixed(line) ? "mixed" : "fa") << '\t' << line << '\n';
            }
            const QString english = simplified(withoutAccelerators(message.source));
            if (!english.contains(u'\n') && isEnglishLine(english) && !seen.contains(english)) {
                seen.insert(english);
                out << package << '\t' << "en" << '\t' << english << '\n';
            }
        }
    }
    return 0;
}

// ---- rendering ----

struct Line {
    QString package;
    QString kind; // fa, mixed, en
    QString text;
};

QList<Line> readLines(const QString& path) {
    QList<Line> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u'\t');
        if (fields.size() == 3)
            lines.append({fields[0], fields[1], fields[2]});
    }
    return lines;
}

struct Typeface {
    QString file;
    QString family; // as Qt and the browser know it
};

// A picture of the set: which lines, drawn how.
struct Picture {
    QString name;
    QString kind;     // page, photograph, screen, mixed
    QString renderer; // qt or browser
    bool photographed = false;
    Typeface typeface;
    int pixelSize = 14;
    QStringList lines;
};

QImage renderPage(const Picture& picture) {
    QFont font(picture.typeface.family);
    font.setPixelSize(picture.pixelSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    const int margin = picture.pixelSize * 2;
    const int lineHeight = int(std::lround(picture.pixelSize * 1.9));
    const QFontMetrics metrics(font);
    int textWidth = picture.pixelSize * 20;
    for (const QString& line : picture.lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int width = textWidth + 2 * margin;
    const int height = lineHeight * int(picture.lines.size()) + 2 * margin;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(25, 25, 25));
    int y = margin;
    for (const QString& line : picture.lines) {
        const QRect box(margin, y, width - 2 * margin, lineHeight);
        const bool rtl = line.isRightToLeft();
        painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(
            box, int(Qt::AlignVCenter) | int(Qt::AlignAbsolute) | int(rtl ? Qt::AlignRight : Qt::AlignLeft),
            line);
        y += lineHeight;
    }
    return image;
}

// A separable Gaussian blur of a grey picture (values 0-1), like a lens slightly out of focus or
// a shaking hand.
void blur(std::vector<double>& grey, int width, int height, double sigma) {
    const int radius = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    std::vector<double> pass(grey.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[i + radius] * grey[y * width + std::clamp(x + i, 0, width - 1)];
            pass[y * width + x] = v;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i)
                v += kernel[i + radius] * pass[std::clamp(y + i, 0, height - 1) * width + x];
            grey[y * width + x] = v;
        }
    }
}

// What a phone does to a page or a screen: seen at a slant (perspective), turned, a little out
// of focus, lit unevenly, with sensor noise; saved as a JPEG of low quality.
QImage photograph(const QImage& page, QRandomGenerator& random, QString& description) {
    const double w = page.width();
    const double h = page.height();
    const double slant = 0.015 + random.generateDouble() * 0.03;
    const double tilt = (random.generateDouble() * 2 - 1) * 3.0;
    // A phone has more pixels than the screen or the print it is pointed at.
    const double scale = 1.2 + random.generateDouble() * 0.8;
    QPolygonF from({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
    // One side seen nearer than the other: that side longer.
    const bool nearLeft = random.bounded(2) == 0;
    const double d = slant * h;
    QPolygonF to({QPointF(0, nearLeft ? 0 : d), QPointF(w, nearLeft ? d : 0),
                  QPointF(w, nearLeft ? h - d : h), QPointF(0, nearLeft ? h : h - d)});
    QTransform perspective;
    QTransform::quadToQuad(from, to, perspective);
    QTransform turn;
    turn.translate(w / 2, h / 2);
    turn.rotate(tilt);
    turn.scale(scale, scale);
    turn.translate(-w / 2, -h / 2);
    const QTransform whole = perspective * turn;
    const QRectF bounds = whole.mapRect(QRectF(0, 0, w, h)).adjusted(-20, -20, 20, 20);
    QImage shot(bounds.size().toSize(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(-bounds.topLeft());
        painter.setTransform(whole, true);
        painter.drawImage(QPointF(0, 0), page);
    }
    const int width = shot.width();
    const int height = shot.height();
    std::vector<double> grey(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            grey[std::size_t(y) * width + x] = qGray(shot.pixel(x, y)) / 255.0;
    }
    const double sigma = 0.4 + random.generateDouble() * 0.6;
    blur(grey, width, height, sigma);

    // A lamp off to one side: the light falls off across the page and towards the far corner.
    const double lampX = random.generateDouble() * width;
    const double lampY = random.bounded(2) == 0 ? -0.3 * height : 1.3 * height;
    const double falloff = 0.15 + random.generateDouble() * 0.25;
    const double noise = 0.015 + random.generateDouble() * 0.025;
    const double diagonal = std::hypot(width, height);
    QImage out(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double light = 0.97 - falloff * std::hypot(x - lampX, y - lampY) / diagonal;
            // Box-Muller: Gaussian sensor noise.
            const double u1 = std::max(1e-12, random.generateDouble());
            const double u2 = random.generateDouble();
            const double n = std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2) * noise;
            const double v = std::clamp(grey[std::size_t(y) * width + x] * light + n, 0.0, 1.0);
            const int g = int(std::lround(v * 255));
            row[x] = qRgb(std::min(255, g + 8), g, std::max(0, g - 12)); // warm indoor light
        }
    }
    const int quality = 30 + random.bounded(31);
    description =
        u"slant %1, tilt %2°, scale %3, blur %4, light falling %5, noise %6, JPEG %7"_s.arg(slant, 0, 'f', 3)
            .arg(tilt, 0, 'f', 2)
            .arg(scale, 0, 'f', 2)
            .arg(sigma, 0, 'f', 2)
            .arg(falloff, 0, 'f', 2)
            .arg(noise, 0, 'f', 3)
            .arg(quality);
    out.setText(u"quality"_s, QString::number(quality));
    return out;
}

QString htmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A web page of the lines as an interface shows them: right to left, in a list, the browser's own
// shaping and anti-aliasing. The script captures it at the size given in the manifest.
QString webPage(const Picture& picture, const QSize& viewport) {
    QString html = u"<!DOCTYPE html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\"><style>"_s;
    html += u"@font-face{font-family:\"SetFace\";src:url(\"file://%1\");}"_s.arg(picture.typeface.file);
    html +=
        u"html,body{margin:0;background:#fff;width:%1px;height:%2px;overflow:hidden;}"_s.arg(viewport.width())
            .arg(viewport.height());
    html += u"body{font-family:\"SetFace\";font-size:%1px;line-height:%2px;color:#202124;"_s
                .arg(picture.pixelSize)
                .arg(int(std::lround(picture.pixelSize * 1.9)));
    html += u"padding:%1px;box-sizing:border-box;}"_s.arg(picture.pixelSize * 2);
    html += u"div{white-space:nowrap;unicode-bidi:plaintext;text-align:start;}"_s;
    html += u"</style></head><body>"_s;
    for (const QString& line : picture.lines)
        html += u"<div>"_s + htmlEscaped(line) + u"</div>"_s;
    html += u"</body></html>\n"_s;
    return html;
}

QSize viewportFor(const Picture& picture) {
    QFont font(picture.typeface.family);
    font.setPixelSize(picture.pixelSize);
    const QFontMetrics metrics(font);
    int textWidth = picture.pixelSize * 20;
    for (const QString& line : picture.lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Room for the browser's shaping being a little wider than Qt's.
    const int width = int(textWidth * 1.1) + 4 * picture.pixelSize;
    const int height =
        int(std::lround(picture.pixelSize * 1.9)) * int(picture.lines.size()) + 4 * picture.pixelSize;
    return {width, height};
}

bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return true;
}

// The lines of one kind, in a seeded order.
QList<Line> shuffled(QList<Line> lines, QRandomGenerator& random) {
    for (qsizetype i = lines.size() - 1; i > 0; --i)
        std::swap(lines[i], lines[random.bounded(int(i + 1))]);
    return lines;
}

int render(const QStringList& args) {
    const QList<Line> all = readLines(args.value(0));
    const QString part = args.value(1);
    const int perKind = args.value(2).toInt();
    const QDir out(args.value(3));
    if (all.isEmpty() || !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "no lines in %s, or no output folder\n", qPrintable(args.value(0)));
        return 1;
    }
    QList<Typeface> typefaces;
    for (const QString& file : args.mid(4)) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            std::fprintf(stderr, "cannot load the typeface %s\n", qPrintable(file));
            return 1;
        }
        typefaces.append(
            {QFileInfo(file).absoluteFilePath(), QFontDatabase::applicationFontFamilies(id).value(0)});
    }
    if (typefaces.size() < 5) {
        std::fprintf(stderr, "five typefaces at least\n");
        return 1;
    }

    QRandomGenerator random(kSeed ^ qHash(part));
    QList<Line> persian;
    QList<Line> mixed;
    QList<Line> english;
    for (const Line& line : shuffled(all, random)) {
        (line.kind == u"mixed" ? mixed : line.kind == u"en" ? english : persian).append(line);
    }

    const int linesPerPicture = 8;
    const QStringList kinds = {u"page"_s, u"photograph"_s, u"screen"_s, u"mixed"_s};
    QList<Picture> pictures;
    int index = 0;
    auto take = [](QList<Line>& from, int n) {
        QStringList lines;
        while (n-- > 0 && !from.isEmpty())
            lines.append(from.takeFirst().text);
        return lines;
    };
    // Kinds in turn until the lines run out; every typeface meets every size of 11-16 px.
    for (int round = 0; round < perKind; ++round) {
        bool made = false;
        for (const QString& kind : kinds) {
            Picture picture;
            picture.kind = kind;
            const int faces = int(typefaces.size());
            picture.typeface = typefaces[round % faces];
            picture.pixelSize = 11 + (round + round / faces) % 6;
            if (kind == u"mixed") {
                picture.lines = take(mixed, linesPerPicture);
                picture.renderer = (round + round / faces) % 2 == 0 ? u"qt"_s : u"browser"_s;
                picture.photographed = round % 3 == 2;
            } else {
                if (persian.size() < linesPerPicture)
                    continue;
                picture.lines = take(persian, linesPerPicture - (kind == u"page" ? 1 : 0));
                if (kind == u"page" && !english.isEmpty())
                    picture.lines.insert(1 + random.bounded(int(picture.lines.size())),
                                         english.takeFirst().text);
                picture.renderer = kind == u"screen" ? u"browser"_s : u"qt"_s;
                picture.photographed = kind == u"photograph";
            }
            if (picture.lines.size() < linesPerPicture / 2)
                continue;
            picture.name = u"%1-%2-%3"_s.arg(part, kind).arg(index, 3, 10, QChar(u'0'));
            pictures.append(picture);
            ++index;
            made = true;
        }
        if (!made)
            break;
    }

    QFile manifest(out.filePath(u"set.tsv"_s));
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream list(&manifest);
    for (const Picture& picture : pictures) {
        QString file;
        QString how = u"clean"_s;
        if (picture.renderer == u"qt") {
            QImage image = renderPage(picture);
            if (picture.photographed) {
                image = photograph(image, random, how);
                file = picture.name + u".jpg"_s;
                QImageWriter writer(out.filePath(file), "jpeg");
                writer.setQuality(image.text(u"quality"_s).toInt());
                if (!writer.write(image))
                    return 1;
            } else {
                file = picture.name + u".png"_s;
                if (!image.save(out.filePath(file)))
                    return 1;
            }
        } else {
            // The browser's capture; the script photographs it afterwards where asked.
            const QSize viewport = viewportFor(picture);
            if (!writeText(out.filePath(picture.name + u".html"_s), webPage(picture, viewport)))
                return 1;
            file = picture.name + (picture.photographed ? u".jpg"_s : u".png"_s);
            how = u"browser %1x%2"_s.arg(viewport.width()).arg(viewport.height());
        }
        if (!writeText(out.filePath(picture.name + u".txt"_s), picture.lines.join(u'\n') + u'\n'))
            return 1;
        list << picture.name << '\t' << picture.kind << '\t' << file << '\t' << picture.renderer << '\t'
             << picture.typeface.family << '\t' << picture.pixelSize << '\t' << picture.lines.size() << '\t'
             << how << '\n';
    }
    std::printf("%lld pictures\n", static_cast<long long>(pictures.size()));
    return 0;
}

// Photographs a browser capture after the fact, with the seed of its name.
int photographFile(const QStringList& args) {
    QImage image(args.value(0));
    if (image.isNull())
        return 1;
    QRandomGenerator random(kSeed ^ qHash(QFileInfo(args.value(0)).completeBaseName()));
    QString how;
    image = photograph(image.convertToFormat(QImage::Format_RGB32), random, how);
    QImageWriter writer(args.value(1), "jpeg");
    writer.setQuality(image.text(u"quality"_s).toInt());
    std::printf("%s\n", qPrintable(how));
    return writer.write(image) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == u"lines" && args.size() == 5)
        return pickLines(args.mid(1));
    if (command == u"render" && args.size() >= 5)
        return render(args.mid(1));
    if (command == u"photograph" && args.size() == 3)
        return photographFile(args.mid(1));
    std::fprintf(
        stderr,
        "usage: %s lines <po folder> <learn.tsv> <measure.tsv> <measure packages>\n"
        "       %s render <lines.tsv> <part> <pictures per kind> <output folder> <typeface files...>\n"
        "       %s photograph <picture> <jpeg out>\n",
        argv[0], argv[0], argv[0]);
    return 2;
}
