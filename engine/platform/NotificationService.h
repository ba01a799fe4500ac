#pragma once
/// The operating system's local-notification service, as the game needs it: channels,
/// notifications scheduled for a time, each known by the numeric id the service assigns.
///
/// One service is bound at a time (by the application or a test); the game reaches it through
/// NotificationService::Bound(). A service unbinds itself when destroyed. Main thread only.
#include <chrono>
#include <string>
#include <vector>

namespace engine {

/// A channel notifications are posted to.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3; ///< 0 (none) .. 4 (high), as the platform counts
};

/// What to show and when.
struct NotificationRequest {
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon; ///< icon resource names
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime; ///< UTC instant it is due
};

/// A notification waiting to be delivered.
struct ScheduledNotification {
    int id = 0;
    NotificationRequest request;
};

class NotificationService {
public:
    /// Unbinds the service if it is the bound one.
    virtual ~NotificationService();

    /// Registers (or updates) a channel.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Schedules a notification on a registered channel. Returns its id (> 0, never reused),
    /// or 0 with the reason logged if it could not be scheduled.
    [[nodiscard]] virtual int Schedule(const NotificationRequest& request) = 0;
    /// Cancels the scheduled notification `id`; an unknown id (0 included) changes nothing.
    virtual void Cancel(int id) = 0;
    /// Cancels every scheduled notification.
    virtual void CancelAll() = 0;
    /// The notifications still to be delivered, soonest first.
    virtual std::vector<ScheduledNotification> Scheduled() const = 0;
    /// Delivers the notifications that have come due. Called once a frame: cheap when nothing
    /// is due. Services whose platform delivers on its own do nothing here.
    virtual void DeliverDue() {}

    /// Makes `service` the bound service (not owned; null unbinds).
    static void Bind(NotificationService* service);
    /// The bound service, or null.
    static NotificationService* Bound();

protected:
    NotificationService() = default;
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;
};

} // namespace engine
