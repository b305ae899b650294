#pragma once

#include <QObject>

namespace scanvo {

// A controller lives in the ControllerRegistry, found by its type. `onInit` runs right after
// it is registered, `onClose` right before the registry deletes it. Do start-up work in
// onInit rather than in the constructor: put<T>() may build an instance that it then drops
// because one of that type is registered already.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onClose() {}
};

} // namespace scanvo
