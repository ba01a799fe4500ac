#include "game/core/PlayerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/EventsManager.h"

namespace Pobbin::Game {

struct PlayerManager::Record {
    int _level = 0;
    int _coins = 0;
    int _gems = 0;
    int _lifes = 0;
    bool tutorialCompleted = false;
};
KWIMBO_RECORD_FIELDS(PlayerManager::Record, _level, _coins, _gems, _lifes, tutorialCompleted)

void PlayerManager::Awake() {
    if (!instance) {
        instance = this;
        EventsManager::OnUpdate.Subscribe(this, &PlayerManager::DoUpdate);
        _subscribed = true;
    }
    LoadUser();
}

void PlayerManager::OnDestroy() {
    // The hub must never call a destroyed profile.
    if (_subscribed) EventsManager::OnUpdate.Unsubscribe(this, &PlayerManager::DoUpdate);
    _subscribed = false;
    if (instance == this) instance = nullptr;
}

void PlayerManager::SetLevel(int value) {
    _level = value;
    hasToSave = true;
}
void PlayerManager::SetCoins(int value) {
    const int old = _coins;
    _coins = value;
    hasToSave = true;
    EventsManager::CastGoldUpdated(_coins - old);
}
void PlayerManager::SetGems(int value) {
    _gems = value;
    hasToSave = true;
}
void PlayerManager::SetLifes(int value) {
    _lifes = value;
    hasToSave = true;
}

void PlayerManager::SaveData() {
    hasToSave = true;
}

void PlayerManager::LoadUser() {
    if (engine::PlayerPrefs::HasKey(kPlayerDataKey)) {
        const std::string text = engine::PlayerPrefs::GetString(kPlayerDataKey, "{}");
        Record record{_level, _coins, _gems, _lifes, tutorialCompleted};
        if (engine::StorageResult r = engine::JsonUtility::FromJsonOverwrite(text, record); !r) {
            KeepUnreadable(text, r.Reason());
            return;
        }
        _level = record._level;
        _coins = record._coins;
        _gems = record._gems;
        _lifes = record._lifes;
        tutorialCompleted = record.tutorialCompleted;
        return;
    }
    SetCoins(100);
    SetLevel(1);
    SetGems(100);
    SetLifes(100);
    tutorialCompleted = false;
}

void PlayerManager::KeepUnreadable(const std::string& text, const std::string& reason) {
    // The next save overwrites "PLAYER_DATA"; the unreadable text moves to a key of its own
    // first, so coins and progress can still be recovered by hand.
    std::string key = kUnreadableKey;
    for (int n = 2; engine::PlayerPrefs::HasKey(key); ++n) {
        if (engine::PlayerPrefs::GetString(key) == text) return; // kept already
        key = std::string(kUnreadableKey) + "_" + std::to_string(n);
    }
    engine::PlayerPrefs::SetString(key, text);
    (void)engine::PlayerPrefs::Save();
    engine::Log::Warning("Profile record \"" + std::string(kPlayerDataKey) + "\" cannot be read (" + reason +
                         "); its text is kept under \"" + key + "\"");
}

void PlayerManager::DoUpdate() {
    if (!hasToSave) return;
    currentTimeSave += engine::Time::deltaTime();
    if (currentTimeSave > 0.5f) {
        currentTimeSave = 0;
        hasToSave = false;
        WriteRecord();
    }
}

std::string PlayerManager::ToJson() const {
    return engine::JsonUtility::ToJson(Record{_level, _coins, _gems, _lifes, tutorialCompleted});
}

void PlayerManager::WriteRecord() {
    engine::JsonUtility::ToJson(Record{_level, _coins, _gems, _lifes, tutorialCompleted}, _json);
    engine::PlayerPrefs::SetString(kPlayerDataKey, _json);
    (void)engine::PlayerPrefs::Save(); // failures are logged by the store
}

void PlayerManager::OnApplicationPause(bool paused) {
    if (paused && hasToSave && instance == this) {
        currentTimeSave = 0;
        hasToSave = false;
        WriteRecord();
    }
}

void PlayerManager::OnApplicationQuit() {
    OnApplicationPause(true);
}

} // namespace Pobbin::Game
