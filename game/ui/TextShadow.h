#pragma once
/// Keeps a label's drop shadow (a darker copy drawn just under it) saying what the label says:
/// after each frame's updates it copies the label's text and visibility when they changed, so a
/// panel writes only the label.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace Pobbin::Game::UI {

class TextShadow : public engine::Component {
public:
    /// The label this shadows; the shadow is the Text on this object.
    engine::Ref<engine::Text> source;

    void LateUpdate() override { Follow(); }
    void OnEnable() override { Follow(); }
    /// Copies the label's text and visibility now.
    void Follow();
};

} // namespace Pobbin::Game::UI
