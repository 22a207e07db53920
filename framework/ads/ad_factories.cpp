/*
 * Builds ad networks and ad handlers by name, leaving the lookup to a shared base factory. Each
 * constructor hands the base its registrations and keeps the lower-case name of its null class.
 * Networks are built bare and then initialised with the caller's parameters, while for handlers
 * the parameters go to the base with the lookup.
 */
#include "framework/ads/ad_factories.h"

#include "framework/ads/null_ads.h"
#include "framework/ads/single_advertisement_handler.h"

#include <utility>

namespace Tarnvale::Ads::Api {

using Common::Impl::Ctor;
using Common::Impl::Register;
using Common::Impl::ToLowerInvariant;

AdNetworkFactory::AdNetworkFactory()
    : AdNetworkFactory({Register<IAdNetwork, NullAdNetwork>("NullAdNetwork")}) {}

AdNetworkFactory::AdNetworkFactory(std::vector<Common::Impl::Registration<IAdNetwork>> networks)
    : DefaultFactoryBase(std::move(networks)), _nullNetwork(ToLowerInvariant("NullAdNetwork")) {}

std::shared_ptr<IAdNetwork> AdNetworkFactory::GetService(
    const std::optional<std::string>& description, const Parameters& parameters) const {
    auto network = DefaultFactoryBase::GetService(description, {});
    // The lookup can yield null; that null goes back to the caller without Init, so callers must
    // check the result.
    if (network) network->Init(parameters);
    return network;
}

AdHandlerFactory::AdHandlerFactory()
    : DefaultFactoryBase(
          {Register<IAdHandler, NullAdHandler>("NullAdHandler"),
           Register<IAdHandler, Impl::SingleAdvertisementHandler,
                    Ctor<std::shared_ptr<IAdNetworkFactory>>>("SingleAdvertisementHandler")}),
      _nullAdHandler(ToLowerInvariant("NullAdHandler")) {}

std::shared_ptr<IAdHandler> AdHandlerFactory::GetService(
    const std::optional<std::string>& description, const Parameters& parameters) const {
    return DefaultFactoryBase::GetService(description, parameters);
}

}  // namespace Tarnvale::Ads::Api
