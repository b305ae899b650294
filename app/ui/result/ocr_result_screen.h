#pragma once

#include "core/result/paragraph_joiner.h"
#include "core/result/text_run.h"
#include "core/result/text_search.h"
#include "ui/toolkit/notice.h"

#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QGraphicsOpacityEffect;

namespace scanvo {

class ActionButton;
class AppContext;
class ClampedTextLabel;
class HighlightedTextView;
class ResultEditor;
class ScrollController;

// The result screen: the recognised text with its statistics, a view mode with in-text
// search and highlighting and an edit mode, copy, share, translation and saving to a file, and
// the promotion banner. Opened with the text and nothing else; it is pushed on (or replaces a route of)
// the window's Navigator.
class OCRResultScreen : public QWidget {
    Q_OBJECT
public:
    OCRResultScreen(AppContext& context, const QString& resultText, QWidget* parent = nullptr);
    ~OCRResultScreen() override;

    const QString& resultText() const { return m_resultText; }
    // The text as it now stands, with line feeds for its breaks (match positions count them).
    const QString& currentText() const { return m_currentText; }
    // The text with the chosen line breaks, as the view shows it: what search, counts, copy,
    // share and translation work on. In edit mode the editor's lines as they stand.
    const QString& shownText() const { return m_shownText; }
    LineBreaks lineBreaks() const { return m_lineBreaks; }
    // The shown text in the line-ending form the text came in: what copying and the counts take.
    QString textInItsOwnForm() const;
    bool isEditing() const { return m_isEditing; }
    const TextSearch& search() const { return m_search; }
    const QList<TextRun>& textSpans() const { return m_textSpans; }
    ScrollController* scrollController() const { return m_scrollController; }
    // The opacity of the whole content: 0 when the screen opens, 1 after the fade.
    qreal contentOpacity() const;

private:
    // State changes happen inside setState; the view is then redrawn from the fields.
    void setState(const std::function<void()>& update);
    void updateView();

    void _initializeText();
    void _onTextChanged(const QString& text);
    void _toggleMode();
    void toggleLineBreaks();
    void updateShownText();
    void _performSearch(const QString& query);
    void _highlightMatches();
    void _resetTextHighlight();
    void _navigateToMatch(bool forward);
    void _scrollToCurrentMatch();
    void _copyToClipboard();
    void _shareText();
    void _saveToFile();
    void _translateText();
    void _showTranslationDialog();
    void _performTranslation(const QString& source, const QString& target);
    void _showTranslationResult(const QString& translation);
    NoticeHandle _showSnackBar(const QString& message);
    NoticeHandle _showSnackBar2();
    void _hideSnackBar(NoticeHandle handle);
    void openPromotion();
    void closeScreen();

    QWidget* buildHeader();
    QWidget* buildSearchBar();
    QWidget* buildStatistics();
    QWidget* buildTextCard();
    QWidget* buildActions();
    QWidget* buildBanner();
    void startFade();

    AppContext& m_context;
    const QString m_resultText;

    // State.
    QString m_currentText;
    QString m_shownText;
    LineBreaks m_lineBreaks = LineBreaks::AsRecognised; // kept in the preferences
    QList<TextRun> m_textSpans;
    TextSearch m_search; // the query, its matches and the current one
    bool m_isEditing = false;
    bool m_spansShown = false; // whether the view shows m_textSpans already
    bool m_saving = false;     // the save dialog is open

    // Controllers.
    QLineEdit* m_searchController = nullptr;
    ResultEditor* m_textController = nullptr;
    ScrollController* m_scrollController = nullptr;
    QPropertyAnimation* m_fadeController = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;

    // Notices of translations still running, removed when their answer comes or the
    // screen closes.
    QSet<NoticeHandle> m_progressNotices;

    QWidget* m_content = nullptr;
    QLabel* m_characters = nullptr;
    QLabel* m_words = nullptr;
    QLabel* m_paragraphs = nullptr;
    QLabel* m_counter = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_modeLabel = nullptr;
    QPushButton* m_modeChip = nullptr;
    QPushButton* m_lineBreakChip = nullptr;
    QIcon m_editIcon;
    QIcon m_viewIcon;
    int m_shownMode = -1;       // the mode the chip and label show; -1 before the first redraw
    int m_shownLineBreaks = -1; // likewise for the line-break chip
    QStackedWidget* m_pages = nullptr;
    HighlightedTextView* m_view = nullptr;
    QWidget* m_banner = nullptr;
    ClampedTextLabel* m_bannerTitle = nullptr;
    ClampedTextLabel* m_bannerSubtitle = nullptr;
};

} // namespace scanvo
