/*
 * Checks the helpers for enumerations, callbacks, collections and builders. The enumeration
 * helpers draw on value lists and names that are supplied by specialising a template, so three
 * small enumerations get such specialisations before the first test uses them. The random helpers
 * are checked by drawing often and comparing the set of results, or by accepting whichever element
 * was picked.
 */
#include "framework/common/extentions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {
enum class Flags : std::int32_t { None = 0, A = 1, B = 2, C = 4 };
enum class Small : std::uint8_t { X = 1, Y = 2 };
// The minimum is written as a subtraction because the literal 2147483648 does not fit a 32-bit
// int.
enum class Wide : std::int32_t { Low = 1, High = -2147483647 - 1 };
}  // namespace

// A specialisation has to sit in a namespace that encloses its template, so the unnamed namespace
// is closed around these three and opened again afterwards. They must also come before any use
// that would instantiate the general template.
template <>
struct Tarnvale::EnumValues<Flags> {
    // The values stand out of numeric order, so a list returned in declaration order would fail
    // the ordering test.
    static constexpr std::array values{Flags::C, Flags::None, Flags::B, Flags::A};
    static constexpr std::string_view name = "Flags";
};
template <>
struct Tarnvale::EnumValues<Small> {
    static constexpr std::array values{Small::X, Small::Y};
    static constexpr std::string_view name = "Small";
};
template <>
struct Tarnvale::EnumValues<Wide> {
    // High comes first both here and in signed order, so only a sort on the unsigned bit pattern
    // gives Low, High.
    static constexpr std::array values{Wide::High, Wide::Low};
    static constexpr std::string_view name = "Wide";
};

namespace {

using namespace Tarnvale::Common::Extentions;
using E = EnumExtentions;

TEST(EnumExtentionsTest, ListsDeclaredValuesInUnsignedOrder) {
    EXPECT_EQ(E::Count<Flags>(), 4u);
    EXPECT_EQ(E::GetAllItems<Flags>(),
              (std::vector<Flags>{Flags::None, Flags::A, Flags::B, Flags::C}));
    // The minimum reads as the largest unsigned number.
    EXPECT_EQ(E::GetAllItems<Wide>(), (std::vector<Wide>{Wide::Low, Wide::High}));
}

TEST(EnumExtentionsTest, SelectedItemsAreTheDeclaredValuesInsideTheFlags) {
    // 5 is binary 101: A (1) and C (4) lie wholly inside it and B (2) does not. None has no bit
    // that could be missing, so it is part of the result for any flags.
    EXPECT_EQ(E::GetAllSelectedItems(static_cast<Flags>(5)),
              (std::vector<Flags>{Flags::None, Flags::A, Flags::C}));
    EXPECT_EQ(E::GetAllSelectedItems(Flags::None), std::vector<Flags>{Flags::None});
}

TEST(EnumExtentionsTest, RandomValueIsAlwaysDeclared) {
    std::set<Flags> seen;
    // With even odds, one given value stays unseen in 200 draws with a chance of 0.75 to the power
    // 200, so a failure here points at the helper and not at luck.
    for (int i = 0; i < 200; ++i) seen.insert(E::RandomEnumValue<Flags>());
    EXPECT_EQ(seen, (std::set<Flags>{Flags::None, Flags::A, Flags::B, Flags::C}));
}

TEST(EnumExtentionsTest, FlagTests) {
    const auto ab = static_cast<Flags>(3);
    EXPECT_TRUE(E::Has(ab, Flags::A));
    EXPECT_FALSE(E::Has(ab, Flags::C));
    EXPECT_TRUE(E::Has(ab, Flags::None));
    EXPECT_TRUE(E::Contains(ab, Flags::B));
    // 6 is B and C together. 3 holds B but not C, and a partial overlap is not enough.
    EXPECT_FALSE(E::Contains(ab, static_cast<Flags>(6)));
    EXPECT_TRUE(E::Contains(Small::X, Small::X));
    EXPECT_TRUE(E::Is(ab, static_cast<Flags>(3)));
    EXPECT_FALSE(E::Is(ab, Flags::A));
    // Not a 32-bit integer enumeration: the questions answer false.
    EXPECT_FALSE(E::Has(Small::X, Small::X));
    // Contains accepts this 8-bit enumeration a few lines above, while Has and Is answer false
    // even for a value compared with itself. The helpers are therefore not interchangeable for
    // small types.
    EXPECT_FALSE(E::Is(Small::X, Small::X));
}

TEST(EnumExtentionsTest, AddAndRemoveFlags) {
    EXPECT_EQ(E::Add(Flags::A, Flags::C), static_cast<Flags>(5));
    // 7 without the bit 2 is 5. Removing a flag that is not set, as in the next line, gives the
    // value back unchanged.
    EXPECT_EQ(E::Remove(static_cast<Flags>(7), Flags::B), static_cast<Flags>(5));
    EXPECT_EQ(E::Remove(Flags::A, Flags::B), Flags::A);
}

TEST(EnumExtentionsTest, AddAndRemoveNameTheEnumerationOnFailure) {
    try {
        // Unlike Has and Is, which answer false, changing an enumeration of this width throws. The
        // type's name in the message is the one given in its specialisation. FAIL catches the case
        // where the call returns normally.
        E::Add(Small::X, Small::Y);
        FAIL() << "expected ArgumentException";
    } catch (const Tarnvale::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Could not append value from enumerated type 'Small'.");
    }
    try {
        E::Remove(Small::X, Small::Y);
        FAIL() << "expected ArgumentException";
    } catch (const Tarnvale::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Could not remove value from enumerated type 'Small'.");
    }
}

TEST(ActionAndEventExtentionsTest, RaiseSkipsEmptyCallbacks) {
    std::string got;
    // Calling an empty std::function would throw std::bad_function_call, so getting past this line
    // is the check.
    ActionExtentions::Raise(std::function<void()>{});
    ActionExtentions::Raise(std::function<void(int, std::string)>(
                                [&](int n, std::string s) { got = std::to_string(n) + s; }),
                            4, "x");
    EXPECT_EQ(got, "4x");

    const int sender = 0;
    EventHandler<std::string> handler = [&](const void* from, const std::string& args) {
        got = (from == &sender ? "sender:" : "none:") + args;
    };
    EventExtentions::Raise(handler, &sender, std::string("a"));
    EXPECT_EQ(got, "sender:a");
    // Without a sender argument the handler must not see the address of the local sender, which is
    // what selects the other prefix.
    EventExtentions::Raise(handler, std::string("b"));
    EXPECT_EQ(got, "none:b");
    EventExtentions::Raise(EventHandler<std::string>{}, std::string("c"));
    // The text from the previous raise is still there, so the empty handler was skipped and "c"
    // went nowhere.
    EXPECT_EQ(got, "none:b");
}

TEST(CollectionExtentionsTest, RandomElementComesFromTheCollection) {
    const std::array<int, 3> items{4, 5, 6};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(CollectionExtentions::GetRandomElement(items));
    EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
    EXPECT_THROW(CollectionExtentions::GetRandomElement(std::vector<int>{}), std::out_of_range);
}

TEST(CollectionExtentionsTest, PopRemovesOneEqualElement) {
    std::vector<int> items{7, 7, 8};
    const int picked = CollectionExtentions::PopRandomElement(items);
    std::multiset<int> rest(items.begin(), items.end());
    std::multiset<int> all{7, 7, 8};
    // Erasing through the iterator removes one element, where erasing by value would drop both
    // sevens. A pick of 7 leaves 7 and 8, a pick of 8 leaves 7 and 7; multisets compare them
    // without regard to order.
    all.erase(all.find(picked));
    EXPECT_EQ(rest, all);
    std::vector<int> empty;
    EXPECT_THROW(CollectionExtentions::PopRandomElement(empty), std::out_of_range);
}

TEST(BuilderExtentionsTest, WhenRunsTheMatchingStep) {
    using Tarnvale::Common::Api::EqualityOperator;
    using Tarnvale::Common::Impl::ConditionBuilder;
    ConditionBuilder builder;
    std::string steps;
    // With a false condition and no alternative step nothing runs, and the same builder comes back
    // so that calls can be chained.
    auto& same = BuilderExtentions::When(builder, false, [&](ConditionBuilder&) { steps += "t"; });
    EXPECT_EQ(&same, &builder);
    EXPECT_EQ(steps, "");
    BuilderExtentions::When(
        builder, true, [&](ConditionBuilder&) { steps += "t"; },
        [&](ConditionBuilder&) { steps += "o"; });
    // The result is not a snapshot of the builder. Read now, 1 < 2 holds and adds T; once the
    // builder has also been given 3 < 2, the same object reads false and adds O.
    auto holds = builder.WithEquality(EqualityOperator::LessThan, 1, 2).Build();
    BuilderExtentions::When(
        builder, *holds, [&](ConditionBuilder&) { steps += "T"; },
        [&](ConditionBuilder&) { steps += "O"; });
    builder.WithEquality(EqualityOperator::LessThan, 3, 2);
    BuilderExtentions::When(
        builder, *holds, [&](ConditionBuilder&) { steps += "T"; },
        [&](ConditionBuilder&) { steps += "O"; });
    EXPECT_EQ(steps, "tTO");
}

}  // namespace
