// The activity scenes as drawn against the distances their games measure: what looks like a
// place to let go is within the reach of that place, the way a tool takes to what it should
// catch passes nothing else, and nothing a child must see sits under something else.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/rect.h"
#include "tests/unit/game/flow_fixture.h"

namespace {

using flowtest::FlowTest;
using flowtest::Named;
using sw::Vec2;
using sw::Vec3;

struct Box {
    Vec2 min, max;
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::vector<Vec3> Corners(const sw::Node& n) {
    sw::ui::LocalRect r;
    EXPECT_TRUE(sw::ui::RectOf(n, r)) << n.path();
    std::vector<Vec3> out;
    for (Vec2 c : {r.min, r.max, Vec2{r.min.x, r.max.y}, Vec2{r.max.x, r.min.y}})
        out.push_back(n.place().ToWorld({c.x, c.y, 0}));
    return out;
}

Box BoxOf(const sw::Node& n) {
    auto c = Corners(n);
    Box b{{c[0].x, c[0].y}, {c[0].x, c[0].y}};
    for (auto& p : c) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

float SegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0;
    t = std::clamp(t, 0.f, 1.f);
    return Vec3::Distance(p, a + ab * t);
}

class ActivityLayout : public FlowTest {};

TEST_F(ActivityLayout, TheBoxAndTheTrayAreDrawnWithinTheReachOfTheirDropSpot) {
    struct Case {
        const char* scene;
        const char* picture;
        const char* spot;
    } cases[] = {
        {"ToyBox", "Canvas/Targets/DropArea", "Canvas/Targets/DropArea/Spot"},
        {"Instruments", "Canvas/Targets/DropArea", "Canvas/Targets/DropArea"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sw::scenes::LoadNow(c.scene), "");
        const Vec3 spot = Named(c.spot).place().position();
        for (const Vec3& corner : Corners(Named(c.picture)))
            EXPECT_LT(Vec3::Distance(corner, spot), 1.5f)
                << c.scene << ": a corner at " << corner.x << "," << corner.y;
    }
}

// The claws sit off the tool's middle (where the finger holds it): from the tool's home to each
// item, the claws' straight way passes every other item farther than their catch (0.5), with
// room for a finger's wobble.
TEST_F(ActivityLayout, TheClawsWayFromHomeToEachItemPassesNoOtherItem) {
    struct Case {
        const char* scene;
        const char* tool;
        const char* claws;
        std::vector<const char*> items;
    } cases[] = {
        {"ToyBox",
         "Canvas/Tools/Grabber",
         "Canvas/Tools/Grabber/Caught",
         {"Canvas/Items/toy0", "Canvas/Items/toy1", "Canvas/Items/toy2", "Canvas/Items/toy3"}},
        {"Instruments",
         "Canvas/Tools/Tongs",
         "Canvas/Tools/Tongs/Tip",
         {"Canvas/Items/stetho", "Canvas/Items/thermo", "Canvas/Items/bandage",
          "Canvas/Items/mirror"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sw::scenes::LoadNow(c.scene), "");
        const Vec3 home = Named(c.tool).place().position();
        const Vec3 offset = Named(c.claws).place().position() - home;
        for (const char* target : c.items) {
            const Vec3 to = Named(target).place().position();
            EXPECT_LT(offset.Length(), 0.5f) << c.scene << ": the claws reach the item held";
            for (const char* other : c.items) {
                if (other == target) continue;
                const float d =
                    SegmentDistance(Named(other).place().position(), home + offset, to + offset);
                EXPECT_GT(d, 0.75f) << c.scene << ": on the way to " << target << ", " << other;
            }
        }
    }
}

TEST_F(ActivityLayout, NothingAChildMustSeeSitsUnderSomethingElse) {
    ASSERT_EQ(sw::scenes::LoadNow("Stickers"), "");
    for (const char* bonus : {"Canvas/Cast/Bonus-0", "Canvas/Cast/Bonus-1"})
        for (const char* spot : {"Canvas/Cast/Spot-0", "Canvas/Cast/Spot-1", "Canvas/Cast/Spot-2"})
            EXPECT_FALSE(BoxOf(Named(bonus)).Overlaps(BoxOf(Named(spot)))) << bonus << " " << spot;
    ASSERT_EQ(sw::scenes::LoadNow("DressUp"), "");
    EXPECT_FALSE(
        BoxOf(Named("Canvas/PropsPanel")).Overlaps(BoxOf(Named("SettingPanel/SettingsBtn"))))
        << "the props panel under the settings gear";
}

TEST_F(ActivityLayout, TheShampooBottleStandsBeyondItsDropReachFromTheHead) {
    ASSERT_EQ(sw::scenes::LoadNow("Bath"), "");
    // Lifted and let go where it stands, it must not count as dropped on the head (< 7).
    EXPECT_GE(Vec3::Distance(Named("Canvas/Wash/Tools/1").place().position(),
                             Named("Canvas/Wash/ShampooSpot").place().position()),
              7.f);
}

TEST_F(ActivityLayout, TheProgressBarAtRestStaysInsideItsFrame) {
    ASSERT_EQ(sw::scenes::LoadNow("Teeth"), "");
    sw::Node& frame = Named("Canvas/CleanBar");
    sw::Node& bar = Named("Canvas/CleanBar/Bar");
    bar.place().setOwnScale({0.01f, 1, 1});
    // Inside the frame's straight middle, past its rounded ends (as wide as it is high).
    Box inner = BoxOf(frame);
    const float end = (inner.max.y - inner.min.y) / 2;
    inner.min.x += end;
    inner.max.x -= end;
    const Box rest = BoxOf(bar);
    EXPECT_GE(rest.min.x, inner.min.x);
    EXPECT_LE(rest.max.x, inner.max.x);
}

}  // namespace
