#pragma once

#include <QTextEdit>

namespace scanvo {

// The edit-mode text field of the result screen: plain text, no border, no line limit, the
// body text style. It keeps the text exactly as given until the user changes it.
class ResultEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit ResultEditor(const QString& text, QWidget* parent = nullptr);

    // The text as it now stands: line breaks as "\n", every other character as typed
    // (a no-break space stays one).
    const QString& text() const { return m_text; }
    // Replaces the whole text, as a paste over everything would.
    void replaceText(const QString& text);

signals:
    void edited(const QString& text);

private:
    void readBack();
    void load(const QString& text);

    QString m_text;
};

} // namespace scanvo
