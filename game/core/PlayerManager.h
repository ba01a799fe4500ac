#pragma once
/// The player's profile on the device: level, coins, gems, lives and the tutorial flag, kept
/// in the store as one JSON record under "PLAYER_DATA" and saved shortly after any change.
#include "engine/core/Component.h"

#include <string>

namespace Pobbin::Game {

class PlayerManager : public engine::Component {
public:
    /// The registered profile (the first created), or null.
    static inline PlayerManager* instance = nullptr;

    /// The profile changed since the last save.
    bool hasToSave = false;
    /// Game seconds accumulated since the profile became unsaved.
    float currentTimeSave = 0;
    /// The tutorial game has been finished.
    bool tutorialCompleted = false;

    int Level() const { return _level; }
    void SetLevel(int value);
    int Coins() const { return _coins; }
    /// Stores the balance, then raises OnGoldUpdated with new minus old (held to the int
    /// range); marks for saving.
    void SetCoins(int value);
    /// SetCoins of the balance plus `amount`, held to the int range instead of wrapping.
    void AddCoins(int amount);
    int Gems() const { return _gems; }
    void SetGems(int value);
    int Lifes() const { return _lifes; }
    void SetLifes(int value);

    /// Loads the profile from the store, or creates the default one on a first start. A record
    /// that cannot be read is kept aside and the profile rebuilt from the fields that can still
    /// be read, the rest as in a new profile; it is then saved.
    void LoadUser();
    /// Marks the profile for saving.
    void SaveData();
    /// The autosave step, run on every OnUpdate: writes the record once more than 0.5 s of
    /// game time has passed since the profile became unsaved.
    void DoUpdate();

    /// The record as stored: {"_level":..,"_coins":..,"_gems":..,"_lifes":..,"tutorialCompleted":..}.
    std::string ToJson() const;

    void Awake() override;
    void OnDestroy() override;
    /// A pending change is written at once when the application goes to the background or quits.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// The store key and the key prefix under which an unreadable record is kept.
    static constexpr const char* kPlayerDataKey = "PLAYER_DATA";
    static constexpr const char* kUnreadableKey = "PLAYER_DATA_UNREADABLE";

    struct Record;
    struct Recovered;
    /// The fields of a damaged record that can still be read, over a new profile's values.
    static Recovered RecoverFields(const std::string& text);

private:
    void WriteRecord();
    void KeepUnreadable(const std::string& text, const std::string& reason);
    void Recover(const std::string& text);

    int _level = 0;
    int _coins = 0;
    int _gems = 0;
    int _lifes = 0;
    bool _subscribed = false;
    std::string _json; ///< reused text buffer of the record
};

} // namespace Pobbin::Game
