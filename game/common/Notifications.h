#pragma once
/// The game's notification definitions. Before the first frame every automatic one is
/// replaced with a fresh one due its delay from now, so a reminder fires only if the game has
/// not been started again within that delay. Needs a MobileNotificationsManager created
/// before its first frame.
#include "engine/core/Component.h"

#include <string>
#include <vector>

class MobileNotificationsManager;

class Notifications : public engine::Component {
public:
    struct NotificationData {
        /// The notification's name; also the store key of the service's id.
        std::string id;
        /// Scheduled automatically at every start. (`auto` is taken by the language.)
        bool auto_ = false;
        std::string title;
        std::string description;
        /// Delay from the moment of scheduling.
        int hours = 0;
        int mins = 0;
        int secs = 0;
    };

    /// The latest one started; null once it is destroyed.
    static Notifications* instance;
    /// Texts are used as they stand whether or not it is set.
    bool isTranslateId = false;
    std::vector<NotificationData> notis;

    /// Registers itself in `instance`, then CreateAllNotis.
    void Start() override;
    void OnDestroy() override;

    /// CreateNoti for every entry with `auto_` set, in list order.
    void CreateAllNotis();
    /// Cancels the entry's notification by its `id`, then schedules it anew. Nothing for an
    /// index outside the list.
    void CreateNoti(int index);
    /// Cancels the entry's notification by its `id`. Nothing for an index outside the list.
    void CancelNoti(int index);
    /// Cancels every scheduled notification.
    void CancelAllNotis();
    /// Returns `textId` unchanged.
    std::string GetTranslation(const std::string& textId) const;

private:
    MobileNotificationsManager* Manager() const;
};
