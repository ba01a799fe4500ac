#pragma once
/// Schedules the game's local notifications on the device's notification service and
/// remembers, in the key-value store, the service's id for each of the game's notification
/// names so a notification can be cancelled by name later.
///
/// Reaches the service bound with engine::NotificationService::Bind; with none bound it
/// schedules nothing (logged once). Nothing is scheduled while the player's setting
/// "NOTIFICATION_ACTIVE" is off (cancelling still works).
#include "engine/core/Component.h"

#include <chrono>
#include <string>

class MobileNotificationsManager : public engine::Component {
public:
    /// Id of the channel notifications are sent to.
    std::string currentChannel = "mainChannel";
    /// Names of the icon resources.
    std::string smallIcon = "smallicon";
    std::string largeIcon = "largeicon";
    /// The latest manager created; null once it is destroyed.
    static MobileNotificationsManager* instance;

    /// Registers itself in `instance` and registers the channel `currentChannel`.
    void Awake() override;
    void OnDestroy() override;

    /// Registers a channel with id `channelId` (name "Default Channel", description "Generic
    /// notifications", high importance) and makes it `currentChannel`.
    void CreateChannel(const std::string& channelId);
    /// Schedules `name` to fire `delay` from now (whole seconds, rounded to nearest, halves to
    /// even) with the manager's icons. `subtitle` is not shown.
    void CreateNotification(const std::string& name, const std::string& title, const std::string& message,
                            std::chrono::duration<double> delay, const std::string& subtitle = "");
    /// Schedules a notification on `currentChannel` at the current time plus `delaySeconds` and
    /// stores (and saves) the service's id under the key `name`.
    void SendNotificationAndroid(const std::string& name, const std::string& title,
                                 const std::string& message, const std::string& largeIconName,
                                 const std::string& smallIconName, int delaySeconds);
    /// Cancels the notification whose id is stored under the key `name` (none if absent).
    void CancelNotification(const std::string& name);
    void RemoveNotificationAndroid(const std::string& name);
    /// Cancels every scheduled notification of the game.
    void CancelAllNotifications();
    void RemoveAllNotificationAndroid();

    /// The player's notification setting: GameManager::isNotificationsOn, or without an
    /// application manager "NOTIFICATION_ACTIVE" holding exactly the float 1, or absent.
    static bool NotificationsEnabled();

private:
    bool _warnedNoService = false;
};
