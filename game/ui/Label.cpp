/*
 * Keeps a copy of each value written and passes the write on to the UI Text when there is one.
 * Text, colour and active state are answered from the copy. Scale and rotation are read from the
 * element's transform when it exists, so changes made to that transform elsewhere show up in those
 * two getters.
 */
#include "game/ui/Label.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace Pobbin::Game::UI {

void Label::Set(std::string_view value) {
    _value.assign(value);
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void Label::SetColor(engine::Color color) {
    _color = color;
    if (engine::Text* t = text.Get()) t->SetColor(color);
}

void Label::SetActive(bool active) {
    _active = active;
    if (engine::Text* t = text.Get()) t->gameObject().SetActive(active);
}

engine::Transform* Label::transform() const {
    engine::Text* t = text.Get();
    return t ? &t->transform() : nullptr;
}

engine::Vector3 Label::localScale() const {
    const engine::Transform* tr = transform();
    return tr ? tr->localScale() : _scale;
}

void Label::SetLocalScale(engine::Vector3 scale) {
    _scale = scale;
    if (engine::Text* t = text.Get()) {
        t->transform().SetLocalScale(scale);
        // A label shrunk to nothing stops drawing rather than emitting empty glyphs.
        const bool visible = scale.x != 0 && scale.y != 0;
        // Scale (0, 1, 1) disables the Text and (1, 1, 1) enables it again; z plays no part.
        if (t->enabled() != visible) t->SetEnabled(visible);
    }
}

engine::Quaternion Label::localRotation() const {
    const engine::Transform* tr = transform();
    return tr ? tr->localRotation() : _rotation;
}

void Label::SetLocalRotation(engine::Quaternion rotation) {
    _rotation = rotation;
    if (engine::Transform* tr = transform()) tr->SetLocalRotation(rotation);
}

} // namespace Pobbin::Game::UI
