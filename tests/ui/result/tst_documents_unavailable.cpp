// The documents features when the documents module (PDF reading, Word and ODF writing) cannot
// be loaded from the data folder: missing or damaged, each feature says what it says for a
// document it cannot read or write, and nothing breaks; once the module is there, it is used.
#include "result_screen_fixture.h"

#include "core/result/saved_document_format.h"
#include "platform/diagnostics.h"
#include "platform/loadable_module.h"
#include "ui/capture/pdf_page_chooser.h"
#include "ui/capture/pdf_page_pick.h"
#include "ui/result/result_editor.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/theme.h"

#include "support/folder_documents.h"
#include "support/given_file_picker.h"
#include "support/test_context.h"
#include "support/test_main.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace scanvo;
using namespace scanvo::test;

namespace {

const QString kNotSaved = u"فایل ذخیره نشد؛ جای دیگری را برای ذخیره انتخاب کنید"_s;
const QString kPdfUnopenable =
    u"این فایل PDF باز نمی‌شود؛ شاید آسیب دیده باشد"_s;

QString currentNoticeText() {
    const Notice* notice = Notices::instance().currentNotice();
    return notice ? notice->message : QString();
}

} // namespace

class TestDocumentsUnavailable : public QObject {
    Q_OBJECT

private:
    // A data folder with the build's assets and, for "damaged", a file of words where the
    // module should be; the module itself is never there.
    void useDataFolderWithout(const QString& module) {
        m_data = std::make_unique<QTemporaryDir>();
        QVERIFY(m_data->isValid());
        QVERIFY(QFile::link(m_realData + u"/assets"_s, m_data->filePath(u"assets"_s)));
        if (module == u"damaged"_s) {
            QFile file(m_data->filePath(loadableModuleFileName(u"documents"_s)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("not a library") > 0);
        }
        qputenv("SCANVO_DATA_DIR", QFile::encodeName(m_data->path()));
    }
    void moduleStates() {
        QTest::addColumn<QString>("module");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("damaged") << u"damaged"_s;
    }

private slots:
    void initTestCase() {
        m_realData = qEnvironmentVariable("SCANVO_DATA_DIR");
        QVERIFY(QFile::exists(m_realData + u"/"_s + loadableModuleFileName(u"documents"_s)));
        m_context.platform.setFilePicker(m_picker);
        m_context.platform.setDocumentsFolder(m_documents);
        Theme::apply(*qApp, ThemeData{});
        Fonts::registerApplicationFonts();
        setDiagnosticSink([this](const QString& line) { m_diagnostics.append(line); });
    }
    void init() {
        Notices::instance().clear();
        m_diagnostics.clear();
    }
    void cleanup() {
        Notices::instance().clear();
        qputenv("SCANVO_DATA_DIR", QFile::encodeName(m_realData));
    }
    void cleanupTestCase() { setDiagnosticSink({}); }

    // Word and ODF cannot be made: the notice of a file not saved, no file, the text kept. A
    // text file needs no module and is saved all the same.
    void savingSaysTheFileWasNotSaved_data() { moduleStates(); }
    void savingSaysTheFileWasNotSaved() {
        QFETCH(QString, module);
        useDataFolderWithout(module);
        QDir folder(QDir::current().absoluteFilePath(u"saved-"_s + module));
        QVERIFY(folder.removeRecursively());
        QVERIFY(QDir().mkpath(folder.path()));
        ResultWindow w(m_context.app, u"متن اول"_s);
        for (const QString& name : {u"متن.docx"_s, u"متن.odt"_s}) {
            Notices::instance().clear();
            m_picker->saveTarget = SaveTarget{folder.filePath(name), savedDocumentFilters().first()};
            w.find<QToolButton>(u"saveButton"_s)->click();
            QTRY_COMPARE(currentNoticeText(), kNotSaved);
        }
        QCOMPARE(folder.entryList(QDir::Files), QStringList());
        QCOMPARE(w.screen->currentText(), u"متن اول"_s);
        QVERIFY(m_diagnostics.filter(u"documents: the module cannot be loaded"_s).size() >= 2);

        Notices::instance().clear();
        m_picker->saveTarget = SaveTarget{folder.filePath(u"متن.txt"_s), savedDocumentFilters().at(2)};
        w.find<QToolButton>(u"saveButton"_s)->click();
        QTRY_COMPARE(currentNoticeText(), u"فایل ذخیره شد"_s);
        QCOMPARE(folder.entryList(QDir::Files), QStringList{u"متن.txt"_s});
    }

    // A picked PDF cannot be opened: said so, and the pick ends with nothing over the page.
    void aPickedPdfCannotBeOpened_data() { moduleStates(); }
    void aPickedPdfCannotBeOpened() {
        QFETCH(QString, module);
        useDataFolderWithout(module);
        std::optional<std::optional<PdfPagePicture>> picked;
        PageHost host;
        pickPdfPage(host.navigator, fixture(u"pdf/two-pages.pdf"_s), &host.window,
                    [&](std::optional<PdfPagePicture> page) { picked = std::move(page); });
        QTRY_VERIFY(picked);
        QVERIFY(!*picked);
        QCOMPARE(currentNoticeText(), kPdfUnopenable);
        QCOMPARE(host.navigator->depth(), 1);
        QVERIFY(m_diagnostics.filter(u"documents: the module cannot be loaded"_s).size() == 1);
    }

    // Once the module is where it belongs, the next use loads it: the document's pages are
    // offered and a Word file is saved.
    void theModuleIsLoadedOnceItIsThere() {
        bool finished = false;
        PageHost host;
        pickPdfPage(host.navigator, fixture(u"pdf/two-pages.pdf"_s), &host.window,
                    [&](std::optional<PdfPagePicture>) { finished = true; });
        QTRY_VERIFY(host.navigator->top()->findChild<PdfPageChooser*>() ||
                    qobject_cast<PdfPageChooser*>(host.navigator->top()));
        QVERIFY(!finished);

        QDir folder(QDir::current().absoluteFilePath(u"saved-loaded"_s));
        QVERIFY(folder.removeRecursively());
        QVERIFY(QDir().mkpath(folder.path()));
        ResultWindow w(m_context.app, u"متن اول"_s);
        m_picker->saveTarget = SaveTarget{folder.filePath(u"متن.docx"_s), savedDocumentFilters().first()};
        w.find<QToolButton>(u"saveButton"_s)->click();
        QTRY_COMPARE(currentNoticeText(), u"فایل ذخیره شد"_s);
        QCOMPARE(folder.entryList(QDir::Files), QStringList{u"متن.docx"_s});
        QVERIFY(m_diagnostics.filter(u"documents:"_s).isEmpty());
    }

private:
    // A window with a navigator and one page, for the pick to push over.
    struct PageHost {
        PageHost() {
            window.resize(480, 800);
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            navigator = new Navigator(&window);
            layout->addWidget(navigator);
            Notices::instance().setHost(&window);
            navigator->push(new QWidget);
            window.show();
        }
        QWidget window;
        Navigator* navigator = nullptr;
    };

    QString m_realData;
    std::unique_ptr<QTemporaryDir> m_data;
    QStringList m_diagnostics;
    TestContext m_context;
    std::shared_ptr<GivenFilePicker> m_picker = std::make_shared<GivenFilePicker>();
    std::shared_ptr<FolderDocuments> m_documents =
        std::make_shared<FolderDocuments>(QDir::current().absoluteFilePath(u"documents"_s));
};

SCANVO_TEST_MAIN(TestDocumentsUnavailable)
#include "tst_documents_unavailable.moc"
