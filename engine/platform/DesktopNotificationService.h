#pragma once
/// The desktop's notification service: scheduled notifications are kept in their own table of
/// the data directory's SQLite file, survive restarts and are delivered when due while the
/// game runs, as a line in the log and, when `notify-send` is on the search path, as a desktop
/// notification. Main thread only.
#include "engine/platform/NotificationService.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

class Clock;

struct DesktopNotificationOptions {
    /// The SQLite file, usually DATA_DIR/prefs.sqlite3 (shared with the key-value store, whose
    /// table is left alone).
    std::string path;
    /// Also show due notifications through notify-send when it can be found.
    bool desktopPopups = true;
    /// Folders (':'-separated) searched for notify-send; empty: the PATH environment variable.
    std::string searchPath;
};

class DesktopNotificationService final : public NotificationService {
public:
    /// Opens the table `notifications` in `options.path` (creating file and table if needed).
    /// Due times are read from `clock`, which must outlive the service. Null, with the reason
    /// logged, if the file cannot be opened.
    static std::unique_ptr<DesktopNotificationService> Open(const DesktopNotificationOptions& options,
                                                            const Clock& clock);
    ~DesktopNotificationService() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    /// Fails (0) if the channel is not registered or the row cannot be written.
    [[nodiscard]] int Schedule(const NotificationRequest& request) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<ScheduledNotification> Scheduled() const override;
    /// Delivers, soonest first, every notification whose time has come (late ones included,
    /// e.g. those that came due while the game was not running) and forgets it. Reads the clock
    /// and compares it with the cached next due time when nothing is due.
    void DeliverDue() override;

    /// Notifications delivered since the service opened.
    int deliveredCount() const { return _deliveredCount; }

    struct Db; ///< the SQLite handle and statements; defined with the service

private:
    DesktopNotificationService(DesktopNotificationOptions options, const Clock& clock,
                               std::unique_ptr<Db> db);
    void RefreshNextDue();
    void Show(const ScheduledNotification& n);
    void PopUp(const ScheduledNotification& n);
    void ReapChildren();
    const NotificationChannel* FindChannel(const std::string& id) const;

    DesktopNotificationOptions _options;
    const Clock& _clock;
    std::unique_ptr<Db> _db;
    std::vector<NotificationChannel> _channels;
    std::int64_t _nextDueMs; ///< soonest fire time, INT64_MAX when nothing is scheduled
    int _deliveredCount = 0;
    bool _lookedUpNotifySend = false;
    std::optional<std::string> _notifySend; ///< its full path, once found
    bool _popupFailureLogged = false;
    std::vector<pid_t> _children; ///< notify-send runs not yet reaped
};

} // namespace engine
