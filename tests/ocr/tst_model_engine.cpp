// The engine's other readings of each letter, kept with the words it reads.
#include "ocr/model_engine.h"
#include "ocr/pix_ptr.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using scanvo::ocr::ModelEngine;
using scanvo::ocr::PixPtr;
using scanvo::ocr::RecognisedLine;
using scanvo::ocr::RecognisedWord;

class TestModelEngine : public QObject {
    Q_OBJECT

private:
    static std::vector<RecognisedWord> wordsOf(const char* model, bool keepChoices) {
        ModelEngine engine(model, "");
        if (!engine.ready())
            qFatal("missing model %s", model);
        if (keepChoices)
            engine.keepChoices(2);
        const QByteArray path = scanvo::test::fixture(QStringLiteral("ocr/clean-naskh.png")).toLocal8Bit();
        PixPtr page(pixRead(path.constData()));
        if (!page)
            qFatal("missing fixture %s", path.constData());
        engine.setPage(page.get());
        std::vector<RecognisedWord> words;
        for (RecognisedLine& line : engine.readLines()) {
            for (RecognisedWord& word : line.words)
                words.push_back(std::move(word));
        }
        engine.clear();
        return words;
    }

private slots:
    // The engine gives a right-to-left word's letters right to left, after a space: each word
    // it read right must come out with one list of readings per letter of its text. (Where it
    // read a word wrong it may give its readings in other pieces; such a word gets none.)
    void linesUpChoicesWithTheText() {
        QFile truth(scanvo::test::fixture(QStringLiteral("ocr/clean-naskh.txt")));
        QVERIFY(truth.open(QIODevice::ReadOnly));
        const QStringList trueWords =
            QString::fromUtf8(truth.readAll()).split(QRegularExpression(QStringLiteral("\\s+")));
        std::size_t right = 0;
        for (const RecognisedWord& word : wordsOf("fas", true)) {
            if (!trueWords.contains(QString::fromStdString(word.text)))
                continue;
            ++right;
            QCOMPARE(word.choices.size(), scanvo::ocr::decodeUtf8(word.text).size());
        }
        QVERIFY2(right >= 20, "the engine read the clean page's words wrong");
    }

    void keepsNoChoicesUnlessAsked() {
        for (const RecognisedWord& word : wordsOf("fas", false))
            QVERIFY(word.choices.empty());
    }
};

SCANVO_TEST_MAIN(TestModelEngine)
#include "tst_model_engine.moc"
