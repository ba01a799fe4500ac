#pragma once
/// The game's notification definitions. Before the first frame every automatic one is
/// replaced with a fresh one due its delay from now, so a reminder fires only if the game has
/// not been started again within that delay. Needs a MobileNotificationsManager created
/// before its first frame.
#include "engine/core/Component.h"

#include <map>
#include <string>
#include <string_view>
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
    /// Resource path of the game's definitions.
    static constexpr const char* DefinitionsPath = "Notifications";

    /// Titles and texts are text ids for GetTranslation; otherwise they are used as they stand.
    bool isTranslateId = false;
    std::vector<NotificationData> notis;
    /// Texts by language ("en", "de", ...) and text id.
    std::map<std::string, std::map<std::string, std::string>> translations;

    /// What a definitions file holds.
    struct Definitions {
        bool isTranslateId = false;
        std::vector<NotificationData> notis;
        std::map<std::string, std::map<std::string, std::string>> translations;
    };
    /// Reads definitions from JSON `text` (`source` names it in errors). False, with `error`
    /// saying where and what is wrong, for bad text; with `isTranslateId`, a title or text
    /// without an English translation is an error too.
    static bool ReadDefinitions(std::string_view text, const std::string& source, Definitions& out,
                                std::string& error);
    /// Reads `isTranslateId`, `notis` and `translations` from the JSON resource `resourcePath`.
    /// False, with `error` saying what is wrong and nothing changed, for a missing or bad file.
    bool LoadDefinitions(std::string_view resourcePath, std::string& error);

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
    /// The text of `textId` in the device's language, else in English, else `textId` itself.
    std::string GetTranslation(const std::string& textId) const;

    void OnEnable() override;
    void OnDisable() override;
    /// Follows GameManager::isNotificationsOn (hub's OnChangeSound).
    void SettingChanged();

private:
    MobileNotificationsManager* Manager() const;
    bool _subscribed = false;
    bool _scheduledOn = true; ///< the setting as last acted on
};
