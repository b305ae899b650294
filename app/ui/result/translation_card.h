#pragma once

#include <QFrame>
#include <QString>
#include <QVariant>

class QVBoxLayout;

namespace scanvo {

class AppButton;

// The card both translation dialogs are drawn in: a bold centred title over the dialog's own
// body, then "بستن" beside the dialog's action, each half the row; at least 340 wide.
class TranslationCard : public QFrame {
    Q_OBJECT
public:
    QSize sizeHint() const override;

protected:
    // The card named `name` with `title`, its pieces `spacing` apart.
    TranslationCard(const QString& name, const QString& title, int spacing, QWidget* parent);

    // Where the dialog adds its body, below the title.
    QVBoxLayout* column() const { return m_column; }
    // Ends the card with its buttons: "بستن" closes it with `closeResult`; the action, named
    // `actionName`, is the dialog's to connect.
    AppButton* addButtons(const QString& actionText, const QString& actionName, const QVariant& closeResult);

private:
    QVBoxLayout* m_column;
};

} // namespace scanvo
