#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

namespace scanvo {

// Zip containers made or changed in memory with libzip; empty results mean libzip failed.
QByteArray makeZip(const QList<std::pair<const char*, QByteArray>>& parts);
// Every other part, its place and its compression stay as they were.
QByteArray replaceInZip(const QByteArray& container, const char* name, const QByteArray& part);
// Empty when the container has no such part.
QByteArray partOfZip(const QByteArray& container, const char* name);

} // namespace scanvo
