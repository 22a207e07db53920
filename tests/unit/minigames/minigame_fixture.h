// A headless world for the activity games: the main camera, a canvas (scale 0.01, so child
// positions are reference pixels and world positions units), UI objects with pictures and
// group settings, completion events that write a log line, and the pointer moved to a world
// point for the handlers that follow the finger.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/reflect/registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"
#include "tests/unit/game/core_fixture.h"

namespace minigametest {

class MinigameTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        sw::ui::InstallUi();
        auto* cam = Make("Main Camera");
        cam->place().setPosition({0, 0, -100});
        cam->Add<sw::Camera>();
        canvas = Make("Canvas");
        canvas->place().setOwnScale({0.01f, 0.01f, 0.01f});
        canvas->Add<sw::ui::Canvas>();
    }

    // A picture element at world point (x, y), 150 reference pixels across.
    sw::Node* Item(const std::string& name, float x, float y, sw::Node* parent = nullptr) {
        auto* go = MakeUi(name, parent ? parent : canvas);
        go->place().setPosition({x, y, 0});
        go->Get<sw::ui::Rect>()->size = {150, 150};
        go->Add<sw::ui::Image>()->sprite = Pic(150, 150, name + "-pic");
        go->Add<sw::ui::Group>();
        return go;
    }
    // A completion event: one log line `text` each time it is raised.
    sw::Binding Logs(const std::string& text) {
        auto* go = Make("Event-" + text);
        go->Add(*sw::registry::Find("LogLine"));
        sw::Binding b;
        b.target = go;
        b.method = "Write";
        b.arg = text;
        return b;
    }
    long Count(const std::string& line) const {
        auto l = Lines();
        return std::count(l.begin(), l.end(), line);
    }
    // Puts the finger at a world point (it is read by the handlers that follow it).
    static void FingerAt(sw::Vec3 world) {
        const sw::Vec3 s = sw::Camera::Main()->WorldToScreen(world);
        sw::input::PointerMove({s.x, s.y});
        Frames(1);
    }
    static sw::Vec3 At(sw::Node* go) { return go->place().position(); }
    static void Place(sw::Node* go, float x, float y) { go->place().setPosition({x, y, 0}); }
    static float Alpha(sw::Node* go) { return go->Get<sw::ui::Group>()->alpha; }

    sw::Node* canvas = nullptr;
};

}  // namespace minigametest
