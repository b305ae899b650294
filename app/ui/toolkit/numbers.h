#pragma once

#include <QString>

namespace scanvo {

// Numbers inside texts are written with ASCII digits even though the locale is fa-IR (whose
// own formatting gives Persian digits): use these, QString::number or QString::arg, never
// QLocale().toString.
class Numbers {
public:
    static QString format(qint64 value);
    static QString format(double value, int decimals);
};

} // namespace scanvo
