// Comparison conditions that are built and stored now and checked later, and a result that
// runs one of two actions or commands.
#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <utility>

#include "framework/common/event.h"

namespace Tarnvale::Common::Api {

enum class EqualityOperator : std::int32_t {
    Equal = 0,
    NotEqual = 1,
    GreaterThan = 2,
    LessThan = 3,
    GreaterThanOrEqual = 4,
    LessThanOrEqual = 5,
};

class ICondition {
  public:
    virtual ~ICondition() = default;
    virtual bool Check() const = 0;
};

class ICommand {
  public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
    virtual void Undo() = 0;
};

// IBuilder<> marks a builder; IBuilder<T> is one that builds a T.
template <typename T = void>
class IBuilder;

template <>
class IBuilder<void> {
  public:
    virtual ~IBuilder() = default;
};

template <typename T>
class IBuilder : public IBuilder<void> {
  public:
    virtual T Build() = 0;
};

// The comparisons over one type; C++ has no virtual member templates, so the interface is
// generic instead of its operations.
template <std::three_way_comparable T>
class IEquality {
  public:
    virtual ~IEquality() = default;
    virtual bool Equal(const T& value1, const T& value2) const = 0;
    virtual bool NotEqual(const T& value1, const T& value2) const = 0;
    virtual bool GreaterThan(const T& value1, const T& value2) const = 0;
    virtual bool LessThan(const T& value1, const T& value2) const = 0;
    virtual bool GreaterThanOrEqual(const T& value1, const T& value2) const = 0;
    virtual bool LessThanOrEqual(const T& value1, const T& value2) const = 0;
    virtual bool Check(EqualityOperator type, const T& value1, const T& value2) const = 0;
};

}  // namespace Tarnvale::Common::Api

namespace Tarnvale::Common::Impl {

// Compares by the type's own three-way ordering.
template <std::three_way_comparable T>
class EqualityComparer : public Api::IEquality<T> {
  public:
    bool Equal(const T& a, const T& b) const override { return (a <=> b) == 0; }
    bool NotEqual(const T& a, const T& b) const override { return (a <=> b) != 0; }
    bool GreaterThan(const T& a, const T& b) const override { return (a <=> b) > 0; }
    bool LessThan(const T& a, const T& b) const override { return (a <=> b) < 0; }
    bool GreaterThanOrEqual(const T& a, const T& b) const override { return (a <=> b) >= 0; }
    bool LessThanOrEqual(const T& a, const T& b) const override { return (a <=> b) <= 0; }

    // A value outside the enumeration compares for equality.
    bool Check(Api::EqualityOperator type, const T& a, const T& b) const override {
        using Op = Api::EqualityOperator;
        switch (type) {
            case Op::NotEqual:
                return NotEqual(a, b);
            case Op::GreaterThan:
                return GreaterThan(a, b);
            case Op::LessThan:
                return LessThan(a, b);
            case Op::GreaterThanOrEqual:
                return GreaterThanOrEqual(a, b);
            case Op::LessThanOrEqual:
                return LessThanOrEqual(a, b);
            default:
                return Equal(a, b);
        }
    }
};

// Checked anew at every call from the values stored at that moment.
template <std::three_way_comparable T>
class Condition : public Api::ICondition {
  public:
    explicit Condition(std::shared_ptr<const Api::IEquality<T>> equality)
        : _equality(std::move(equality)) {}

    bool Check() const override { return _equality->Check(_type, _value1, _value2); }
    void SetType(Api::EqualityOperator type) { _type = type; }
    void SetValue1(T value) { _value1 = std::move(value); }
    void SetValue2(T value) { _value2 = std::move(value); }

  private:
    std::shared_ptr<const Api::IEquality<T>> _equality;
    Api::EqualityOperator _type = Api::EqualityOperator::Equal;
    T _value1{};
    T _value2{};
};

// Holds exactly one condition: every Build hands out the same object, and a later
// WithEquality changes a condition already handed out.
class ConditionBuilder : public Api::IBuilder<> {
  public:
    ConditionBuilder();
    ConditionBuilder& WithEquality(Api::EqualityOperator type, int value1, int value2);
    std::shared_ptr<Api::ICondition> Build() const { return _condition; }

  private:
    std::shared_ptr<EqualityComparer<int>> _equality;
    std::shared_ptr<Condition<int>> _condition;
};

class IConditionResult {
  public:
    virtual ~IConditionResult() = default;
    virtual void Result(const Api::ICondition& condition, const Action& isTrue,
                        const Action& isFalse) const = 0;
    virtual void Result(const Api::ICondition& condition, Api::ICommand* isTrue,
                        Api::ICommand* isFalse) const = 0;
};

// Checks once and runs the chosen branch, which must be present (ArgumentNullException
// naming it otherwise); the other may be empty.
class ConditionResult : public IConditionResult {
  public:
    void Result(const Api::ICondition& condition, const Action& isTrue,
                const Action& isFalse) const override;
    void Result(const Api::ICondition& condition, Api::ICommand* isTrue,
                Api::ICommand* isFalse) const override;
};

}  // namespace Tarnvale::Common::Impl
