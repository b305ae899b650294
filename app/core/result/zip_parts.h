#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

namespace scanvo {

// A zip container made or changed in memory by the documents module; the caller writes the file
// in one piece. Each part is a name and its bytes. Empty results mean it failed (or the module
// could not be loaded).
QByteArray zipParts(const QList<std::pair<const char*, QByteArray>>& parts);

// The container with the part `name` put in place of the one it holds; every other part, its
// place and its compression stay as they were.
QByteArray replaceZipPart(const QByteArray& container, const char* name, const QByteArray& part);

// The bytes of one part of the container; empty when it has no such part.
QByteArray zipPart(const QByteArray& container, const char* name);

} // namespace scanvo
