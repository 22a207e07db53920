// A headless world with the UI installed, a canvas at the origin (scale 0.01, so one local
// unit is one reference pixel) and a recorder whose operations can be bound.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/ui/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui.h"

namespace uitest {

using namespace sw;

// Keeps one string per call in the order the calls arrive, so a test can compare a whole sequence
// at once. Only HitObj accepts a null node; the other methods taking a node dereference it.
struct Recorder : Behaviour {
    std::vector<std::string> got;
    void Hit() { got.push_back("hit"); }
    void HitInt(int n) { got.push_back("int " + std::to_string(n)); }
    void HitBool(bool b) { got.push_back(b ? "on" : "off"); }
    void HitObj(Node* g) { got.push_back("obj " + (g ? g->name() : std::string("none"))); }
    void Begin(Node* g) { got.push_back("begin " + g->name()); }
    void Drag(Node* g) { got.push_back("drag " + g->name()); }
    void End(Node* g) { got.push_back("end " + g->name()); }
    void Down(Node* g) { got.push_back("down " + g->name()); }
};

class UiTest : public ::testing::Test {
  protected:
    // The world is emptied first so nothing carries over from an earlier test, and Recorder is
    // registered before one is added below. A derived fixture must call this before it uses
    // canvas, rec or Element.
    void SetUp() override {
        World::Reset();
        ui::AttachRenderer(nullptr);
        ui::InstallUi();
        Register<Recorder>("UiRecorder", [](auto& t) {
            t.Method("Hit", &Recorder::Hit);
            t.Method("HitInt", &Recorder::HitInt);
            t.Method("HitBool", &Recorder::HitBool);
            t.Method("HitObj", &Recorder::HitObj);
            t.Method("Begin", &Recorder::Begin);
            t.Method("Drag", &Recorder::Drag);
            t.Method("End", &Recorder::End);
            t.Method("Down", &Recorder::Down);
        });
        auto& w = World::Get();
        Node* cam = w.CreateObject("Main Camera");
        cam->place().setOwnPosition({0, 0, -100});
        cam->Add<Camera>();
        canvas = w.CreateObject("Canvas");
        // At this scale an element of 200 by 40 covers 2 by 0.4 world units.
        canvas->place().setOwnScale({0.01f, 0.01f, 0.01f});
        canvas->Add<ui::Canvas>();
        rec = w.CreateObject("recorder")->Add<Recorder>();
    }
    void TearDown() override { World::Reset(); }

    // An image element centred at `pos` (reference pixels from the screen centre, y up).
    Node* Element(const std::string& name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
        // Without a parent the element hangs directly under the canvas.
        Node* go = World::Get().CreateObject(name, parent ? parent : canvas);
        auto* rt = go->Add<ui::Rect>();
        rt->size = size;
        rt->setOffset(pos);
        go->Add<ui::Image>();
        return go;
    }
    // The method is looked up by its registered name, so it has to be one of the strings given to
    // t.Method in SetUp.
    Binding Bind(const std::string& method, Arg arg = {}) {
        return Binding{Ref<Node>(&rec->node()), "", method, std::move(arg)};
    }
    static void Frame() { World::Get().Step(1.0 / 60); }
    // The press and the release each get a frame of their own; without the one between them, both
    // would fall into the same step. A tap therefore moves the world on by two frames, 1/30 of a
    // second.
    static void Tap(Vec2 window) {
        input::PointerDown(window);
        Frame();
        input::PointerUp();
        Frame();
    }
    static Vec2 At(const Node& go) { return ui::ScreenPointOf(go); }

    // Both point into the world, which SetUp fills and TearDown resets, so they are only good
    // within one test.
    Node* canvas = nullptr;
    Recorder* rec = nullptr;
};

}  // namespace uitest
