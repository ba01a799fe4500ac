/*
 * Reads notification definitions from JSON and keeps the automatic ones scheduled through
 * MobileNotificationsManager. LoadDefinitions has to fill the list before Start runs, because
 * Start schedules from what the list holds at that moment. CreateNoti cancels an entry's earlier
 * notification before it schedules the new one, so a restart pushes the due time back. While the
 * component is enabled, SettingChanged compares the player's setting with the value last acted on,
 * and schedules or cancels when they differ.
 */
#include "game/common/Notifications.h"

#include "engine/core/Resources.h"
#include "engine/platform/Locale.h"
#include "game/common/MobileNotificationsManager.h"
#include "game/common/TorvikUtils.h"
#include "game/core/EventsManager.h"
#include "game/core/GameManager.h"

#include <nlohmann/json.hpp>

#include <chrono>

Notifications* Notifications::instance = nullptr;

void Notifications::Start() {
    instance = this;
    CreateAllNotis();
}

void Notifications::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Notifications::OnEnable() {
    // SettingChanged filters the calls, since this event can also arrive with the notification
    // setting unchanged.
    EventsManager::OnChangeSound.Subscribe(this, &Notifications::SettingChanged);
    _subscribed = true;
    // Records the present setting as already acted on; nothing is scheduled or cancelled here.
    // Without a GameManager the earlier value stays, which is true at first.
    if (const Pobbin::Game::GameManager* manager = Pobbin::Game::GameManager::instance)
        _scheduledOn = manager->isNotificationsOn;
}

void Notifications::OnDisable() {
    if (_subscribed) EventsManager::OnChangeSound.Unsubscribe(this, &Notifications::SettingChanged);
    _subscribed = false;
}

void Notifications::SettingChanged() {
    const Pobbin::Game::GameManager* manager = Pobbin::Game::GameManager::instance;
    // Without the comparison, an event that left this setting alone would reschedule all automatic
    // entries and start their delays again.
    if (!manager || manager->isNotificationsOn == _scheduledOn) return;
    _scheduledOn = manager->isNotificationsOn;
    // The two branches are not mirror images: switching off cancels everything the service holds
    // for the game, while switching on brings back just the entries with auto_ set.
    if (_scheduledOn)
        CreateAllNotis();
    else
        CancelAllNotis();
}

bool Notifications::LoadDefinitions(std::string_view resourcePath, std::string& error) {
    const auto text = engine::Resources::TryLoadText(resourcePath);
    if (!text) {
        error = "no notification definitions \"" + std::string(resourcePath) + "\" (looked in " +
                engine::Resources::Root() + ")";
        return false;
    }
    // Parsing goes into a local, so a failure leaves the three members as they were.
    Definitions read;
    if (!ReadDefinitions(*text, engine::Resources::Resolve(resourcePath), read, error)) return false;
    isTranslateId = read.isTranslateId;
    notis = std::move(read.notis);
    translations = std::move(read.translations);
    return true;
}

bool Notifications::ReadDefinitions(std::string_view text, const std::string& source, Definitions& out,
                                    std::string& error) {
    // The false argument turns parse exceptions off; bad text then comes back as a discarded
    // value, tested next.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = source + ": not a JSON object";
        return false;
    }
    auto where = [&](const std::string& field) { return source + ": " + field; };
    std::vector<NotificationData> read;
    std::map<std::string, std::map<std::string, std::string>> texts;
    const auto notisIt = doc.find("notis");
    if (notisIt == doc.end() || !notisIt->is_array()) {
        error = where("\"notis\" must be a list");
        return false;
    }
    for (size_t i = 0; i < notisIt->size(); ++i) {
        const nlohmann::json& e = (*notisIt)[i];
        const std::string at = "notis[" + std::to_string(i) + "]";
        NotificationData d;
        // The order of the tests matters: value() throws on anything but an object, and e["id"] on
        // a const object requires the key to exist.
        if (!e.is_object() || !e.value("id", nlohmann::json()).is_string() ||
            e["id"].get<std::string>().empty()) {
            error = where(at + " needs a non-empty \"id\"");
            return false;
        }
        d.id = e["id"].get<std::string>();
        for (const char* field : {"title", "description"})
            if (e.contains(field) && !e[field].is_string()) {
                error = where(at + "." + field + " must be text");
                return false;
            }
        // The upper limit keeps the later sum within an int of seconds: 100000 hours, minutes and
        // seconds together make 360,000,000 + 6,000,000 + 100,000 = 366,100,000, well below
        // 2,147,483,647.
        for (const char* field : {"hours", "mins", "secs"})
            if (e.contains(field) && (!e[field].is_number_integer() || e[field].get<long long>() < 0 ||
                                      e[field].get<long long>() > 100000)) {
                error = where(at + "." + field + " must be a whole number from 0 to 100000");
                return false;
            }
        if (e.contains("auto") && !e["auto"].is_boolean()) {
            error = where(at + ".auto must be true or false");
            return false;
        }
        // The types were checked above, so value() supplies a default for an absent field and does
        // not throw here.
        d.auto_ = e.value("auto", false);
        d.title = e.value("title", std::string());
        d.description = e.value("description", std::string());
        d.hours = e.value("hours", 0);
        d.mins = e.value("mins", 0);
        d.secs = e.value("secs", 0);
        read.push_back(std::move(d));
    }
    if (const auto tr = doc.find("translations"); tr != doc.end()) {
        if (!tr->is_object()) {
            error = where("\"translations\" must map languages to texts");
            return false;
        }
        for (const auto& [language, entries] : tr->items()) {
            if (!entries.is_object()) {
                error = where("translations." + language + " must map text ids to texts");
                return false;
            }
            for (const auto& [id, value] : entries.items()) {
                if (!value.is_string()) {
                    error = where("translations." + language + "." + id + " must be text");
                    return false;
                }
                // A language gets its table with its first text, so one with no entries is absent
                // from the map.
                texts[language][id] = value.get<std::string>();
            }
        }
    }
    if (doc.contains("isTranslateId") && !doc["isTranslateId"].is_boolean()) {
        error = where("\"isTranslateId\" must be true or false");
        return false;
    }
    out.isTranslateId = doc.value("isTranslateId", false);
    if (out.isTranslateId) {
        // English is the last language GetTranslation tries, so this check ensures that a player
        // does not get a bare text id from a loaded file. Other languages may have gaps.
        const auto english = texts.find("en");
        for (size_t i = 0; i < read.size(); ++i)
            for (const std::string* id : {&read[i].title, &read[i].description})
                if (english == texts.end() || !english->second.count(*id)) {
                    error = where("notis[" + std::to_string(i) + "]: the text id \"" + *id +
                                  "\" has no English text under translations.en");
                    return false;
                }
    }
    // The lists are handed over after the last check. isTranslateId was already written above, so
    // on failure a direct caller should not rely on out.
    out.notis = std::move(read);
    out.translations = std::move(texts);
    return true;
}

MobileNotificationsManager* Notifications::Manager() const {
    // Looked up at every call and not kept, because the manager can be replaced or destroyed in
    // the meantime.
    MobileNotificationsManager* manager = MobileNotificationsManager::instance;
    if (!manager) TorvikUtils::LogError("Notifications: no MobileNotificationsManager; nothing done");
    return manager;
}


void Notifications::CreateAllNotis() {
    for (size_t i = 0; i < notis.size(); ++i)
        if (notis[i].auto_) CreateNoti(static_cast<int>(i));
}

void Notifications::CreateNoti(int index) {
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= notis.size()) return;
    MobileNotificationsManager* manager = Manager();
    if (!manager) return;
    const NotificationData& n = notis[static_cast<size_t>(index)];
    // Must come before CreateNotification, which overwrites the stored id, the one handle on the
    // earlier notification. With the setting off, the old one is still cancelled and no new one
    // follows.
    manager->CancelNotification(n.id);
    // For example 1 hour, 30 minutes and 5 seconds add up to 3600 + 1800 + 5 = 5405 seconds.
    const auto delay =
        std::chrono::hours{n.hours} + std::chrono::minutes{n.mins} + std::chrono::seconds{n.secs};
    // The language is chosen now, at scheduling; a later change of locale shows after the entry is
    // scheduled again.
    if (isTranslateId)
        manager->CreateNotification(n.id, GetTranslation(n.title), GetTranslation(n.description), delay);
    else
        manager->CreateNotification(n.id, n.title, n.description, delay);
}

void Notifications::CancelNoti(int index) {
    if (index < 0 || static_cast<size_t>(index) >= notis.size()) return;
    if (MobileNotificationsManager* manager = Manager())
        manager->CancelNotification(notis[static_cast<size_t>(index)].id);
}

void Notifications::CancelAllNotis() {
    // Goes past the list to the service, so notifications that are not in notis are cancelled too.
    if (MobileNotificationsManager* manager = Manager()) manager->CancelAllNotifications();
}

std::string Notifications::GetTranslation(const std::string& textId) const {
    // The locale's language ("de" of "de-DE"), then English.
    const std::string_view locale = engine::Locale::Current().name();
    // A name without a hyphen makes find return npos, and substr then takes the whole name.
    const std::string language(locale.substr(0, locale.find('-')));
    for (const std::string& lang : {language, std::string("en")}) {
        const auto table = translations.find(lang);
        if (table == translations.end()) continue;
        // The fallback works per text: a language table that lacks this one id still leads on to
        // English.
        if (const auto text = table->second.find(textId); text != table->second.end()) return text->second;
    }
    return textId;
}
