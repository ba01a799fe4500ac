#pragma once
/// The podium set of the menu scene: one podium per player of a game and the menu podium the
/// creature stands on under the main menu. At the end of a game the player podiums rise (last
/// place first, the winner last) with rank, name and skin, and the camera flies its ranking
/// path; going home sinks them and raises the menu podium, whose arrival shows the main menu.
/// Both ways first clear the played level away, so only the set is in view.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/GameScore.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace Pobbin::Game {

class Podium;

class RankingScene : public engine::Component {
public:
    /// The podium under the main menu.
    engine::Ref<Podium> menuPodium;
    /// The set's celebration effect; may be empty.
    engine::Ref<engine::GameObject> podiumVFX;
    /// Player podiums: entry i is for rank i + 1.
    std::vector<engine::Ref<Podium>> podiums;

    /// Builds the end-of-game set from the standings, best first, and starts the camera's
    /// ranking flight (which shows the ranking panel when it arrives).
    void Setup(const std::vector<GameScore>& finalScore);
    /// Sinks every player podium (the winner first, `delay` s a rank).
    void HidePodiums(float duration, float delay);
    /// Back to the menu state at once: camera in Menu, podiums gone, the menu podium rising
    /// (1.5 s; its arrival shows the main menu).
    void InstantMenu();
    /// The menu state with the menu podium already standing, for a way home that shows the
    /// main menu itself (the result card's home button).
    void MenuSetInPlace();
    /// The animated way back from the ranking: the camera returns, the podiums sink and the
    /// menu podium rises after 1.5 s.
    void ReturnMenuFromRanking();

    /// The standings of the last Setup, best first.
    const std::vector<GameScore>& standings() const { return _standings; }

    /// Seconds the menu podium takes to rise before the main menu shows.
    static constexpr float kMenuPodiumRiseSeconds = 1.5f;

    /// Hiding the set (a game starts) stops the menu podium's rise: no menu returns.
    void OnDisable() override;

private:
    void ClearLevel();
    void RaiseMenuPodium(float delay);
    std::vector<GameScore> _standings;
    int _menuPodiumRise = 0; ///< the pending return of a set without a menu podium
};

} // namespace Pobbin::Game
