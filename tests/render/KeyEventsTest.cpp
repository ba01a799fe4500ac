// Desktop keys reach the outline switch on the player's creature through the same platform
// pump the play loop uses: SDL key events are pushed into a real (hidden) window's queue.
#include "engine/app/Harness.h"
#include "engine/app/PlatformEvents.h"
#include "engine/core/Template.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/core/GameComponentTypes.h"
#include "game/presentation/KeyboardInput.h"
#include "game/presentation/OutlineManager.h"
#include "game/scenes/GameScenes.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace Pobbin::Game;

// Queues SDL key-down events and follows them through the platform pump into KeyboardInput, then
// reads the outcome from the property block of the creature's renderer. Every check takes the same
// route: PushKey fills the queue, frame pumps it and steps the world, and secondOutline reads what
// the renderer now holds. A pushed key therefore has no effect until the next frame call.
void PushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

TEST(KeyEvents, SpaceAndAFromTheWindowSwitchTheCreaturesSecondOutline) {
    engine::WindowDesc desc;
    desc.width = 64;
    desc.height = 64;
    desc.hidden = true;
    desc.highDpi = false;
    auto made = engine::Window::Create(desc);
    ASSERT_TRUE(made) << made.error;
    SDL_PumpEvents();
    // Pumping first gathers the window's own start-up events into the queue, so the flush removes
    // them and the first frame sees only what the test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    engine::Harness h;
    RegisterGameComponentTypes();
    auto player = engine::Template::Instantiate(PlayerPrefabPath, nullptr);
    ASSERT_TRUE(player.object) << player.error;
    std::vector<OutlineManager*> outlines;
    h.world().FindObjectsOfType(outlines);
    ASSERT_EQ(outlines.size(), 1u) << "the player's creature carries the switch";
    OutlineManager& outline = *outlines[0];
    ASSERT_NE(outline.renderer(), nullptr);
    // A fresh block is filled on each call, so the value is the renderer's current one rather than
    // a copy from an earlier frame.
    auto secondOutline = [&] {
        engine::MaterialPropertyBlock block;
        outline.renderer()->GetPropertyBlock(block);
        return block.GetFloat("_SecondOutline");
    };
    KeyboardInput& keys = KeyboardInput::Of(h.world());
    // The pump runs before the step so that a queued key is seen by the world in that same frame.
    auto frame = [&] {
        (void)engine::PumpPlatformEvents(*made.window, nullptr, &keys);
        h.Step();
    };

    frame();
    EXPECT_EQ(secondOutline(), 0.0f);
    PushKey(SDLK_SPACE);
    frame();
    EXPECT_EQ(outline.value, 1.0f);
    EXPECT_EQ(secondOutline(), 1.0f);
    EXPECT_TRUE(h.log().Contains("aaa"));
    frame();
    EXPECT_EQ(secondOutline(), 1.0f) << "stays on after the key's frame";
    PushKey(SDLK_a, true); // a held key's repeat is no new press
    frame();
    EXPECT_EQ(secondOutline(), 1.0f);
    // The same key without the repeat flag does switch the outline off, which shows that the flag
    // alone held it back above. No key-up is ever pushed, so the switch has to act on the press.
    PushKey(SDLK_a);
    frame();
    EXPECT_EQ(secondOutline(), 0.0f);
}

} // namespace
