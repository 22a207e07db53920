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
    auto* eyes = Named("Canvas/Patient/Eyes-2").GetComponent<sw::ui::Image>();
    bool closed = false, openedAgain = false;
    for (int i = 0; i < 5 * 60 && !openedAgain; ++i) {
        Frames(1);
        const bool shut = eyes->enabled() && eyes->sprite && eyes->sprite->name == "eyes-closed-2";
        if (shut) closed = true;
        if (closed && !shut) openedAgain = true;
    }
    EXPECT_TRUE(closed) << "no blink in 5 s";
    EXPECT_TRUE(openedAgain) << "the eyes stayed shut";
    EXPECT_FALSE(Named("Canvas/Patient/Eyes-0").activeInHierarchy()) << "only the patient shown";
}

INSTANTIATE_TEST_SUITE_P(Scenes, Blinking, ::testing::Values("Intro", "Success"));

}  // namespace
