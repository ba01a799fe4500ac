/*
 * Gives each UI test its own simulated world on the phone profile and short ways to fill it with a
 * canvas and raycast targets. A test attaches Recorder components to those targets, sends pointer
 * input, and reads the callbacks back from one vector shared by all its recorders. That shared log
 * keeps the order across elements, and Names reduces it to strings that can be compared in one
 * assertion.
 */
#pragma once
// A harness world on a chosen device profile with a UI system, and helpers to build elements.
#include "engine/app/Harness.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace engine;

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { UseProfile("phone"); }
    // The profile is set through static calls and outlasts the fixture, so it is put back for
    // tests that don't choose one.
    void TearDown() override { (void)Screen::UseProfile("desktop"); }

    // A failed ASSERT returns from the enclosing function, which therefore has to be void. When
    // this fails within SetUp, the test body is skipped.
    static void UseProfile(const char* name) { ASSERT_TRUE(Screen::UseProfile(name)) << name; }

    UiSystem& ui() { return h.world().GetOrAddSystem<UiSystem>(); }
    EventSystem& events() { return ui().eventSystem(); }

    // The arguments are in a different order from CreateCanvas, which takes the name before match
    // and order.
    RectTransform& Canvas(float match = 0, int order = 0, const char* name = "Canvas") {
        return CreateCanvas(h.world(), name, match, order);
    }
    RectTransform& Element(RectTransform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pos = {}, Vector2 size = {}) {
        RectTransform& rt = CreateUiObject(h.world(), name, &parent);
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetAnchoredPosition(pos);
        rt.SetSizeDelta(size);
        return rt;
    }
    /// A raycast-target image covering `rect` of the parent (anchors), no offsets.
    Image& Target(RectTransform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax) {
        RectTransform& rt = Element(parent, name, anchorMin, anchorMax);
        return rt.gameObject().AddComponent<Image>();
    }

    Harness h;
};

/// Writes every pointer event it receives into a shared log as "name:kind".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // The event data is held by value, so a test can check the position or delta of an early event
    // after later ones have arrived.
    struct Entry {
        std::string what;
        PointerEventData data;
    };
    // The log belongs to the test and must stay alive for as long as this component can receive
    // events.
    explicit Recorder(std::vector<Entry>* log) : _log(log) {}
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Add("begin", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Add("end", e); }

private:
    void Add(const char* kind, const PointerEventData& e) {
        _log->push_back({gameObject().name + ":" + kind, e});
    }
    std::vector<Entry>* _log;
};

inline std::vector<std::string> Names(const std::vector<Recorder::Entry>& log) {
    std::vector<std::string> out;
    for (auto& e : log)
        out.push_back(e.what);
    return out;
}

} // namespace uitest
