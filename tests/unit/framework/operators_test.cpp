/*
 * Checks the arithmetic, bitwise and equality operators, the conversion between a 32-bit number
 * and its four bytes, and the conditions built on top of the comparisons. Value tables drive the
 * arithmetic and equality tests, with the edge cases placed among the ordinary ones. The condition
 * tests depend on shared state: a builder changes one condition object in place, so a reference
 * obtained earlier follows later changes.
 */
#include "framework/common/operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/common/conditions.h"
#include "framework/common/errors.h"

namespace {

using namespace Tarnvale::Common;
using Api::EqualityOperator;
using Api::MathematicalOperator;

struct IntCase {
    MathematicalOperator op;
    std::int32_t a, b, expected;
};

class IntegerArithmeticTest : public ::testing::TestWithParam<IntCase> {};

// Runs each case on the concrete class and again through the interface reference, so both routes
// must agree.
TEST_P(IntegerArithmeticTest, WrapsAndNeverTraps) {
    const Impl::Mathematical m;
    const Api::IMathematical<>& viaBundle = m;
    const auto& c = GetParam();
    EXPECT_EQ(m.Calculate(c.op, c.a, c.b), c.expected);
    EXPECT_EQ(viaBundle.Calculate(c.op, c.a, c.b), c.expected);
}

constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kMax = std::numeric_limits<std::int32_t>::max();

// Overflow wraps: kMax + 1 gives kMin, and 65536 * 65536 is 2^32, which leaves 0 in 32 bits.
// Dividing by zero gives 0, and -7 / 2 is cut towards zero to -3. The quotient kMin / -1 does not
// fit and stays kMin. An operator value outside the enum acts as addition, so 4 and 5 give 9.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerArithmeticTest,
                         ::testing::Values(IntCase{MathematicalOperator::Add, 2, 3, 5},
                                           IntCase{MathematicalOperator::Add, kMax, 1, kMin},
                                           IntCase{MathematicalOperator::Subtract, kMin, 1, kMax},
                                           IntCase{MathematicalOperator::Multiply, 65536, 65536, 0},
                                           IntCase{MathematicalOperator::Multiply, -4, 5, -20},
                                           IntCase{MathematicalOperator::Divide, 7, 0, 0},
                                           IntCase{MathematicalOperator::Divide, -7, 2, -3},
                                           IntCase{MathematicalOperator::Divide, kMin, -1, kMin},
                                           IntCase{static_cast<MathematicalOperator>(9), 4, 5, 9}));

struct ByteCase {
    MathematicalOperator op;
    std::uint8_t a, b, expected;
};

class ByteArithmeticTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteArithmeticTest, KeepsResultsModulo256) {
    const Impl::Mathematical m;
    const auto& c = GetParam();
    EXPECT_EQ(m.Calculate<std::uint8_t>(c.op, c.a, c.b), c.expected);
}

// Results keep the low eight bits: 200 + 100 = 300 becomes 44, 10 - 20 = -10 becomes 246, and 16 *
// 17 = 272 becomes 16. Division by zero gives 0 here too.
INSTANTIATE_TEST_SUITE_P(Cases, ByteArithmeticTest,
                         ::testing::Values(ByteCase{MathematicalOperator::Add, 200, 100, 44},
                                           ByteCase{MathematicalOperator::Subtract, 10, 20, 246},
                                           ByteCase{MathematicalOperator::Multiply, 16, 17, 16},
                                           ByteCase{MathematicalOperator::Divide, 200, 0, 0},
                                           ByteCase{MathematicalOperator::Divide, 200, 7, 28}));

// Unlike the integer types, floating-point division by zero is not turned into 0: 1/0 is infinite
// and 0/0 is not a number.
TEST(FloatArithmeticTest, FollowsIeee) {
    const Impl::Mathematical m;
    EXPECT_FLOAT_EQ(m.Divide(1.0f, 4.0f), 0.25f);
    EXPECT_TRUE(std::isinf(m.Divide(1.0f, 0.0f)));
    EXPECT_TRUE(std::isnan(m.Divide(0.0, 0.0)));
    EXPECT_DOUBLE_EQ(m.Calculate(MathematicalOperator::Multiply, 1.5, 4.0), 6.0);
}

TEST(BitwiseTest, OperatesInTheElementType) {
    const Impl::Bitwise b;
    // Complementing a bool as a promoted int would give -2, which converts back to true, so bool
    // needs its own treatment.
    EXPECT_EQ(b.Not(true), false);
    EXPECT_EQ(b.Xor(true, true), false);
    EXPECT_EQ(b.Or(false, true), true);
    // Promotion would widen 0x0F before the complement; the result has to come back as the single
    // byte 0xF0.
    EXPECT_EQ(b.Not<std::uint8_t>(0x0F), 0xF0);
    EXPECT_EQ(b.Not<std::int8_t>(0), -1);
    EXPECT_EQ(b.And<std::int32_t>(0b1100, 0b1010), 0b1000);
    EXPECT_EQ(b.Xor<std::uint32_t>(0xFFFF0000u, 0x0FF00FF0u), 0xF00F0FF0u);
    EXPECT_EQ(b.Not<std::uint64_t>(0), std::numeric_limits<std::uint64_t>::max());
    // Bit 40 lies beyond 32 bits, so it would be lost if the operation went through a narrower
    // type.
    EXPECT_EQ(b.Or<std::int64_t>(1LL << 40, 1), (1LL << 40) + 1);
}

TEST(Int32ConverterTest, ReadsBytesLeastSignificantFirst) {
    // 513 is 2 * 256 + 1, so the lowest byte is 1 and the next is 2. The colour conversion keeps
    // the same byte order.
    const Int32Converter c(513);
    EXPECT_EQ(c.Byte1(), 1);
    EXPECT_EQ(c.Byte2(), 2);
    EXPECT_EQ(c.Byte3(), 0);
    EXPECT_EQ(c.Byte4(), 0);
    EXPECT_EQ(static_cast<Tarnvale::Color32>(c), (Tarnvale::Color32{1, 2, 0, 0}));
}

// The sign bit is the highest bit of the fourth byte, hence at least 128. For -513 the bytes are
// 255, 253, 255, 255, and putting them together again must restore the number.
TEST(Int32ConverterTest, NegativeNumbersSetTheTopByte) {
    for (std::int32_t v : {-1, -513, kMin}) {
        const Int32Converter c(v);
        EXPECT_GE(c.Byte4(), 128) << v;
        EXPECT_EQ(
            static_cast<std::int32_t>(Int32Converter(c.Byte1(), c.Byte2(), c.Byte3(), c.Byte4())),
            v);
    }
    EXPECT_EQ(Int32Converter(Tarnvale::Color32{0, 0, 0, 0x80}).Value(), kMin);
}

struct EqualityCase {
    EqualityOperator op;
    int a, b;
    bool expected;
};

class EqualityTest : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(EqualityTest, ChecksBySelectedComparison) {
    const Impl::EqualityComparer<int> eq;
    const auto& c = GetParam();
    EXPECT_EQ(eq.Check(c.op, c.a, c.b), c.expected);
}

// The equal pairs separate the strict comparisons from the inclusive ones. An operator value
// outside the enum behaves like Equal: 4 and 4 pass, 4 and 5 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, EqualityTest,
    ::testing::Values(EqualityCase{EqualityOperator::Equal, 2, 2, true},
                      EqualityCase{EqualityOperator::NotEqual, 2, 2, false},
                      EqualityCase{EqualityOperator::GreaterThan, 3, 2, true},
                      EqualityCase{EqualityOperator::LessThan, 3, 2, false},
                      EqualityCase{EqualityOperator::GreaterThanOrEqual, 2, 2, true},
                      EqualityCase{EqualityOperator::LessThanOrEqual, 3, 2, false},
                      EqualityCase{static_cast<EqualityOperator>(7), 4, 4, true},
                      EqualityCase{static_cast<EqualityOperator>(7), 4, 5, false}));

// After the second WithEquality the first pointer reports false, because both builds return the
// same object. A caller that needs two independent conditions needs two builders.
TEST(ConditionBuilderTest, SharesOneConditionAcrossBuilds) {
    Impl::ConditionBuilder builder;
    auto first = builder.WithEquality(EqualityOperator::GreaterThan, 3, 2).Build();
    EXPECT_TRUE(first->Check());
    auto second = builder.WithEquality(EqualityOperator::GreaterThan, 1, 2).Build();
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->Check());
}

class CountingCommand : public Api::ICommand {
  public:
    void Execute() override { ++executed; }
    void Undo() override {}
    int executed = 0;
};

TEST(ConditionResultTest, RunsOnlyTheChosenBranch) {
    const Impl::ConditionResult result;
    Impl::ConditionBuilder builder;
    // The reference outlives the pointer returned by Build because the builder keeps the condition
    // alive, so the builder must stay in scope.
    const auto& holds = *builder.WithEquality(EqualityOperator::Equal, 1, 1).Build();
    int yes = 0, no = 0;
    result.Result(
        holds, [&] { ++yes; }, [&] { ++no; });
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);

    CountingCommand t, f;
    // Changes the condition behind holds to 1 == 2 without another Build call.
    builder.WithEquality(EqualityOperator::Equal, 1, 2);
    result.Result(holds, &t, &f);
    EXPECT_EQ(t.executed, 0);
    EXPECT_EQ(f.executed, 1);
    // The condition is still false in these calls, so the missing argument is the branch that
    // would be taken.
    EXPECT_THROW(result.Result(holds, &t, nullptr), Tarnvale::ArgumentNullException);
    EXPECT_THROW(result.Result(
                     holds, [] {}, nullptr),
                 Tarnvale::ArgumentNullException);
}

}  // namespace
