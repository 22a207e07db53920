// The donut game on a small scene built in code: the bowl's reach, items taken strictly in
// order (a second drag of a pouring item included), the cues and skipped contents, sets popping
// up in turn, the whisk choice between sets, the dough and the end.
#include "game/minigames/donut_mixing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/audio_manager.h"
#include "game/core/settings_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_source.h"
#include "tests/unit/minigames/minigame_fixture.h"

namespace {

using sw::Vec3;

// Shape of the scene for one test. The set sizes add up to the item count where sets are used (5 +
// 1 = 6 by default, 3 + 2 + 2 = 7 in the sets test), so a test that changes one must change the
// other. An empty list means one batch with the whole table.
struct Config {
    int items = 6;
    std::vector<int> sets = {5, 1};
    // Holds the index of the item whose contents must stay out of the bowl, as text: "2" skips
    // item 2.
    std::string skip;
    bool custom = false;
    bool dragTwin0 = false;  // item 0 drags a separate object, as a pouring jug would
    bool onStart = true;
};

class DonutTest : public minigametest::MinigameTest {
  protected:
    // Audio comes first, then the game node is filled while switched off, so the component wakes
    // with its lists and links in place. The single frame at the end lets it start; the waits in
    // the tests count from there.
    void Build(const Config& c) {
        LinkAudio();
        auto* go = Make("Game");
        go->SetOn(false);
        game = go->Add<DonutMixing>();
        game->Bowl = Item("Bowl", 0, 1);
        auto* table = MakeUi("Table", canvas);
        for (int i = 0; i < c.items; ++i) {
            const std::string n = std::to_string(i);
            // Items stand in a row two units apart, from x = -5 for item 0 to x = 5 for item 5,
            // well below the bowl at y = 1. The index lists filled in this loop must stay the same
            // length, because item i uses entry i of them.
            game->TableItems.push_back(
                Item("item-" + n, -5 + 2.f * static_cast<float>(i), -3, table));
            game->BowlItems.push_back(Item("contents-" + n, 0, 1));
            game->BowlItemsAnim.push_back(Item("pour-" + n, 0, 2));
            // A null entry means the table item itself is dragged and disappears while it pours.
            // The jug starts at the same spot as item 0.
            game->DragItems.push_back(i == 0 && c.dragTwin0 ? Item("jug", -5, -3) : nullptr);
            // One second of pouring; the 1.05 second waits in the tests are chosen to end just
            // after it.
            game->AnimTime.push_back(1);
        }
        game->HandArrow = Item("Hand", 0, 0);
        game->HandArrow->SetOn(false);
        game->MixPart = Item("Dough", 0, 1);
        game->MixPart->SetOn(false);
        game->ItemSeperator = c.sets;
        game->skipObjects = c.skip;
        game->isCustomMode = c.custom;
        game->isOnStart = c.onStart;
        auto* panel = Item("Panel", 0, 0);
        panel->SetOn(false);
        panel->Add<sw::anim::Animator>()->states = {{"PanelOut", {"Out", ""}}};
        game->Panel = panel;
        // The game's own method is bound by name, so renaming hideObjAndShowPanel means changing
        // this string too.
        game->CustomEvent = {sw::Binding{go, "DonutMixing", "hideObjAndShowPanel", {}}};
        // The order matters: selectWhisk takes an index into this list, so 1 gives "whisk-b".
        game->whiskSpr = {Pic(150, 200, "whisk-a"), Pic(160, 210, "whisk-b")};
        game->nextBtn = Item("NextBtn", 0, 0);
        game->nextBtn->SetOn(false);
        go->SetOn(true);
        Frames(1);
    }
    // The panel is linked to an audio object whose effect clips are the game's own.
    void LinkAudio() {
        auto* a = Make("AudioManager");
        a->setTag("Player");
        audio = a->Add<AudioManager>();
        // The loop runs over the addresses of the fields, so each link gets a source of its own
        // and one sound cannot replace another's clip.
        for (auto* s :
             {&audio->bgmSrc, &audio->btnClickSrc, &audio->settingClickSrc, &audio->revealSrc,
              &audio->dropSrc, &audio->fireSrc, &audio->levelFinishSrc, &audio->particleSrc1,
              &audio->particleSrc2, &audio->specialSrc1, &audio->specialSrc2})
            *s = Make("src", a)->Add<sw::SoundSource>();
        // Effect clips by index: 0 weld, 3 bubble, 10 drop, 11 mix, the rest a wipe.
        for (int i = 0; i < 12; ++i) {
            const char* n = i == 0    ? "weld"
                            : i == 3  ? "particle-bubble"
                            : i == 10 ? "drop"
                            : i == 11 ? "particle-mix"
                                      : "wipe";
            audio->particleClips.push_back({n, n});
        }
        audio->levelFinishSrc->clip = {"level-finish", "level-finish"};
        Make("SettingPanel")->Add<SettingsManager>();
        // This time passes before the game node is made, so it does not use up the delay the tests
        // measure before the first ask.
        Seconds(0.35);
    }
    sw::Node* T(int i) const { return game->TableItems[static_cast<std::size_t>(i)].get(); }
    sw::Node* Contents(int i) const { return game->BowlItems[static_cast<std::size_t>(i)].get(); }
    sw::Node* Pour(int i) const { return game->BowlItemsAnim[static_cast<std::size_t>(i)].get(); }
    // Both flags must be set for the item to count as open to the finger; either one off reads as
    // not reacting.
    static bool Reacts(sw::Node* go) {
        auto* g = go->Get<sw::ui::Group>();
        return g->interactable && g->takesPointer;
    }
    static float Opacity(sw::Node* go) {
        return go->Get<sw::ui::Image>()->renderOpacity();
    }
    static float Scale(sw::Node* go) { return go->place().ownScale().x; }
    // Picks item i up from the table and lets it go at a world point.
    void DropAt(int i, Vec3 at) {
        // The drag methods are called directly, past the Reacts flags, so a refusal seen in a test
        // comes from the game's own order check. The finger has to move before onDragItems, as
        // that call brings the item to the point where DropItems then judges it.
        game->BeginDragItems(T(i));
        FingerAt(at);
        game->onDragItems();
        game->DropItems();
    }
    // Works for the asked item with the default pour time. Afterwards the next item of the same
    // set is already asked, so calls can follow one another; after a set's last item a new ask is
    // needed first.
    void Pours(int i) {
        DropAt(i, At(game->Bowl.get()));
        Seconds(1.05);
    }
    // Gives the clip last put on the source, whether or not it sounds, so tests check IsPlaying as
    // well.
    std::string Cue() const { return audio->particleSrc1->clip.name; }

    DonutMixing* game = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(DonutTest, WithoutIsOnStartTheTableWaitsForItsStartBinding) {
    Config cfg;
    cfg.onStart = false;
    Build(cfg);
    // Three seconds is far longer than the roughly one second after which a started table asks for
    // item 0, so a table that started by itself would show here.
    Seconds(3);
    EXPECT_FLOAT_EQ(Scale(T(0)), 0);
    EXPECT_FALSE(Reacts(T(0)));
    Hint h;
    EXPECT_FALSE(game->NextHint(h));
    game->InitLevel();  // the activity's start
    Seconds(1.05);
    EXPECT_NEAR(Scale(T(0)), 1, 1e-3);
    EXPECT_TRUE(Reacts(T(0)));
    ASSERT_TRUE(game->NextHint(h));
    EXPECT_TRUE(h == (Hint{T(0), game->Bowl}));
}

TEST_F(DonutTest, ItemsWaitShrunkAndTheFirstSetPopsUpWithTheHintOnItemZero) {
    Build({});
    for (int i = 0; i < 6; ++i) {
        // Build called them "item-0" and so on; the game renames the table items to their bare
        // index when it starts.
        EXPECT_EQ(T(i)->name(), std::to_string(i));
        EXPECT_EQ(Scale(T(i)), 0.f);
        EXPECT_FALSE(Reacts(T(i)));
        EXPECT_FALSE(Contents(i)->on());
        EXPECT_FALSE(Pour(i)->on());
    }
    // Brackets the first ask: at 0.9 seconds askID is still -1, meaning nothing is asked. The
    // further waits reach 2.3 seconds, when the five items have finished growing.
    Seconds(0.9);
    EXPECT_EQ(game->askID, -1);
    Seconds(0.2);
    Seconds(1.2);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(Scale(T(i)), 1.f, 0.01f) << i;
    EXPECT_EQ(Scale(T(5)), 0.f) << "the second set waits";
    EXPECT_EQ(game->askID, 0);
    EXPECT_TRUE(Reacts(T(0)));
    EXPECT_FALSE(Reacts(T(1)));
    EXPECT_TRUE(game->HandArrow->on());
    EXPECT_GT(sw::tween::ActiveCount(*game->HandArrow), 0);
}

TEST_F(DonutTest, OnlyTheAskedItemCloserThanTwoToTheBowlGoesIn) {
    struct Case {
        int item;
        float dx;
        bool taken;
    } cases[] = {{0, 1.9f, true}, {0, 2.f, false}, {1, 0.f, false}, {1, 1.f, false}};
    // The limit is strict: 1.9 is taken and exactly 2 is not. Item 1 is refused even at the bowl's
    // centre, because item 0 is the one asked.
    for (const auto& c : cases) {
        // The cases share one test body, so the world is cleared and the fixture set up again by
        // hand; otherwise a poured item would carry over into the next case.
        sw::World::Reset();
        SetUp();
        Build({});
        Seconds(1.1);
        const Vec3 home = At(T(c.item));
        DropAt(c.item, At(game->Bowl.get()) + Vec3{c.dx, 0, 0});
        if (c.taken) {
            EXPECT_FALSE(T(0)->on());
            // nextItem moves on at the drop, while askID follows only once the pour has ended, as
            // checked below.
            EXPECT_EQ(game->nextItem(), 1);
            EXPECT_TRUE(Pour(0)->on());
            EXPECT_TRUE(Contents(0)->on());
            // Half of the one second pour, so the opacity should be near the middle; the wide
            // bounds leave room for easing and frame steps.
            Seconds(0.5);
            EXPECT_GT(Opacity(Contents(0)), 0.2f);
            EXPECT_LT(Opacity(Contents(0)), 0.8f) << "the contents fade in";
            Seconds(0.55);
            EXPECT_TRUE(T(0)->on()) << "back on the table";
            EXPECT_EQ(At(T(0)), home);
            EXPECT_FALSE(Reacts(T(0)));
            EXPECT_FALSE(Pour(0)->on());
            EXPECT_NEAR(Opacity(Contents(0)), 1.f, 0.01f);
            EXPECT_EQ(game->askID, 1);
            EXPECT_TRUE(Reacts(T(1)));
        } else {
            Frames(3);
            EXPECT_GT(Vec3::Distance(At(T(c.item)), home), 0.3f) << "it glides back";
            Seconds(0.4);
            EXPECT_EQ(At(T(c.item)), home);
            EXPECT_TRUE(T(c.item)->on());
            EXPECT_EQ(game->nextItem(), 0);
            EXPECT_EQ(game->askID, 0);
            EXPECT_FALSE(Contents(0)->on());
            EXPECT_TRUE(game->HandArrow->on()) << "the hint shows the asked item again";
        }
    }
}

TEST_F(DonutTest, APouringItemCaughtAgainIsNotTakenTwiceAndNoItemIsSkipped) {
    Config c;
    c.dragTwin0 = true;
    Build(c);
    Seconds(1.1);
    sw::Node* jug = game->DragItems[0].get();
    DropAt(0, At(game->Bowl.get()));
    EXPECT_FALSE(jug->on());
    EXPECT_TRUE(T(0)->on()) << "the table item stays; its jug pours";
    EXPECT_FALSE(Reacts(T(0)));
    // nextItem is already 1, so item 0 no longer matches and the count must not reach 2.
    DropAt(0, At(game->Bowl.get()));  // a second try while it pours
    EXPECT_EQ(game->nextItem(), 1);
    Seconds(1.05);
    EXPECT_EQ(game->askID, 1);
    DropAt(2, At(game->Bowl.get()));
    EXPECT_EQ(game->nextItem(), 1) << "strictly in order";
    // Leaves item 2 time to glide back home before it is dragged again in its turn.
    Seconds(0.5);
    Pours(1);
    Pours(2);
    EXPECT_EQ(game->nextItem(), 3);
}

TEST_F(DonutTest, EachItemPlaysItsCueAndSkippedItemsAddNoContents) {
    Config cfg;
    cfg.skip = "2";
    Build(cfg);
    Seconds(1.1);
    struct Case {
        int item;
        const char* cue;  // nullptr: none
    } cases[] = {{0, "particle-bubble"}, {1, "drop"}, {2, nullptr}, {3, "weld"}, {4, "drop"}};
    // The cases must stay in item order, since the game takes nothing else. Item 2 is the skipped
    // one: it still shows its pouring animation, but without cue or contents.
    for (const auto& c : cases) {
        DropAt(c.item, At(game->Bowl.get()));
        Frames(1);
        if (c.cue) {
            EXPECT_EQ(Cue(), c.cue) << c.item;
            EXPECT_TRUE(audio->particleSrc1->IsPlaying()) << c.item;
        } else {
            EXPECT_FALSE(audio->particleSrc1->IsPlaying()) << c.item;
        }
        EXPECT_TRUE(Pour(c.item)->on()) << c.item;
        EXPECT_EQ(Contents(c.item)->on(), c.item != 2) << c.item;
        Seconds(1.05);
        EXPECT_EQ(Contents(c.item)->on(), c.item != 2) << c.item << " after pouring";
        EXPECT_FALSE(audio->particleSrc1->IsPlaying()) << "the cue ends with the animation";
    }
}

TEST_F(DonutTest, SetsPopUpInTurnAndTheFinishedOneShrinksAway) {
    Config c;
    c.items = 7;
    // The sets cover items 0 to 2, 3 to 4 and 5 to 6.
    c.sets = {3, 2, 2};
    Build(c);
    Seconds(1.1);
    for (int i = 0; i < 3; ++i) Pours(i);
    EXPECT_EQ(game->askID, -1) << "nothing is asked before the next ask";
    EXPECT_EQ(Count("For0") + Count("For1") + Count("For2"), 3);
    Seconds(1.2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Scale(T(i)), 0.f, 0.01f) << i;
    EXPECT_NEAR(Scale(T(3)), 1.f, 0.01f);
    EXPECT_NEAR(Scale(T(4)), 1.f, 0.01f);
    EXPECT_EQ(Scale(T(5)), 0.f);
    // Asks directly for the first item of the new set: three are done, so askID becomes 3. Item 4
    // needs no such call, as it is asked when item 3 has poured.
    game->ShowNextItem();
    EXPECT_EQ(game->askID, 3);
    Pours(3);
    Pours(4);
    EXPECT_EQ(Count("For3") + Count("For4"), 2);
    EXPECT_EQ(Count("For0"), 1);
    Seconds(1.2);
    EXPECT_NEAR(Scale(T(3)), 0.f, 0.01f);
    EXPECT_NEAR(Scale(T(5)), 1.f, 0.01f);
    EXPECT_NEAR(Scale(T(6)), 1.f, 0.01f);
    game->ShowNextItem();
    Pours(5);
    EXPECT_FALSE(game->nextBtn->on());
    // Taken just before the last pour, so the check compares a difference and does not depend on
    // sounds heard earlier.
    const long finishes = sw::SoundsHeard("level-finish");
    Pours(6);
    EXPECT_TRUE(game->finished());
    EXPECT_TRUE(game->nextBtn->on());
    EXPECT_EQ(sw::SoundsHeard("level-finish"), finishes + 1);
    Seconds(1.2);
    EXPECT_NEAR(Scale(T(6)), 0.f, 0.01f) << "the last set clears the table";
    game->ShowNextItem();  // a stray ask after the end
    // The count stays at the number of sets and does not run past the end of the list.
    EXPECT_EQ(game->setCount, 3);
}

TEST_F(DonutTest, WithoutSetsAllItemsComeAtOnceAndTheEndButtonsFollowTheLast) {
    Config c;
    c.items = 4;
    c.sets = {};
    Build(c);
    // Made after Build, so the game has already started when the links are set; it has to read
    // them at the end of the level, not at its start.
    for (const char* name : {"AD", "MoreBtn"}) Item(name, 0, 0)->SetOn(false);
    game->AD = canvas->Find("AD");
    game->moreBtn = canvas->Find("MoreBtn");
    Seconds(2.3);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Scale(T(i)), 1.f, 0.01f);
    for (int i = 0; i < 3; ++i) Pours(i);
    EXPECT_FALSE(game->finished());
    EXPECT_FALSE(game->AD->on());
    Pours(3);
    EXPECT_TRUE(game->finished());
    EXPECT_TRUE(game->nextBtn->on());
    EXPECT_TRUE(game->AD->on());
    EXPECT_TRUE(game->moreBtn->on());
}

TEST_F(DonutTest, TheWhiskChoiceBetweenSetsGivesTheMixingToolItsPicture) {
    Config c;
    c.custom = true;
    Build(c);
    Seconds(1.1);
    // These five are the whole first set; finishing it opens the panel in place of the next ask.
    for (int i = 0; i < 5; ++i) Pours(i);
    EXPECT_EQ(Count("hi"), 1);
    EXPECT_TRUE(game->Panel->on());
    EXPECT_FALSE(T(5)->on()) << "the whisk waits for the choice";
    EXPECT_EQ(game->askID, -1);
    game->selectWhisk(1);
    EXPECT_TRUE(T(5)->on());
    EXPECT_EQ(T(5)->Get<sw::ui::Image>()->sprite->name, "whisk-b");
    // The table item and its stirring picture both change, so the tool looks the same on the table
    // and in the bowl.
    EXPECT_EQ(Pour(5)->Get<sw::ui::Image>()->sprite->name, "whisk-b");
    EXPECT_FALSE(Pour(5)->on());
    EXPECT_EQ(game->Panel->Get<sw::anim::Animator>()->CurrentState(), "PanelOut");
    EXPECT_EQ(game->askID, 5);
    game->selectWhisk(0);  // a second tap while the panel folds away
    EXPECT_EQ(T(5)->Get<sw::ui::Image>()->sprite->name, "whisk-b");
    EXPECT_FALSE(game->finished());
}

TEST_F(DonutTest, TheMixingToolFadesWhatIsInTheBowlIntoTheDough) {
    Config c;
    c.skip = "3";
    c.custom = true;
    Build(c);
    Seconds(1.1);
    for (int i = 0; i < 5; ++i) Pours(i);
    game->selectWhisk(0);
    Seconds(1.2);
    // The contents take about three seconds to fade: half gone at 1.5 and clear by 3.1. With the
    // usual one second the level would end before that could be seen.
    game->AnimTime[5] = 3.5f;  // a long stir, so the fade is seen before the end
    DropAt(5, At(game->Bowl.get()));
    EXPECT_EQ(Cue(), "particle-mix");
    EXPECT_TRUE(game->MixPart->on());
    EXPECT_FALSE(Contents(3)->on()) << "no contents of a skipped item to fade";
    Seconds(1.5);
    EXPECT_NEAR(Opacity(Contents(0)), 0.5f, 0.05f);
    EXPECT_FALSE(game->finished()) << "the whisk still stirs";
    Seconds(1.6);
    for (int i = 0; i < 5; ++i)
        if (i != 3) {
            EXPECT_NEAR(Opacity(Contents(i)), 0.f, 0.01f) << i;
        }
    // Brings the stir to 3.6 seconds, just past its 3.5, and only then is the level finished.
    Seconds(0.5);
    EXPECT_TRUE(game->finished());
    EXPECT_TRUE(game->nextBtn->on());
    EXPECT_EQ(Count("For0"), 1);
}

}  // namespace
