#pragma once
/// A text label a panel writes to: the UI Text it shows on (absent in a scene built without a
/// canvas, such as the director's headless tests) and the text, colour, visibility, scale and
/// rotation last given to it. With a Text every write goes to the element as well, so reading
/// a label back gives the same answer with or without one.
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <ostream>
#include <string>
#include <string_view>

namespace engine {
class Text;
class Transform;
} // namespace engine

namespace Pobbin::Game::UI {

class Label {
public:
    /// The element shown; empty for a label kept as text only.
    engine::Ref<engine::Text> text;

    /// Writes the text; keeps its capacity, so a label rewritten each frame allocates nothing
    /// once its longest text has been seen.
    void Set(std::string_view value);
    const std::string& value() const { return _value; }

    engine::Color color() const { return _color; }
    void SetColor(engine::Color color);

    /// Switches the element's object on or off.
    void SetActive(bool active);
    bool activeSelf() const { return _active; }

    /// The element's local scale and rotation (kept here when there is no element).
    engine::Vector3 localScale() const;
    void SetLocalScale(engine::Vector3 scale);
    engine::Quaternion localRotation() const;
    void SetLocalRotation(engine::Quaternion rotation);

    /// The element's transform, or null.
    engine::Transform* transform() const;

    friend bool operator==(const Label& label, std::string_view value) { return label._value == value; }
    friend std::ostream& operator<<(std::ostream& out, const Label& label) { return out << label._value; }

private:
    std::string _value;
    engine::Color _color = engine::Color::white();
    bool _active = true;
    engine::Vector3 _scale{1, 1, 1};
    engine::Quaternion _rotation;
};

} // namespace Pobbin::Game::UI
