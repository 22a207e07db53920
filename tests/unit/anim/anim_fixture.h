// A fresh world with the anim module installed, a recorder whose operations completion calls
// can reach, and the captured error lines since the test began.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/registry.h"

namespace animtest {

using namespace sw;

// Completion calls find these methods by their registered names, and the order of the strings in
// got is the order of the calls. DoneWith(5) adds "done 5".
struct Recorder : Behaviour {
    std::vector<std::string> got;
    void Done() { got.push_back("done"); }
    void DoneWith(int n) { got.push_back("done " + std::to_string(n)); }
};

class AnimTest : public ::testing::Test {
  protected:
    // The world is emptied before the module is installed into it. The log position is taken last,
    // so Errors() leaves out lines written by earlier tests or by this setup.
    void SetUp() override {
        World::Reset();
        anim::InstallAnimation();
        Register<Recorder>("AnimRecorder", [](auto& t) {
            t.Method("Done", &Recorder::Done);
            t.Method("DoneWith", &Recorder::DoneWith);
        });
        logcfg::SetEcho(false);
        logStart = logcfg::Count();
    }
    void TearDown() override {
        World::Reset();
        logcfg::SetEcho(true);
    }
    // Steps the world n times by dt seconds, with no real waiting, so tests can work out exact
    // times.
    static void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) World::Get().Step(dt);
    }
    // A line counts only when it starts with "error:"; the same text further along in a line is
    // ignored.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : logcfg::Since(logStart))
            if (l.rfind("error:", 0) == 0) out.push_back(l);
        return out;
    }
    Node* Make(const std::string& name, Node* parent = nullptr) {
        return World::Get().CreateObject(name, parent);
    }
    std::size_t logStart = 0;
};

}  // namespace animtest
