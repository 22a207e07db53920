#include "framework/ads/glue/reward_video_button.h"

#include "framework/ads/glue/video_ad_handler.h"
#include "platform/core/handle.h"
#include "platform/reflect/registry.h"

// A scene without its VideoAdHandler is reported by the handler guard as a missing reference.
void RewardVideoButton::Watch() {
    // The reward may come after this button's scene is gone: then nobody is left to unlock.
    VideoAdHandler::Instance->ShowRewardVideo([self = sw::Ref<RewardVideoButton>(this)] {
        if (auto* b = self.get()) sw::InvokeBindings(b->onReward);
    });
}

void RewardVideoButton::RegisterType() {
    sw::Register<RewardVideoButton>("RewardVideoButton", [](auto& t) {
        t.Field("onReward", &RewardVideoButton::onReward);
        t.Method("Watch", &RewardVideoButton::Watch);
    });
}
