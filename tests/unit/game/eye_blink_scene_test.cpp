// The characters who look at the child blink: the introduction and the success scene run a
// blink on the eyes of the patient shown, in that patient's own eye pictures.
#include <gtest/gtest.h>

#include <string>

#include "flow_fixture.h"
#include "platform/ui/graphics.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;

class Blinking : public FlowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Blinking, ThePatientsEyesCloseWithinAFewSecondsAndOpenAgain) {
    CommonManager::curCharId = 2;
    ASSERT_EQ(sw::scenes::LoadNow(GetParam()), "");
    auto* eyes = Named("Canvas/Patient/Eyes-2").Get<sw::ui::Image>();
    bool closed = false, openedAgain = false;
    for (int i = 0; i < 5 * 60 && !openedAgain; ++i) {
        Frames(1);
        const bool shut = eyes->enabled() && eyes->sprite && eyes->sprite->name == "eyes-closed-2";
        if (shut) closed = true;
        if (closed && !shut) openedAgain = true;
    }
    EXPECT_TRUE(closed) << "no blink in 5 s";
    EXPECT_TRUE(openedAgain) << "the eyes stayed shut";
    EXPECT_FALSE(Named("Canvas/Patient/Eyes-0").onInTree()) << "only the patient shown";
}

INSTANTIATE_TEST_SUITE_P(Scenes, Blinking, ::testing::Values("Intro", "Success"));

}  // namespace

namespace {

// The menu's badges blink too, each in its own patient's eye pictures, and only while blinking
// do they cover the badge's painted eyes.
TEST_F(FlowTest, TheMenusBadgesBlink) {
    ASSERT_EQ(sw::scenes::LoadNow("Menu"), "");
    Frames(1);
    for (int n = 0; n < 5; ++n) {
        auto* blink = Named("Canvas/Patient-" + std::to_string(n) + "/Eyes/Blink")
                          .Get<sw::ui::Image>();
        EXPECT_FALSE(blink->enabled()) << "badge " << n << " covered before its first blink";
    }
    auto* blink = Named("Canvas/Patient-3/Eyes/Blink").Get<sw::ui::Image>();
    bool closed = false;
    for (int i = 0; i < 6 * 60 && !closed; ++i) {
        Frames(1);
        closed = blink->enabled() && blink->sprite && blink->sprite->name == "eyes-closed-3";
    }
    EXPECT_TRUE(closed) << "badge 3 did not blink in 6 s";
}

}  // namespace
