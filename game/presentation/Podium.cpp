/*
 * Moves a podium's group up and down with one tween held in _moveTween, and runs its creature's
 * jump and idles around that movement. Setup stores the rank, fills the labels and skin and then
 * calls ShowPodium; when the rise begins, Started plays the jump and sets _canBehave, which lets
 * DoUpdate switch idles until the podium has sunk. Each new movement kills the one before it, so
 * two tweens do not pull at the same group. Label scaling goes through SetCanvasScale, which reads
 * _nameSize, so that size has to be set before the labels appear.
 */
#include "game/presentation/Podium.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLabel.h"
#include "game/characters/KwimboFace.h"
#include "game/core/EventsManager.h"
#include "game/core/GameInfoManager.h"
#include "game/presentation/SkinMaterials.h"
#include "game/ui/MenuDirector.h"

#include <charconv>

namespace Pobbin::Game {

namespace {

// The human player plus one for each configured AI; without an info manager the count is 1.
int Players() {
    const GameInfoManager* info = GameInfoManager::instance;
    return 1 + (info ? static_cast<int>(info->gameplayParams.aiConfigurations.size()) : 0);
}

} // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void Podium::Awake() {
    // Every parameter exists from the start, so no idle switch in play allocates one.
    if (engine::Animator* a = animator.Get()) {
        a->SetInteger("rank", a->GetInteger("rank"));
        a->SetInteger("random", a->GetInteger("random"));
        a->SetBool("doNeutral", a->GetBool("doNeutral"));
        // A trigger has no value to write back to itself as the lines above do, so it is set and
        // at once reset, which leaves it unfired.
        a->SetTrigger("doStart");
        a->ResetTrigger("doStart");
    }
}

void Podium::OnEnable() {
    // The flag pairs each Subscribe with one Unsubscribe, so DoUpdate runs once a frame and the
    // idle timer keeps its pace.
    if (_subscribed) return;
    EventsManager::OnUpdate.Subscribe(this, &Podium::DoUpdate);
    _subscribed = true;
}

void Podium::OnDisable() {
    if (_subscribed) {
        EventsManager::OnUpdate.Unsubscribe(this, &Podium::DoUpdate);
        _subscribed = false;
    }
    if (_moveTween.IsActive()) _moveTween.Kill();
}

engine::Transform* Podium::ModelsTransform() const {
    engine::GameObject* group = models.Get();
    return group ? &group->transform() : nullptr;
}

// Scales the label group and both texts together. At scale 1 a name of size 60 is 60 x 0.008 =
// 0.48 m and one of size 40 is 0.32 m; at scale 0 both vanish.
void Podium::SetCanvasScale(float scale) {
    engine::GameObject* labels = canvas.Get();
    if (!labels) return;
    labels->transform().SetLocalScale({scale, scale, scale});
    // 3D labels are sized in metres, not by their object's scale: the group's scale is
    // carried over to them.
    if (engine::TextLabel* name = playerName.Get())
        name->size = static_cast<float>(_nameSize) * kLabelMetresPerSize * scale;
    // The rank has the same size on every podium, half as large again as the human player's name:
    // 60 x 1.5 x 0.008 = 0.72 m at scale 1.
    if (engine::TextLabel* rank = playerRank.Get())
        rank->size = static_cast<float>(kPlayerNameSize) * 1.5f * kLabelMetresPerSize * scale;
}

// --- set-up ------------------------------------------------------------------------------------

void Podium::Setup(int rank, const KwimboData& playerData) {
    _canBehave = false;
    // No idle has the number -1, so the first switch after this may pick any of the four.
    _lastAnimation = -1;
    _kwimboRank = rank;
    _kwimboID = playerData.KwimboId;

    if (engine::TextLabel* label = playerRank.Get()) {
        char buffer[16];
        // to_chars writes no terminating zero, so the text is cut at the end pointer it returns.
        char* end = std::to_chars(buffer, buffer + 8, rank).ptr;
        label->text.assign(buffer, end);
        label->text += "\xC2\xBA"; // º
    }
    _nameSize = playerData.KwimboId == 0 ? kPlayerNameSize : kOpponentNameSize;
    if (engine::TextLabel* label = playerName.Get()) label->text = playerData.kwimboName;

    if (engine::Renderer* creature = renderer.Get()) {
        std::shared_ptr<engine::Material> skin = SkinMaterials::Get(playerData.kwimboMaterial);
        // The podium skin replaces only the very material object set as playerMaterial, and only
        // when a podium version is set; other skins are shown as they are.
        creature->sharedMaterial = skin && skin == playerMaterial && playerPodiumMaterial ? playerPodiumMaterial : skin;
    }
    ShowPodium(50, 3, 0.3f);
}

// --- rising and sinking ------------------------------------------------------------------------

void Podium::Started(bool withRank) {
    DoJumpAnim();
    if (withRank)
        if (engine::Animator* a = animator.Get()) a->SetInteger("rank", _kwimboRank);
    // Timer and interval start afresh here, so the jump has at least 3 seconds before the first
    // idle switch.
    _timeToChange = engine::Random::Range(3.0f, 5.0f);
    _animationTimer = 0;
    _canBehave = true;
    // The winner grins for as long as the podium stands; the others look on calmly.
    if (Kwimbo::KwimboFace* f = face.Get())
        f->SetMood(withRank && _kwimboRank == 1 ? Kwimbo::KwimboMood::Happy : Kwimbo::KwimboMood::Calm,
                   withRank && _kwimboRank == 1 ? 1e6f : 0.0f);
}

// The group is lowered and the labels shrunk before the object is activated, so the podium is not
// seen standing at its final place first. Without a group there is no rise, and Started is not
// called.
void Podium::ShowPodium(float position, float duration, float delay) {
    SetCanvasScale(0);
    if (engine::Transform* group = ModelsTransform()) group->SetLocalPosition({0, -position, 0});
    gameObject().SetActive(true);
    if (_moveTween.IsActive()) _moveTween.Kill();
    engine::Transform* group = ModelsTransform();
    if (!group) return;
    // The last rank rises first and the winner last: with 4 players and a delay of 0.3, rank 4
    // waits 0 s and rank 1 waits (4 - 1) x 0.3 = 0.9 s.
    const float wait = static_cast<float>(Players() - _kwimboRank) * delay;
    _moveTween = engine::Tween::LocalMove(*group, engine::Vector3::zero(), duration)
                     .SetEase(engine::Ease::OutBack)
                     .SetDelay(wait)
                     .OnStart([this] { Started(true); })
                     .OnComplete([this] {
                         _moveTween = {};
                         // The tween changes the transform's scale alone; each step is passed on
                         // to SetCanvasScale so that the text sizes grow with it.
                         if (engine::GameObject* labels = canvas.Get())
                             engine::Tween::Scale(labels->transform(), engine::Vector3::one(), 0.2f)
                                 .SetEase(engine::Ease::OutBack)
                                 .OnUpdate([this, labels] { SetCanvasScale(labels->transform().localScale().x); });
                     });
}

void Podium::ShowMenuPodium(float position, float duration, float delay) {
    if (engine::Transform* group = ModelsTransform()) group->SetLocalPosition({0, -position, 0});
    gameObject().SetActive(true);
    if (_moveTween.IsActive()) _moveTween.Kill();
    engine::Transform* group = ModelsTransform();
    // Shared by both branches below, so the main menu also comes up when there is no group to
    // raise.
    auto arrived = [] {
        if (UI::MenuDirector::instance) UI::MenuDirector::instance->ReturnHome();
    };
    if (!group) {
        // Nothing to move: the rise is a wait of the same length.
        _moveTween = engine::Tween::DelayedCall(duration + delay, arrived).SetTarget(*this);
        return;
    }
    _moveTween = engine::Tween::LocalMove(*group, engine::Vector3::zero(), duration)
                     .SetEase(engine::Ease::OutBack)
                     .SetDelay(delay)
                     .OnStart([this] { Started(false); })
                     .OnComplete([this, arrived] {
                         _moveTween = {};
                         arrived();
                     });
}

void Podium::StandMenuPodium() {
    // A rise still under way would go on moving the group after it has been put in place.
    if (_moveTween.IsActive()) _moveTween.Kill();
    if (engine::Transform* group = ModelsTransform()) group->SetLocalPosition(engine::Vector3::zero());
    gameObject().SetActive(true);
    // Called directly, because here no tween start does it.
    Started(false);
}

// The labels shrink at once, while the group waits its turn; the creature keeps switching idles
// until it is fully down.
void Podium::HidePodium(float position, float duration, float delay) {
    if (engine::GameObject* labels = canvas.Get())
        engine::Tween::Scale(labels->transform(), engine::Vector3::zero(), 0.2f)
            .SetEase(engine::Ease::OutBack)
            .OnUpdate([this, labels] { SetCanvasScale(labels->transform().localScale().x); });
    if (_moveTween.IsActive()) _moveTween.Kill();
    auto sunk = [this] {
        // The handle is emptied before deactivating because OnDisable kills whatever tween it
        // still holds, which here would be the one now completing.
        _moveTween = {};
        _canBehave = false;
        gameObject().SetActive(false);
    };
    engine::Transform* group = ModelsTransform();
    // The winner sinks first, the reverse of the rise: with a delay of 0.3, rank 1 waits 0.3 s and
    // rank 4 waits 1.2 s.
    const float wait = static_cast<float>(_kwimboRank) * delay;
    if (!group) {
        // Lasts as long as the wait and the sinking together, so a podium without a group is
        // deactivated at the same moment as one with it.
        _moveTween = engine::Tween::DelayedCall(duration + wait, sunk).SetTarget(*this);
        return;
    }
    _moveTween = engine::Tween::LocalMove(*group, {0, -position, 0}, duration)
                     .SetEase(engine::Ease::InBack)
                     .SetDelay(wait)
                     .OnComplete(sunk);
}

void Podium::DoJumpAnim() {
    if (engine::Animator* a = animator.Get()) {
        // Back from the idle set, so the jump is not left for an idle at once.
        a->SetBool("doNeutral", false);
        a->SetTrigger("doStart");
    }
}

// --- idle switching ----------------------------------------------------------------------------

void Podium::DoUpdate() {
    if (!_canBehave) return;
    _animationTimer += engine::Time::deltaTime();
    if (_animationTimer < _timeToChange) return;
    _animationTimer = 0;
    _timeToChange = engine::Random::Range(3.0f, 5.0f);
    int candidates[4];
    int count = 0;
    // Leaving the last idle out of the list gives a different one with a single draw: after idle 2
    // the list is 0, 1, 3, and index 2 picks idle 3.
    for (int k = 0; k < 4; ++k)
        if (k != _lastAnimation) candidates[count++] = k;
    const int pick = candidates[engine::Random::Range(0, count)];
    _lastAnimation = pick;
    if (engine::Animator* a = animator.Get()) {
        a->SetBool("doNeutral", true);
        a->SetInteger("random", pick);
    }
}

} // namespace Pobbin::Game
