#include "ui/result/ocr_result_screen.h"

#include "core/context/app_context.h"
#include "core/result/line_endings.h"
#include "core/result/result_document_saver.h"
#include "core/result/saved_document_format.h"
#include "core/result/text_statistics.h"
#include "core/result/translation_failure.h"
#include "core/result/translation_request.h"
#include "core/session/session_keys.h"
#include "platform/clipboard_service.h"
#include "platform/diagnostics.h"
#include "platform/documents_folder.h"
#include "platform/file_picker.h"
#include "platform/haptics.h"
#include "platform/platform_services.h"
#include "platform/preferences.h"
#include "platform/share_sheet.h"
#include "platform/url_launcher.h"
#include "ui/result/action_button.h"
#include "ui/result/highlighted_text_view.h"
#include "ui/result/result_editor.h"
#include "ui/result/result_text_style.h"
#include "ui/result/translation_dialog.h"
#include "ui/result/translation_result_dialog.h"
#include "ui/toolkit/app_button.h"
#include "ui/toolkit/builders.h"
#include "ui/toolkit/clamped_text_label.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/navigator.h"
#include "ui/toolkit/notices.h"
#include "ui/toolkit/scroll_controller.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/theme_colours.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace scanvo {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int actionGap = 12;

// The curves the screen's motion follows: cubic Béziers as the usual ease-out and
// ease-in-out.
QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}
QEasingCurve easeOut() {
    return cubic(0.0, 0.0, 0.58, 1.0);
}
QEasingCurve easeInOut() {
    return cubic(0.42, 0.0, 0.58, 1.0);
}

using build::card;
using build::iconButton;
using build::label;

// The actions row: three buttons of (W - 24) / 3 each, where W is the row's width, with gaps
// of 12 between them.
class ActionsRow : public QWidget {
public:
    explicit ActionsRow(QWidget* parent)
        : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(actionGap);
    }
    void add(ActionButton* button) {
        m_buttons.append(button);
        static_cast<QHBoxLayout*>(layout())->addWidget(button);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const int each = std::max(0, (event->size().width() - 2 * actionGap) / 3);
        for (ActionButton* button : std::as_const(m_buttons))
            button->setFixedWidth(each);
        QWidget::resizeEvent(event);
    }
    QSize minimumSizeHint() const override { return QSize(0, 48); }

private:
    QList<ActionButton*> m_buttons;
};

} // namespace

OCRResultScreen::OCRResultScreen(AppContext& context, const QString& resultText, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_resultText(resultText) {
    setObjectName(u"ocrResultScreen"_s);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Theme::current().background);
    setPalette(background);

    // Positions, view and editor share one line-ending form; copying restores the text's own.
    m_currentText = line_endings::toLineFeeds(m_resultText);
    if (Preferences* preferences = m_context.platform().findPreferences();
        preferences && preferences->readBool(keys::prefs::ResultAsParagraphs).value_or(false))
        m_lineBreaks = LineBreaks::AsParagraphs;
    updateShownText();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildSearchBar());
    column->addWidget(buildStatistics());
    column->addWidget(buildTextCard(), 1);
    column->addWidget(buildActions());
    column->addWidget(buildBanner());

    m_scrollController = new ScrollController(this);
    m_scrollController->attach(m_view);

    startFade();
    _initializeText();
    updateView();
}

OCRResultScreen::~OCRResultScreen() {
    // A translation still running must not leave its notice behind: it would stay in the
    // application-wide queue for a year and hold every later notice back.
    for (NoticeHandle handle : std::as_const(m_progressNotices))
        Notices::instance().hide(handle);
}

qreal OCRResultScreen::contentOpacity() const {
    return m_fade ? m_fade->opacity() : 1.0;
}

void OCRResultScreen::startFade() {
    m_fade = new QGraphicsOpacityEffect(m_content);
    m_fade->setOpacity(0.0);
    m_content->setGraphicsEffect(m_fade);
    m_fadeController = new QPropertyAnimation(m_fade, "opacity", this);
    m_fadeController->setDuration(600);
    m_fadeController->setStartValue(0.0);
    m_fadeController->setEndValue(1.0);
    m_fadeController->setEasingCurve(easeOut());
    connect(m_fadeController, &QPropertyAnimation::finished, this, [this] {
        // Drawing through the effect costs on every paint: drop it once fully visible.
        m_content->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    });
    m_fadeController->start();
}

// ---- building ----------------------------------------------------------------------------

QWidget* OCRResultScreen::buildHeader() {
    auto* header = new QWidget(m_content);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // In a right-to-left layout the back arrow points right, at the leading edge.
    QToolButton* back = iconButton(u"arrow_forward"_s, ResultTextStyle::textColour(), 24, header);
    back->setObjectName(u"backButton"_s);
    back->setToolTip(u"بازگشت"_s);
    QLabel* title = label(u"نتیجه تشخیص متن"_s, 18, QFont::Bold, ResultTextStyle::textColour(), header);
    title->setObjectName(u"screenTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    // Opposite the arrow, of its size, so the title stays centred.
    QToolButton* save = iconButton(u"save"_s, ResultTextStyle::textColour(), 24, header);
    save->setObjectName(u"saveButton"_s);
    save->setToolTip(u"ذخیره در فایل (Word، OpenDocument یا متن)"_s);
    save->setAccessibleName(u"ذخیره در فایل"_s);
    row->addWidget(back);
    row->addWidget(title, 1);
    row->addWidget(save);
    connect(back, &QToolButton::clicked, this, [this] {
        m_context.platform().haptics().lightImpact();
        closeScreen();
    });
    connect(save, &QToolButton::clicked, this, &OCRResultScreen::_saveToFile);
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &OCRResultScreen::_saveToFile);
    return header;
}

QWidget* OCRResultScreen::buildSearchBar() {
    QFrame* bar = card(m_content);
    bar->setObjectName(u"searchBar"_s);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);

    m_searchController = new QLineEdit(bar);
    m_searchController->setObjectName(u"searchField"_s);
    m_searchController->setPlaceholderText(u"جستجو"_s);
    m_searchController->setFrame(false);
    m_searchController->setClearButtonEnabled(false);
    m_searchController->addAction(Icons::materialIcon(u"search"_s, Theme::muted(), 20),
                                  QLineEdit::LeadingPosition);
    QFont searchFont = m_searchController->font();
    searchFont.setPixelSize(15);
    m_searchController->setFont(searchFont);
    m_searchController->setMinimumHeight(40);
    row->addWidget(m_searchController, 1);

    m_counter = label(QString(), 13, QFont::DemiBold, ResultTextStyle::accentBlue(), bar);
    m_counter->setObjectName(u"matchCounter"_s);
    m_counter->setAlignment(Qt::AlignCenter);
    Theme::setPiece(m_counter, Theme::Piece::Counter);
    row->addWidget(m_counter);
    m_previous = iconButton(u"keyboard_arrow_up"_s, ResultTextStyle::accentBlue(), 24, bar);
    m_previous->setObjectName(u"previousMatchButton"_s);
    m_next = iconButton(u"keyboard_arrow_down"_s, ResultTextStyle::accentBlue(), 24, bar);
    m_next->setObjectName(u"nextMatchButton"_s);
    row->addWidget(m_previous);
    row->addWidget(m_next);

    connect(m_searchController, &QLineEdit::textChanged, this, &OCRResultScreen::_performSearch);
    connect(m_searchController, &QLineEdit::returnPressed, this, [this] { _navigateToMatch(true); });
    for (auto [button, forward] : {std::pair{m_previous, false}, std::pair{m_next, true}}) {
        connect(button, &QToolButton::clicked, this, [this, forward = forward] {
            m_context.platform().haptics().lightImpact();
            _navigateToMatch(forward);
        });
    }
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_searchController->setFocus(Qt::ShortcutFocusReason);
        m_searchController->selectAll();
    });
    return bar;
}

QWidget* OCRResultScreen::buildStatistics() {
    QFrame* stats = card(m_content);
    stats->setObjectName(u"statisticsCard"_s);
    auto* row = new QHBoxLayout(stats);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(0);
    const auto addCell = [&](const QString& caption, const QString& objectName) {
        auto* cell = new QWidget(stats);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        QLabel* value = label(u"0"_s, 18, QFont::Bold, ResultTextStyle::accentBlue(), cell);
        value->setObjectName(objectName);
        value->setAlignment(Qt::AlignCenter);
        QLabel* name = label(caption, 13, QFont::Normal, Theme::muted(), cell);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(value);
        column->addWidget(name);
        row->addWidget(cell, 1);
        return value;
    };
    const auto addDivider = [&] { row->addWidget(build::separator(Qt::Vertical, colours::divider, stats)); };
    m_characters = addCell(u"کاراکتر"_s, u"characterCount"_s);
    addDivider();
    m_words = addCell(u"کلمه"_s, u"wordCount"_s);
    addDivider();
    m_paragraphs = addCell(u"پاراگراف"_s, u"paragraphCount"_s);
    return stats;
}

QWidget* OCRResultScreen::buildTextCard() {
    QFrame* textCard = card(m_content);
    textCard->setObjectName(u"textCard"_s);
    auto* column = new QVBoxLayout(textCard);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(8);

    auto* bar = new QHBoxLayout;
    m_modeLabel = label(QString(), 14, QFont::DemiBold, ResultTextStyle::textColour(), textCard);
    m_modeLabel->setObjectName(u"modeLabel"_s);
    m_modeChip = new QPushButton(textCard);
    m_editIcon = Icons::materialIcon(u"edit"_s, ResultTextStyle::accentBlue(), 16);
    m_viewIcon = Icons::materialIcon(u"visibility"_s, colours::white, 16);
    m_modeChip->setObjectName(u"modeChip"_s);
    m_modeChip->setCursor(Qt::PointingHandCursor);
    m_lineBreakChip = new QPushButton(textCard);
    m_lineBreakChip->setObjectName(u"lineBreakChip"_s);
    m_lineBreakChip->setCursor(Qt::PointingHandCursor);
    m_lineBreakChip->setIcon(Icons::materialIcon(u"wrap_text"_s, ResultTextStyle::accentBlue(), 16));
    Theme::setPiece(m_lineBreakChip, Theme::Piece::Chip);
    bar->addWidget(m_modeLabel);
    bar->addStretch(1);
    bar->addWidget(m_lineBreakChip);
    bar->addWidget(m_modeChip);
    column->addLayout(bar);

    m_pages = new QStackedWidget(textCard);
    m_view = new HighlightedTextView(m_pages);
    m_view->setObjectName(u"resultTextView"_s);
    m_textController = new ResultEditor(m_currentText, m_pages);
    m_textController->setObjectName(u"resultEditor"_s);
    m_pages->addWidget(m_view);
    m_pages->addWidget(m_textController);
    column->addWidget(m_pages, 1);

    connect(m_modeChip, &QPushButton::clicked, this, &OCRResultScreen::_toggleMode);
    connect(m_lineBreakChip, &QPushButton::clicked, this, &OCRResultScreen::toggleLineBreaks);
    connect(m_textController, &ResultEditor::edited, this, &OCRResultScreen::_onTextChanged);
    return textCard;
}

QWidget* OCRResultScreen::buildActions() {
    auto* row = new ActionsRow(m_content);
    row->setObjectName(u"actionsRow"_s);
    const auto add = [&](const QString& text, const QString& icon, const QString& objectName,
                         void (OCRResultScreen::*action)()) {
        auto* button = new ActionButton(text, icon, row);
        button->setObjectName(objectName);
        connect(button, &ActionButton::clicked, this, action);
        row->add(button);
    };
    add(u"کپی متن"_s, u"content_copy"_s, u"copyButton"_s, &OCRResultScreen::_copyToClipboard);
    add(u"ترجمه متن"_s, u"translate"_s, u"translateButton"_s, &OCRResultScreen::_translateText);
    add(u"اشتراک گذاری"_s, u"share"_s, u"shareButton"_s, &OCRResultScreen::_shareText);
    return row;
}

QWidget* OCRResultScreen::buildBanner() {
    QFrame* banner = card(m_content);
    banner->setObjectName(u"promotionBanner"_s);
    banner->setMinimumHeight(100);
    Theme::setPiece(banner, Theme::Piece::Banner);
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_bannerTitle = new ClampedTextLabel(3, banner);
    m_bannerTitle->setObjectName(u"promotionTitle"_s);
    QFont titleFont = m_bannerTitle->font();
    titleFont.setPixelSize(15);
    titleFont.setBold(true);
    m_bannerTitle->setFont(titleFont);
    m_bannerTitle->setColour(ResultTextStyle::textColour());
    m_bannerSubtitle = new ClampedTextLabel(2, banner);
    m_bannerSubtitle->setObjectName(u"promotionSubtitle"_s);
    QFont subtitleFont = m_bannerSubtitle->font();
    subtitleFont.setPixelSize(13);
    m_bannerSubtitle->setFont(subtitleFont);
    m_bannerSubtitle->setColour(Theme::muted());
    texts->addStretch(1);
    texts->addWidget(m_bannerTitle);
    texts->addWidget(m_bannerSubtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* open = new AppButton(u"مشاهده"_s, AppButton::Variant::Filled, AppButton::Tone::Primary, banner);
    open->setObjectName(u"promotionButton"_s);
    open->setCursor(Qt::PointingHandCursor);
    row->addWidget(open, 0, Qt::AlignVCenter);
    connect(open, &QPushButton::clicked, this, &OCRResultScreen::openPromotion);
    m_banner = banner;
    return banner;
}

// ---- state and redraw --------------------------------------------------------------------

void OCRResultScreen::setState(const std::function<void()>& update) {
    update();
    updateView();
}

void OCRResultScreen::updateView() {
    const TextStatistics stats = TextStatistics::of(textInItsOwnForm());
    m_characters->setText(QString::number(stats.characters));
    m_words->setText(QString::number(stats.words));
    m_paragraphs->setText(QString::number(stats.paragraphs));

    const bool showNavigation = m_search.isSearching() && !m_search.matches().isEmpty();
    m_counter->setVisible(showNavigation);
    m_previous->setVisible(showNavigation);
    m_next->setVisible(showNavigation);
    if (showNavigation) {
        m_counter->setText(QString::number(m_search.currentMatchIndex() + 1) + u" از "_s +
                           QString::number(m_search.matches().size()));
    }

    if (m_shownMode != int(m_isEditing)) {
        // Restyling the chip costs a style pass: only when the mode really changed.
        m_shownMode = int(m_isEditing);
        m_modeLabel->setText(m_isEditing ? u"حالت ویرایش"_s : u"حالت مشاهده"_s);
        m_modeChip->setText(m_isEditing ? u"مشاهده"_s : u"ویرایش"_s);
        m_modeChip->setIcon(m_isEditing ? m_viewIcon : m_editIcon);
        Theme::setPiece(m_modeChip, m_isEditing ? Theme::Piece::ChipOn : Theme::Piece::Chip);
    }
    m_pages->setCurrentIndex(m_isEditing ? 1 : 0);
    // The editor holds the lines as recognised: the line breaks are the view's choice.
    m_lineBreakChip->setVisible(!m_isEditing);
    if (m_shownLineBreaks != int(m_lineBreaks)) {
        m_shownLineBreaks = int(m_lineBreaks);
        const bool paragraphs = m_lineBreaks == LineBreaks::AsParagraphs;
        m_lineBreakChip->setText(paragraphs ? u"پاراگراف\u200cبندی"_s : u"سطربندی اصلی"_s);
        m_lineBreakChip->setToolTip(paragraphs ? u"سطرهای هر پاراگراف به هم پیوسته\u200cاند"_s
                                               : u"سطرها همان\u200cطور که خوانده شدند"_s);
    }

    // The view is rebuilt only while it is shown: typing in the editor must not lay out the
    // hidden copy of a long text on every keystroke.
    if (!m_isEditing && !m_spansShown) {
        const std::optional<TextMatch> focus = m_search.currentMatch();
        m_view->setRuns(m_textSpans, focus ? focus->start : -1);
        m_spansShown = true;
    }

    const auto& session = m_context.session();
    const auto title = session.get<QString>(keys::session::ConvertPageAdsTitle);
    const auto subtitle = session.get<QString>(keys::session::ConvertPageAdsSubtitle);
    const auto url = session.get<QString>(keys::session::ConvertPageAdsUrl);
    const bool banner = title && subtitle && url;
    m_banner->setVisible(banner);
    if (banner) {
        m_bannerTitle->setText(*title);
        m_bannerSubtitle->setText(*subtitle);
    }
}

void OCRResultScreen::updateShownText() {
    m_shownText = m_isEditing ? m_currentText : textWithLineBreaks(m_currentText, m_lineBreaks);
}

void OCRResultScreen::_initializeText() {
    m_textSpans = plainRuns(m_shownText);
    m_spansShown = false;
}

void OCRResultScreen::_onTextChanged(const QString& text) {
    setState([&] {
        m_currentText = text;
        updateShownText();
    });
    _initializeText();
    if (m_search.searchQuery().isEmpty()) {
        updateView();
        return;
    }
    if (!m_isEditing) {
        _performSearch(m_search.searchQuery());
        return;
    }
    // While editing, the matches follow the edited text, so that the arrows never step to a
    // place that is no longer in it.
    setState([&] {
        m_search.follow(m_shownText);
        m_textSpans = m_search.runs(m_shownText);
        m_spansShown = false;
    });
}

void OCRResultScreen::_toggleMode() {
    setState([&] {
        m_isEditing = !m_isEditing;
        updateShownText();
    });
    if (!m_isEditing)
        _onTextChanged(m_textController->text());
    else
        m_textController->setFocus(Qt::OtherFocusReason);
}

void OCRResultScreen::toggleLineBreaks() {
    m_context.platform().haptics().lightImpact();
    const bool paragraphs = m_lineBreaks != LineBreaks::AsParagraphs;
    if (Preferences* preferences = m_context.platform().findPreferences();
        preferences && !preferences->writeBool(keys::prefs::ResultAsParagraphs, paragraphs))
        writeDiagnostic(u"result screen: the line-break choice was not kept"_s);
    // The view, the counts and an active search follow, as after an edit.
    m_lineBreaks = paragraphs ? LineBreaks::AsParagraphs : LineBreaks::AsRecognised;
    _onTextChanged(m_currentText);
}

void OCRResultScreen::_performSearch(const QString& query) {
    setState([&] {
        m_isEditing = false;
        updateShownText();
        m_search.perform(query, m_shownText);
    });
    if (m_search.isSearching()) {
        _highlightMatches();
        if (!m_search.matches().isEmpty() && !m_isEditing)
            _scrollToCurrentMatch();
    } else {
        _resetTextHighlight();
    }
}

void OCRResultScreen::_highlightMatches() {
    if (m_search.matches().isEmpty()) {
        _resetTextHighlight();
        return;
    }
    setState([&] {
        m_textSpans = m_search.runs(m_shownText);
        m_spansShown = false;
    });
}

void OCRResultScreen::_resetTextHighlight() {
    _initializeText();
    setState([] {});
}

void OCRResultScreen::_navigateToMatch(bool forward) {
    if (m_search.matches().isEmpty())
        return;
    setState([&] { m_search.navigate(forward); });
    _highlightMatches();
    if (!m_isEditing)
        _scrollToCurrentMatch();
}

void OCRResultScreen::_scrollToCurrentMatch() {
    const std::optional<TextMatch> match = m_search.currentMatch();
    if (m_isEditing || !m_scrollController->isAttached() || !match)
        return;
    // The layout knows where the match really stands (an estimate from its character position
    // misses near the end of a long text): put it about a third of the view below the top.
    const QRectF line = m_view->lineRectAt(match->start);
    const qreal target = line.top() - m_view->viewport()->height() / 3.0;
    m_scrollController->animateTo(int(std::lround(target)), 500ms, easeInOut());
}

// ---- actions -----------------------------------------------------------------------------

void OCRResultScreen::_copyToClipboard() {
    m_context.platform().clipboard().setText(textInItsOwnForm());
    m_context.platform().haptics().mediumImpact();
    _showSnackBar(u"متن کپی شد"_s);
}

QString OCRResultScreen::textInItsOwnForm() const {
    return line_endings::inFormOf(m_shownText, m_resultText);
}

void OCRResultScreen::_shareText() {
    m_context.platform().haptics().lightImpact();
    if (m_resultText.isEmpty())
        return;
    // The text the screen was opened with, not the edited one, in the chosen line breaks.
    m_context.platform().shareSheet().shareText(textWithLineBreaks(m_resultText, m_lineBreaks));
}

// The text shown now, edits and all, into a file the system's save dialog names. A file that
// cannot be written changes nothing on the screen: the text stays for another try.
void OCRResultScreen::_saveToFile() {
    if (m_saving)
        return;
    m_saving = true;
    const std::optional<QString> documents = m_context.platform().documentsFolder().path();
    m_context.platform().filePicker().pickSaveTarget(
        this, documents.value_or(QString()), u"متن.docx"_s, savedDocumentFilters(),
        [this](std::optional<SaveTarget> target) {
            m_saving = false;
            if (!target)
                return;
            const SavedDocumentFormat chosen = savedDocumentFormatOfFilter(target->filter);
            const QString path = savedDocumentName(target->path, chosen);
            const SavedDocumentFormat format = savedDocumentFormatOfName(path).value_or(chosen);
            QString error;
            if (ResultDocumentSaver::save(path, format, m_currentText, &error)) {
                _showSnackBar(u"فایل ذخیره شد"_s);
                return;
            }
            writeDiagnostic(u"result: the file was not saved: "_s + error);
            Notices::instance().show(
                Notice{.message = u"فایل ذخیره نشد؛ جای دیگری را برای ذخیره انتخاب کنید"_s, .duration = 4s});
        });
}

void OCRResultScreen::_translateText() {
    m_context.platform().haptics().lightImpact();
    _showTranslationDialog();
}

void OCRResultScreen::_showTranslationDialog() {
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    navigator->showDialog(new TranslationDialog, {}, this, [this](const QVariant& result) {
        const QStringList languages = result.toStringList();
        if (languages.size() == 2)
            _performTranslation(languages.at(0), languages.at(1));
    });
}

void OCRResultScreen::_performTranslation(const QString& source, const QString& target) {
    const auto& session = m_context.session();
    if (session.get<QString>(keys::session::TranslateEnabled) != u"enable"_s) {
        _showSnackBar(TranslationFailure{TranslationFailure::Kind::Unavailable, {}}.notice());
        return;
    }
    const NoticeHandle progress = _showSnackBar2();
    TranslationRequest::start(session.get<QString>(keys::session::TranslateUrl).value_or(QString()), source,
                              target, m_shownText, this,
                              [this, progress](Result<QString, TranslationFailure> answer) {
                                  _hideSnackBar(progress);
                                  if (answer)
                                      _showTranslationResult(answer.value());
                                  else
                                      _showSnackBar(answer.error().notice());
                              });
}

void OCRResultScreen::_showTranslationResult(const QString& translation) {
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    auto* dialog = new TranslationResultDialog(translation);
    connect(dialog, &TranslationResultDialog::copyRequested, this, [this](const QString& text) {
        m_context.platform().clipboard().setText(text);
        m_context.platform().haptics().mediumImpact();
        _showSnackBar(u"متن کپی شد"_s);
    });
    navigator->showDialog(dialog, {}, this, [this](const QVariant& result) {
        if (result.toBool())
            _showTranslationDialog();
    });
}

void OCRResultScreen::openPromotion() {
    const auto address = m_context.session().get<QString>(keys::session::ConvertPageAdsUrl);
    if (address &&
        !launchWebAddress(m_context.platform().urlLauncher(), *address, LaunchMode::InAppBrowserView))
        writeDiagnostic(u"promotion banner: the address was not opened"_s);
}

void OCRResultScreen::closeScreen() {
    if (Navigator* navigator = Navigator::of(this))
        navigator->close(this);
}

// ---- notices -----------------------------------------------------------------------------

NoticeHandle OCRResultScreen::_showSnackBar(const QString& message) {
    return Notices::instance().show(Notice{.message = message, .duration = 2s});
}

NoticeHandle OCRResultScreen::_showSnackBar2() {
    const NoticeHandle handle =
        Notices::instance().show(Notice{.message = u"در حال ترجمه..."_s, .duration = Notice::untilHidden});
    m_progressNotices.insert(handle);
    return handle;
}

void OCRResultScreen::_hideSnackBar(NoticeHandle handle) {
    // By its handle: the notice may be on screen or still waiting behind another one.
    Notices::instance().hide(handle);
    m_progressNotices.remove(handle);
}

} // namespace scanvo
