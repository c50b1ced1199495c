// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/desktop/reader_bridge.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QMetaObject>
#include <QObject>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Qt's table of hooks for debugging tools (qhooks_p.h), kept stable across releases by its own
// version number: called as each QObject is made and ended.
QT_BEGIN_NAMESPACE
extern Q_DECL_IMPORT quintptr qtHookData[];
QT_END_NAMESPACE
#endif

namespace rt {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
namespace {

enum HookIndex { kHookVersion = 0, kHookCount = 1, kHookQtVersion = 2, kHookAdd = 3, kHookRemove = 4 };
using ObjectHook = void (*)(QObject*);

std::mutex made_mutex;
std::vector<QObject*>* made = nullptr;  // while the bridge is made: the objects made meanwhile
ObjectHook add_before = nullptr;
ObjectHook remove_before = nullptr;

void added(QObject* object) {
    {
        const std::lock_guard lock(made_mutex);
        if (made != nullptr) made->push_back(object);
    }
    if (add_before != nullptr) add_before(object);
}

void removed(QObject* object) {
    {
        const std::lock_guard lock(made_mutex);
        if (made != nullptr) std::erase(*made, object);
    }
    if (remove_before != nullptr) remove_before(object);
}

// The bridge, made now (by the first question whether it is on): the object of its class among
// those made meanwhile, or none when the table of hooks is not the one known.
QObject* make_bridge() {
    const bool known = qtHookData[kHookVersion] >= 1 && qtHookData[kHookCount] > kHookRemove &&
                       qtHookData[kHookQtVersion] == QT_VERSION;
    if (!known) {
        (void)QAccessible::isActive();
        return nullptr;
    }
    std::vector<QObject*> objects;
    {
        const std::lock_guard lock(made_mutex);
        made = &objects;
        add_before = reinterpret_cast<ObjectHook>(qtHookData[kHookAdd]);
        remove_before = reinterpret_cast<ObjectHook>(qtHookData[kHookRemove]);
        qtHookData[kHookAdd] = reinterpret_cast<quintptr>(&added);
        qtHookData[kHookRemove] = reinterpret_cast<quintptr>(&removed);
    }
    (void)QAccessible::isActive();
    const std::lock_guard lock(made_mutex);
    qtHookData[kHookAdd] = reinterpret_cast<quintptr>(add_before);
    qtHookData[kHookRemove] = reinterpret_cast<quintptr>(remove_before);
    made = nullptr;
    const auto bridge = std::find_if(objects.begin(), objects.end(), [](const QObject* object) {
        return std::strcmp(object->metaObject()->className(), "QSpiAccessibleBridge") == 0;
    });
    return bridge == objects.end() ? nullptr : *bridge;
}

}  // namespace
#endif

bool start_bridge_on_named_bus() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4's bridge, named a bus, is told so by its connection before it listens (seen on
    // 6.4.2; 6.8.2 turns on by itself a moment later): its own slot is called as the news would.
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) return QAccessible::isActive();
    QObject* bridge = make_bridge();
    // Its connection by its private name (as the keys' road takes it): a bus not reached is not told.
    if (bridge != nullptr && !QAccessible::isActive() &&
        QDBusConnection(QStringLiteral("a11y")).isConnected())
        QMetaObject::invokeMethod(bridge, "enabledChanged", Qt::DirectConnection, Q_ARG(bool, true));
#endif
    return QAccessible::isActive();
}

}  // namespace rt
