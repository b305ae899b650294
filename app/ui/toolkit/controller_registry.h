#pragma once

#include "ui/toolkit/controller.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

class QWidget;

namespace scanvo {

// The application's controllers, one per type.
//
//   auto* c = ControllerRegistry::instance().put<SplashScreenController>(this);
//   auto* same = ControllerRegistry::instance().find<SplashScreenController>();
//
// put<T>() returns the registered instance of T when there is one (the owner is added to it),
// else registers a new one: built by the caller's factory, or default-constructed.
//
// Lifetime: a controller has owners (QObjects, normally screens). It is closed and deleted
// when its last owner is destroyed, so a controller put by two routes lives while either of
// them lives. When put() is given no owner, the route being built right now owns it (the
// Navigator opens a BuildScope around every screen factory it runs); outside any build it is
// permanent and lives until remove<T>() or the end of the application, as does one put with
// putPermanent().
//
// So a screen that is built first and pushed afterwards (push(new CropPage)) passes itself as
// the owner: put<T>(this). Only a factory push (push([] { return new Page; })) puts without one.
class ControllerRegistry {
public:
    static ControllerRegistry& instance();

    template <typename T>
    T* put(QObject* owner = nullptr) {
        return put<T>([] { return std::make_unique<T>(); }, owner);
    }

    template <typename T>
    T* put(const std::function<std::unique_ptr<T>()>& make, QObject* owner = nullptr) {
        if (auto* existing = find<T>()) {
            adopt(typeid(T), owner);
            return existing;
        }
        return static_cast<T*>(insert(typeid(T), make(), owner, false));
    }

    template <typename T>
    T* put(std::unique_ptr<T> made, QObject* owner = nullptr) {
        if (auto* existing = find<T>()) {
            adopt(typeid(T), owner);
            return existing;
        }
        return static_cast<T*>(insert(typeid(T), std::move(made), owner, false));
    }

    // Registers T for the whole run, whatever route is being built. A permanent controller
    // that is already registered stays as it is and becomes permanent.
    template <typename T>
    T* putPermanent(std::unique_ptr<T> made = {}) {
        if (auto* existing = find<T>()) {
            makePermanent(typeid(T));
            return existing;
        }
        // Without one made by the caller, T is default-constructed where it can be.
        if constexpr (std::is_default_constructible_v<T>) {
            if (!made)
                made = std::make_unique<T>();
        }
        Q_ASSERT_X(made, "ControllerRegistry::putPermanent", "no controller to register");
        return static_cast<T*>(insert(typeid(T), std::move(made), nullptr, true));
    }

    template <typename T>
    T* find() const {
        return static_cast<T*>(lookup(typeid(T)));
    }

    template <typename T>
    bool isRegistered() const {
        return lookup(typeid(T)) != nullptr;
    }

    // Closes and deletes the controller of type T now, whoever owns it.
    template <typename T>
    void remove() {
        removeType(typeid(T));
    }

    // Closes and deletes every controller (the application's end; tests between cases).
    void clear();

    // While a BuildScope is open, controllers put without an owner go to the route it builds.
    // Scopes nest (a screen built inside another screen's build belongs to the innermost).
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        // Hands the controllers put during the build to `route`; call it once the screen
        // exists. A scope left without a route (the factory gave nothing) deletes them again.
        void bind(QObject* route);
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        friend class ControllerRegistry;
        std::vector<std::type_index> m_types;
        bool m_bound = false;
    };

private:
    struct Entry {
        std::unique_ptr<Controller> controller;
        QList<QPointer<QObject>> owners;
        QList<QMetaObject::Connection> watches;
        bool permanent = false;
    };

    ControllerRegistry() = default;
    Controller* insert(std::type_index type, std::unique_ptr<Controller> made, QObject* owner,
                       bool permanent);
    void adopt(std::type_index type, QObject* owner);
    void addOwner(std::type_index type, QObject* owner);
    void makePermanent(std::type_index type);
    Controller* lookup(std::type_index type) const;
    void removeType(std::type_index type);
    void ownerGone(std::type_index type, QObject* owner);
    static void close(Entry entry);

    std::map<std::type_index, Entry> m_entries;
    std::vector<BuildScope*> m_scopes;
};

} // namespace scanvo
