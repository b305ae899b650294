#include "ui/toolkit/notice_view.h"

#include "ui/toolkit/icons.h"
#include "ui/toolkit/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace scanvo {

namespace {
constexpr int margin = 16;
constexpr int maxWidth = 600;

} // namespace

NoticeView::NoticeView(const Notice& notice, QWidget* host)
    : QFrame(host)
    , m_notice(notice)
    , m_host(host) {
    setObjectName(QStringLiteral("notice"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("scanvoNotice", true);
    // Each notice brings its own colours, so this one sheet is the notice's own, not the theme's.
    setStyleSheet(QStringLiteral("*[scanvoNotice=\"true\"] { background: %1; border-radius: 8px; }"
                                 "QLabel { color: %2; background: transparent; }")
                      .arg(Theme::css(notice.background), Theme::css(notice.foreground)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    if (!notice.icon.isEmpty()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("noticeIcon"));
        icon->setPixmap(Icons::material(notice.icon, notice.foreground, 24));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (!notice.title.isEmpty()) {
        m_title = new QLabel(notice.title, this);
        m_title->setObjectName(QStringLiteral("noticeTitle"));
        QFont bold = m_title->font();
        bold.setBold(true);
        m_title->setFont(bold);
        m_title->setWordWrap(true);
        texts->addWidget(m_title);
    }
    m_message = new QLabel(notice.message, this);
    m_message->setObjectName(QStringLiteral("noticeMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);

    host->installEventFilter(this);
    place();
    raise();
    show();
}

QString NoticeView::message() const {
    return m_message->text();
}

QString NoticeView::title() const {
    return m_title ? m_title->text() : QString();
}

QRect NoticeView::restingGeometry() const {
    if (!m_host)
        return geometry();
    const int w = std::min(m_host->width() - 2 * margin, maxWidth);
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    return QRect((m_host->width() - w) / 2, m_host->height() - margin - h, w, h);
}

void NoticeView::place() {
    if (!m_leaving)
        setGeometry(restingGeometry());
}

void NoticeView::enter() {
    const QRect resting = restingGeometry();
    const int ms = int(m_notice.slide.count());
    if (ms <= 0 || !m_host) {
        setGeometry(resting);
        return;
    }
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(ms);
    slide->setStartValue(QPoint(resting.x(), m_host->height()));
    slide->setEndValue(resting.topLeft());
    slide->setEasingCurve(QEasingCurve::OutCubic);
    setGeometry(resting.translated(0, m_host->height() - resting.y()));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

bool NoticeView::leave() {
    m_leaving = true;
    const int ms = int(m_notice.slide.count());
    if (ms <= 0 || !m_host || !isVisible()) {
        hide();
        deleteLater();
        return false;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(ms);
    slide->setStartValue(pos());
    slide->setEndValue(QPoint(x(), m_host->height()));
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(slide, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

bool NoticeView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    // Routes pushed after the notice must not cover it.
    if (watched == m_host && event->type() == QEvent::ChildAdded && !m_leaving)
        raise();
    return QFrame::eventFilter(watched, event);
}

} // namespace scanvo
