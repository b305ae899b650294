#include "platform/primary_screen_query.h"

#include <QGuiApplication>
#include <QScreen>

namespace scanvo {

QSize PrimaryScreenQuery::primaryDisplaySize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace scanvo
