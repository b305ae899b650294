#pragma once

#include <QByteArray>
#include <QString>

namespace scanvo {

// The recognised text as an OpenDocument text (.odt), through Qt's document writer: one
// paragraph per line, right to left where the line is Persian, in the Persian font.
class OdtWriter {
public:
    // The whole file; empty when Qt's writer failed.
    static QByteArray write(const QString& text);
};

} // namespace scanvo
