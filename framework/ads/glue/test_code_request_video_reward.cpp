/*
 * Sets a label to one of three texts: a bare status when the scene starts, then a success or
 * failure line when GiveReward or GiveNoReward is called. No ad is requested or checked here, so
 * the text shows only which method ran last.
 */
#include "framework/ads/glue/test_code_request_video_reward.h"

#include "platform/reflect/registry.h"

sw::Ref<TestCode_RequestVideoReward> TestCode_RequestVideoReward::Instance;

void TestCode_RequestVideoReward::OnCreate() {
    // The component created last wins: a second one replaces the first as Instance.
    Instance = this;
}

// A scene without its label is reported by the handler guard as a missing reference.
void TestCode_RequestVideoReward::OnStart() {
    RewardVideoText->text = "Reward video status: ";
}

void TestCode_RequestVideoReward::GiveReward() {
    RewardVideoText->text = "Reward video status: ONCOMPLETE Reward has been given!";
}

void TestCode_RequestVideoReward::GiveNoReward() {
    RewardVideoText->text = "Reward video status: ONFAILED Reward has not been given!";
}

void TestCode_RequestVideoReward::RegisterType() {
    using T = TestCode_RequestVideoReward;
    sw::Register<T>("TestCode_RequestVideoReward", [](auto& t) {
        t.Field("RewardVideoText", &T::RewardVideoText);
        // Registered by name so that scene controls can call them; renaming either string breaks
        // the bindings that use it.
        t.Method("GiveReward", &T::GiveReward);
        t.Method("GiveNoReward", &T::GiveNoReward);
    });
}
