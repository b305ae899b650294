#pragma once

#include "ui/toolkit/app_button.h"

#include <QFrame>
#include <QVariant>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace scanvo {

// The card a dialog is drawn in: an optional title row (icon and bold title), a body and a
// row of buttons at the end. Screens fill it and hand it to Navigator::showDialog:
//
//   auto* d = new AppDialog;
//   d->setTitle(u"خروج از برنامه"_s);
//   d->setText(u"..."_s);
//   d->addButton(u"خیر"_s, AppButton::Variant::Text, AppButton::Tone::Primary, false);
//   d->addButton(u"بله"_s, AppButton::Variant::Text, AppButton::Tone::Primary, true);
//   navigator->showDialog(d, {}, this, [](const QVariant& r) { ... r.toBool() ... });
//
// A button made by addButton closes the dialog with its result.
class AppDialog : public QFrame {
    Q_OBJECT
public:
    explicit AppDialog(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setTitleIcon(const QString& materialName, const QColor& colour);
    // The body text, centred and wrapped.
    void setText(const QString& text);
    // Adds any widget to the body, below the text.
    void addBodyWidget(QWidget* widget);
    QVBoxLayout* bodyLayout() const { return m_body; }
    AppButton* addButton(const QString& text, AppButton::Variant variant, AppButton::Tone tone,
                         const QVariant& result);
    // Buttons stacked one under the other, each as wide as the dialog (when the labels are long).
    void setButtonsStacked(bool stacked);
    // The width the dialog asks for (the navigator narrows it to fit the window).
    void setPreferredWidth(int width);

    QString title() const;
    QString text() const;

    QSize sizeHint() const override;

private:
    QLabel* m_titleIcon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QVBoxLayout* m_body = nullptr;
    QBoxLayout* m_buttons = nullptr;
    int m_preferredWidth = 320;
};

} // namespace scanvo
