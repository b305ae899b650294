#include "ui/toolkit/numbers.h"

#include <QLocale>

namespace scanvo {

QString Numbers::format(qint64 value) {
    return QLocale::c().toString(value);
}

QString Numbers::format(double value, int decimals) {
    return QLocale::c().toString(value, 'f', decimals);
}

} // namespace scanvo
