#pragma once

#include <QString>

namespace scanvo {

// A library of the program's own that it loads only when a feature first needs it, so that
// the libraries it links are not loaded, relocated and initialised at every start.

// The file the system names a module `name` ("documents": libdocuments.so, documents.dll).
QString loadableModuleFileName(const QString& name);

// Loads the module at `path` for the rest of the run (it is never unloaded) and finds the
// function `symbol` in it. Null, with the system's reason in `error`, when either fails. The
// module's own libraries are looked up beside it, then where the system keeps its own.
void* loadModuleFunction(const QString& path, const char* symbol, QString* error);

} // namespace scanvo
