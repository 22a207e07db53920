// The factories of the ad networks and the ad handlers.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/ad_interfaces.h"
#include "framework/common/factory.h"

namespace Tarnvale::Ads::Api {

// Networks are always built without arguments; the caller's parameters go to Init, once.
class AdNetworkFactory : public Common::Impl::DefaultFactoryBase<IAdNetwork>,
                         public IAdNetworkFactory {
  public:
    // Registers NullAdNetwork, the only network of the game.
    AdNetworkFactory();
    // For providers added later (and tests): the networks in registration order, the null
    // network among them.
    explicit AdNetworkFactory(std::vector<Common::Impl::Registration<IAdNetwork>> networks);
    std::string GetNullIdentifier() const override { return _nullNetwork; }
    std::shared_ptr<IAdNetwork> GetService(const std::optional<std::string>& description,
                                           const Parameters& parameters) const override;

  private:
    std::string _nullNetwork;
};

// "default" builds SingleAdvertisementHandler, which takes the network factory as its one
// argument: std::shared_ptr<IAdNetworkFactory>.
class AdHandlerFactory : public Common::Impl::DefaultFactoryBase<IAdHandler>,
                         public IAdHandlerFactory {
  public:
    AdHandlerFactory();
    std::string GetNullIdentifier() const override { return _nullAdHandler; }
    std::shared_ptr<IAdHandler> GetService(const std::optional<std::string>& description,
                                           const Parameters& parameters) const override;

  private:
    std::string _nullAdHandler;
};

}  // namespace Tarnvale::Ads::Api
