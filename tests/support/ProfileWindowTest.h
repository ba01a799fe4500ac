#pragma once
// Render tests run once per screen profile (the test parameter) on a hidden window a third of
// that profile's size, so a phone frame renders quickly; the profile and the render globals
// go back to the desktop defaults afterwards.
#include "engine/platform/Screen.h"
#include "engine/render/Render.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class ProfileWindowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::Screen::UseProfile(GetParam()));
        engine::WindowDesc desc;
        desc.width = engine::Screen::width() / 3;
        desc.height = engine::Screen::height() / 3;
        desc.hidden = true;
        desc.highDpi = false;
        auto made = engine::Window::Create(desc);
        ASSERT_TRUE(made) << made.error;
        window = std::move(made.window);
        window->RefreshSize();
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        engine::Shader::ResetGlobals();
        (void)engine::Screen::UseProfile("desktop");
    }

    std::unique_ptr<engine::Window> window;
};

} // namespace testsupport
