#pragma once
/// One podium of the ranking set: a group (the podium and the creature on it) that rises out
/// of the ground and sinks back, the player's rank and name on a label group above it, and the
/// creature's start jump followed by idle animations switched at random every 3 to 5 seconds
/// (never the same one twice in a row). The menu podium is one too, without a rank: its rise
/// ends by showing the main menu.
///
/// Tweens run on game time, tied to this component; the idle switch runs from the hub's
/// OnUpdate while the podium is enabled. Every referenced part may be absent (a headless set).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "game/characters/KwimboData.h"

#include <memory>

namespace engine {
class Animator;
class GameObject;
class Material;
class Renderer;
class TextLabel;
class Transform;
} // namespace engine

namespace Pobbin::Game {

namespace Kwimbo {
class KwimboFace;
}

class Podium : public engine::Component {
public:
    /// The player's name; its size is 60 for the human player and 40 for the others.
    engine::Ref<engine::TextLabel> playerName;
    /// "1º", "2º", ...
    engine::Ref<engine::TextLabel> playerRank;
    /// The group that rises and sinks.
    engine::Ref<engine::GameObject> models;
    /// The labels' group: scaled to 0 while hidden.
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::Animator> animator;
    /// The creature's renderer; its shared material shows the player's skin.
    engine::Ref<engine::Renderer> renderer;
    /// The creature's face, as on the level; the winner grins on its podium. May be empty.
    engine::Ref<Kwimbo::KwimboFace> face;
    /// The human player's in-game skin, and the one shown for it on the podium instead.
    std::shared_ptr<engine::Material> playerMaterial;
    std::shared_ptr<engine::Material> playerPodiumMaterial;

    /// Label text sizes, in label units (metres = size x kLabelMetresPerSize).
    static constexpr int kPlayerNameSize = 60;
    static constexpr int kOpponentNameSize = 40;
    static constexpr float kLabelMetresPerSize = 0.008f;

    /// Fills the labels and the skin and raises the podium (50 units, 3 s, 0.3 s a rank).
    void Setup(int rank, const KwimboData& playerData);
    /// Rises from `position` units below over `duration` s, starting (players - rank) x
    /// `delay` s from now; the labels scale in when it has arrived.
    void ShowPodium(float position, float duration, float delay);
    /// The menu podium's rise; its arrival shows the main menu.
    void ShowMenuPodium(float position, float duration, float delay);
    /// The menu podium standing at once, without a rise (and without showing the main menu).
    void StandMenuPodium();
    /// Sinks `position` units over `duration` s after rank x `delay` s, then deactivates.
    void HidePodium(float position, float duration, float delay);
    /// The creature's start jump.
    void DoJumpAnim();
    /// The idle switch, each frame while enabled.
    void DoUpdate();

    // --- read-only views ---------------------------------------------------------------------
    int kwimboRank() const { return _kwimboRank; }
    int kwimboId() const { return _kwimboID; }
    int lastAnimation() const { return _lastAnimation; }
    bool canBehave() const { return _canBehave; }
    float timeToChange() const { return _timeToChange; }
    engine::Tween moveTween() const { return _moveTween; }
    /// The name's size as last set (60 or 40).
    int playerNameSize() const { return _nameSize; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Started(bool withRank);
    void SetCanvasScale(float scale);
    engine::Transform* ModelsTransform() const;

    bool _canBehave = false;
    int _kwimboRank = 0;
    int _kwimboID = 0;
    int _lastAnimation = 0;
    float _timeToChange = 0;
    float _animationTimer = 0;
    int _nameSize = kOpponentNameSize;
    engine::Tween _moveTween;
    bool _subscribed = false;
};

} // namespace Pobbin::Game
