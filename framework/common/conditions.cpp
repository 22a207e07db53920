/*
 * Sets up a comparison of two integers and runs one of two outcomes by its result, given either as
 * actions or as commands.
 */
#include "framework/common/conditions.h"

#include "framework/common/errors.h"

namespace Tarnvale::Common::Impl {

ConditionBuilder::ConditionBuilder()
    : _equality(std::make_shared<EqualityComparer<int>>()),
      _condition(std::make_shared<Condition<int>>(_equality)) {}

ConditionBuilder& ConditionBuilder::WithEquality(Api::EqualityOperator type, int value1,
                                                 int value2) {
    // Each call overwrites the same condition, so a builder holds only its latest comparison.
    _condition->SetType(type);
    _condition->SetValue1(value1);
    _condition->SetValue2(value2);
    return *this;
}

void ConditionResult::Result(const Api::ICondition& condition, const Action& isTrue,
                             const Action& isFalse) const {
    const bool holds = condition.Check();
    // Only the chosen branch has to be present: an empty isFalse goes unnoticed as long as the
    // condition holds.
    const Action& chosen = holds ? isTrue : isFalse;
    if (!chosen) throw ArgumentNullException(holds ? "isTrue" : "isFalse");
    chosen();
}

// The commands are borrowed: one is executed, and neither is deleted here.
void ConditionResult::Result(const Api::ICondition& condition, Api::ICommand* isTrue,
                             Api::ICommand* isFalse) const {
    const bool holds = condition.Check();
    Api::ICommand* chosen = holds ? isTrue : isFalse;
    if (!chosen) throw ArgumentNullException(holds ? "isTrue" : "isFalse");
    chosen->Execute();
}

}  // namespace Tarnvale::Common::Impl
