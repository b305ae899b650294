#include "ui/toolkit/controller_registry.h"

#include <QCoreApplication>

#include <algorithm>

namespace scanvo {

namespace {
void clearAtExit() {
    ControllerRegistry::instance().clear();
}
} // namespace

ControllerRegistry& ControllerRegistry::instance() {
    static ControllerRegistry registry;
    static const bool hooked = [] {
        // Controllers are QObjects with timers and connections: close them while the
        // application object still exists rather than at static destruction.
        qAddPostRoutine(clearAtExit);
        return true;
    }();
    Q_UNUSED(hooked);
    return registry;
}

Controller* ControllerRegistry::insert(std::type_index type, std::unique_ptr<Controller> made, QObject* owner,
                                       bool permanent) {
    Controller* controller = made.get();
    Entry entry;
    entry.controller = std::move(made);
    entry.permanent = permanent;
    m_entries.emplace(type, std::move(entry));
    if (!permanent)
        adopt(type, owner);
    controller->onInit();
    return controller;
}

void ControllerRegistry::adopt(std::type_index type, QObject* owner) {
    if (owner) {
        addOwner(type, owner);
        return;
    }
    if (!m_scopes.empty()) {
        m_scopes.back()->m_types.push_back(type);
        return;
    }
    // No owner and no route being built: it stays for the whole run.
    makePermanent(type);
}

void ControllerRegistry::addOwner(std::type_index type, QObject* owner) {
    auto it = m_entries.find(type);
    if (it == m_entries.end() || it->second.owners.contains(owner))
        return;
    it->second.owners.append(owner);
    it->second.watches.append(
        QObject::connect(owner, &QObject::destroyed, [this, type, owner] { ownerGone(type, owner); }));
}

void ControllerRegistry::makePermanent(std::type_index type) {
    auto it = m_entries.find(type);
    if (it != m_entries.end())
        it->second.permanent = true;
}

Controller* ControllerRegistry::lookup(std::type_index type) const {
    auto it = m_entries.find(type);
    return it == m_entries.end() ? nullptr : it->second.controller.get();
}

void ControllerRegistry::ownerGone(std::type_index type, QObject* owner) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    Entry& entry = it->second;
    entry.owners.removeIf([owner](const QPointer<QObject>& p) { return p.isNull() || p.data() == owner; });
    if (entry.permanent || !entry.owners.isEmpty())
        return;
    removeType(type);
}

void ControllerRegistry::removeType(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    // Out of the table first: onClose may put or remove other controllers.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    close(std::move(entry));
}

void ControllerRegistry::close(Entry entry) {
    for (const auto& watch : std::as_const(entry.watches))
        QObject::disconnect(watch);
    entry.controller->onClose();
    entry.controller.reset();
}

void ControllerRegistry::clear() {
    while (!m_entries.empty())
        removeType(m_entries.begin()->first);
}

ControllerRegistry::BuildScope::BuildScope() {
    ControllerRegistry::instance().m_scopes.push_back(this);
}

void ControllerRegistry::BuildScope::bind(QObject* route) {
    auto& registry = ControllerRegistry::instance();
    m_bound = true;
    for (const auto& type : m_types) {
        if (route)
            registry.addOwner(type, route);
    }
    if (!route)
        m_bound = false;
}

ControllerRegistry::BuildScope::~BuildScope() {
    auto& registry = ControllerRegistry::instance();
    auto& scopes = registry.m_scopes;
    scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
    if (m_bound)
        return;
    // The build gave no route: what it registered has nobody to keep it alive.
    for (const auto& type : m_types) {
        auto it = registry.m_entries.find(type);
        if (it != registry.m_entries.end() && !it->second.permanent && it->second.owners.isEmpty())
            registry.removeType(type);
    }
}

} // namespace scanvo
