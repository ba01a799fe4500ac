/*
 * Links the game's notification names to the ids of the device's notification service, with
 * PlayerPrefs as the memory between the two. Awake has to come first: it publishes the instance
 * that callers go through and registers the channel that requests name. CreateNotification turns a
 * delay into whole seconds and passes it to SendNotificationAndroid, which checks the player's
 * setting, schedules, and stores the returned id under the name. Cancelling by name reads that id
 * back and does not look at the setting.
 */
#include "game/common/MobileNotificationsManager.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/NotificationDelivery.h"
#include "engine/platform/NotificationService.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/common/TorvikUtils.h"
#include "game/core/GameManager.h"

#include <climits>
#include <cmath>

MobileNotificationsManager* MobileNotificationsManager::instance = nullptr;

namespace {
constexpr const char* NotificationSettingKey = "NOTIFICATION_ACTIVE";
constexpr int HighImportance = 4;
} // namespace

void MobileNotificationsManager::Awake() {
    // A later manager takes this place from an earlier one that is still alive.
    instance = this;
    // Due notifications are delivered by the service each frame, whichever scene is loaded.
    world().GetOrAddSystem<engine::NotificationDelivery>();
    // The argument refers to the very member that CreateChannel assigns, so that assignment is a
    // self-assignment, which std::string allows.
    CreateChannel(currentChannel);
}

void MobileNotificationsManager::OnDestroy() {
    // The check keeps a newer manager reachable when an older one is destroyed after it.
    if (instance == this) instance = nullptr;
}

void MobileNotificationsManager::CreateChannel(const std::string& channelId) {
    // Set before the service is looked up, so later requests carry this id even if the channel
    // could not be registered now.
    currentChannel = channelId;
    engine::NotificationService* service = engine::NotificationService::Bound();
    if (!service) {
        if (!_warnedNoService)
            TorvikUtils::LogError(
                "MobileNotificationsManager: no notification service; nothing is scheduled");
        // The flag is shared with SendNotificationAndroid, so one manager logs the lack of a
        // service once, whichever of the two meets it first.
        _warnedNoService = true;
        return;
    }
    service->RegisterChannel({channelId, "Default Channel", "Generic notifications", HighImportance});
}

void MobileNotificationsManager::CreateNotification(const std::string& name, const std::string& title,
                                                    const std::string& message,
                                                    std::chrono::duration<double> delay,
                                                    const std::string& subtitle) {
    // Nearest whole second, halves to even; out-of-range delays are held at the ends.
    const double seconds = std::nearbyint(delay.count());
    int whole = 0;
    // NaN fails both comparisons below and would reach the cast, which is undefined for it. In the
    // default rounding mode a delay of 2.5 s has become 2 here, and 3.5 s has become 4.
    if (std::isnan(seconds))
        whole = 0;
    else if (seconds >= static_cast<double>(INT_MAX))
        whole = INT_MAX;
    else if (seconds <= static_cast<double>(INT_MIN))
        whole = INT_MIN;
    else
        whole = static_cast<int>(seconds);
    SendNotificationAndroid(name, title, message, largeIcon, smallIcon, whole);
}

void MobileNotificationsManager::SendNotificationAndroid(const std::string& name, const std::string& title,
                                                         const std::string& message,
                                                         const std::string& largeIconName,
                                                         const std::string& smallIconName, int delaySeconds) {
    if (!NotificationsEnabled()) {
        TorvikUtils::Log("Notifications are off: \"" + name + "\" not scheduled");
        return;
    }
    engine::NotificationService* service = engine::NotificationService::Bound();
    if (!service) {
        if (!_warnedNoService)
            TorvikUtils::LogError(
                "MobileNotificationsManager: no notification service; nothing is scheduled");
        _warnedNoService = true;
        return;
    }
    engine::NotificationRequest request;
    request.channelId = currentChannel;
    request.title = title;
    request.text = message;
    request.smallIcon = smallIconName;
    request.largeIcon = largeIconName;
    // A negative delay gives a time in the past, which is passed on as it is.
    request.fireTime = engine::Time::UtcNow() + std::chrono::seconds{delaySeconds};
    const int id = service->Schedule(request);
    // Returning here leaves the id stored by an earlier call in place.
    if (id <= 0) return; // the service logged why
    // Replaces the earlier id under this name, so a notification still pending from before must be
    // cancelled first, as Notifications::CreateNoti does.
    engine::PlayerPrefs::SetInt(name, id);
    // The service keeps the notification at once; keep its id with it, or after a crash the
    // notification could no longer be cancelled by name.
    (void)engine::PlayerPrefs::Save();
}

void MobileNotificationsManager::CancelNotification(const std::string& name) {
    RemoveNotificationAndroid(name);
}

void MobileNotificationsManager::RemoveNotificationAndroid(const std::string& name) {
    engine::NotificationService* service = engine::NotificationService::Bound();
    if (!service) return;
    // An absent key gives 0, which SendNotificationAndroid does not store as an id. The key stays
    // after cancelling, so a second call passes the same id again.
    service->Cancel(engine::PlayerPrefs::GetInt(name, 0));
}

void MobileNotificationsManager::CancelAllNotifications() {
    RemoveAllNotificationAndroid();
}

void MobileNotificationsManager::RemoveAllNotificationAndroid() {
    if (engine::NotificationService* service = engine::NotificationService::Bound()) service->CancelAll();
}

bool MobileNotificationsManager::NotificationsEnabled() {
    // The application manager holds the setting as the settings panel last left it.
    if (const Pobbin::Game::GameManager* manager = Pobbin::Game::GameManager::instance)
        return manager->isNotificationsOn;
    if (!engine::PlayerPrefs::HasKey(NotificationSettingKey)) return true;
    return engine::PlayerPrefs::GetFloat(NotificationSettingKey, 0.0f) == 1.0f;
}
