#include "game/common/Notifications.h"

#include "game/common/MobileNotificationsManager.h"
#include "game/common/TorvikUtils.h"

#include <chrono>

Notifications* Notifications::instance = nullptr;

void Notifications::Start() {
    instance = this;
    CreateAllNotis();
}

void Notifications::OnDestroy() {
    if (instance == this) instance = nullptr;
}

MobileNotificationsManager* Notifications::Manager() const {
    MobileNotificationsManager* manager = MobileNotificationsManager::instance;
    if (!manager) TorvikUtils::LogError("Notifications: no MobileNotificationsManager; nothing done");
    return manager;
}

void Notifications::CreateAllNotis() {
    for (size_t i = 0; i < notis.size(); ++i)
        if (notis[i].auto_) CreateNoti(static_cast<int>(i));
}

void Notifications::CreateNoti(int index) {
    if (index < 0 || static_cast<size_t>(index) >= notis.size()) return;
    MobileNotificationsManager* manager = Manager();
    if (!manager) return;
    const NotificationData& n = notis[static_cast<size_t>(index)];
    manager->CancelNotification(n.id);
    const auto delay =
        std::chrono::hours{n.hours} + std::chrono::minutes{n.mins} + std::chrono::seconds{n.secs};
    manager->CreateNotification(n.id, n.title, n.description, delay);
}

void Notifications::CancelNoti(int index) {
    if (index < 0 || static_cast<size_t>(index) >= notis.size()) return;
    if (MobileNotificationsManager* manager = Manager())
        manager->CancelNotification(notis[static_cast<size_t>(index)].id);
}

void Notifications::CancelAllNotis() {
    if (MobileNotificationsManager* manager = Manager()) manager->CancelAllNotifications();
}

std::string Notifications::GetTranslation(const std::string& textId) const {
    return textId;
}
