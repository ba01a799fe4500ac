#include "game/core/PlayerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/EventsManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <regex>
#include <vector>

namespace Pobbin::Game {

struct PlayerManager::Record {
    int _level = 0;
    int _coins = 0;
    int _gems = 0;
    int _lifes = 0;
    bool tutorialCompleted = false;
};

struct PlayerManager::Recovered {
    Record record{1, 100, 100, 100, false}; ///< a new profile's values where nothing was read
    std::vector<const char*> names;         ///< the fields read from the text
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
namespace {
int Saturated(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
} // namespace

void PlayerManager::SetCoins(int value) {
    const int old = _coins;
    _coins = value;
    hasToSave = true;
    // From a large balance to a negative one the difference does not fit an int.
    EventsManager::CastGoldUpdated(Saturated(static_cast<std::int64_t>(_coins) - old));
}

void PlayerManager::AddCoins(int amount) {
    SetCoins(Saturated(static_cast<std::int64_t>(_coins) + amount));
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
    using engine::PlayerPrefs;
    if (PlayerPrefs::HasKey(kPlayerDataKey)) {
        if (!PlayerPrefs::HoldsString(kPlayerDataKey)) {
            const std::string text = PlayerPrefs::ValueText(kPlayerDataKey);
            KeepUnreadable(text, "it is not stored as text");
            Recover(text);
            return;
        }
        const std::string text = PlayerPrefs::GetString(kPlayerDataKey, "{}");
        Record record{_level, _coins, _gems, _lifes, tutorialCompleted};
        if (engine::StorageResult r = engine::JsonUtility::FromJsonOverwrite(text, record); !r) {
            KeepUnreadable(text, r.Reason());
            Recover(text);
            return;
        }
        _level = record._level;
        _coins = record._coins;
        _gems = record._gems;
        _lifes = record._lifes;
        tutorialCompleted = record.tutorialCompleted;
        return;
    }
    if (auto unreadable = PlayerPrefs::UnreadableText(kPlayerDataKey)) {
        // The store has already kept the value aside (and said so); what it held still counts.
        Recover(*unreadable);
        return;
    }
    SetCoins(100);
    SetLevel(1);
    SetGems(100);
    SetLifes(100);
    tutorialCompleted = false;
}

PlayerManager::Recovered PlayerManager::RecoverFields(const std::string& text) {
    Recovered out;
    // A number is taken only where something follows it: at the cut of a truncated record
    // "250" may have been "2500".
    const auto number = [&](const char* name, int& field) {
        const std::regex pattern(std::string("\"") + name + R"("\s*:\s*(-?[0-9]{1,10})\s*[,}])");
        std::smatch m;
        if (!std::regex_search(text, m, pattern)) return;
        const long long v = std::stoll(m[1].str());
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return;
        field = static_cast<int>(v);
        out.names.push_back(name);
    };
    number("_level", out.record._level);
    number("_coins", out.record._coins);
    number("_gems", out.record._gems);
    number("_lifes", out.record._lifes);
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"("tutorialCompleted"\s*:\s*(true|false))"))) {
        out.record.tutorialCompleted = m[1].str() == "true";
        out.names.push_back("tutorialCompleted");
    }
    return out;
}

void PlayerManager::Recover(const std::string& text) {
    // Never an all-zero profile that the next save would write over the player's progress:
    // what can still be read, and the new player's values for the rest.
    const Recovered r = RecoverFields(text);
    SetCoins(r.record._coins);
    SetLevel(r.record._level);
    SetGems(r.record._gems);
    SetLifes(r.record._lifes);
    tutorialCompleted = r.record.tutorialCompleted;
    std::string names;
    for (const char* n : r.names)
        names += (names.empty() ? "" : ", ") + std::string(n);
    engine::Log::Warning("Profile rebuilt from the unreadable record: " +
                         (names.empty() ? std::string("nothing could be read, so it starts as a new profile")
                                        : "read " + names + "; the other fields start as in a new profile"));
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
