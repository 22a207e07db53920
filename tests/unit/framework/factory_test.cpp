/*
 * Checks factories that build a service from a textual description. Each registration ties a class
 * name to the constructors that may be used; Get builds exactly the class named, while GetService
 * also knows a default and falls back to a null class. A small family of greeters exercises the
 * shared base class, and the last tests apply the same rules to the advertisement factories, one
 * of which also initialises what it builds.
 */
#include "framework/common/factory.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/ad_factories.h"
#include "framework/ads/null_ads.h"
#include "framework/ads/single_advertisement_handler.h"

namespace {

using namespace Tarnvale;
using Common::Api::Parameters;
using Common::Impl::Ctor;
using Common::Impl::Register;

// A service with a null class and two real ones, built the way every factory is.
class IGreeter {
  public:
    virtual ~IGreeter() = default;
    virtual std::string Name() const = 0;
    int built = 0;  // which constructor ran
};
class NullGreeter : public IGreeter {
  public:
    std::string Name() const override { return "null"; }
};
class LoudGreeter : public IGreeter {
  public:
    LoudGreeter() { built = 0; }
    // Keeps the argument, so a test can tell from the field which constructor the factory chose: 7
    // for an int of 7, and 0 when there was none.
    explicit LoudGreeter(int n) { built = n; }
    std::string Name() const override { return "loud"; }
};
class QuietGreeter : public IGreeter {
  public:
    std::string Name() const override { return "quiet"; }
};

class GreeterFactory : public Common::Impl::DefaultFactoryBase<IGreeter> {
  public:
    // The identifier is in lower case because registrations are looked up under lower-cased class
    // names. The base is constructed before _null, so its constructor cannot obtain the identifier
    // through the override.
    explicit GreeterFactory(std::vector<Common::Impl::Registration<IGreeter>> types)
        : DefaultFactoryBase(std::move(types)), _null("nullgreeter") {}
    std::string GetNullIdentifier() const override { return _null; }

  private:
    std::string _null;
};

GreeterFactory Full() {
    // The order matters: LoudGreeter is the first class besides the null one and is what a default
    // request yields. It lists both its constructors; the other two are registered without a list
    // and can be built only without arguments.
    return GreeterFactory({Register<IGreeter, NullGreeter>("NullGreeter"),
                           Register<IGreeter, LoudGreeter, Ctor<>, Ctor<int>>("LoudGreeter"),
                           Register<IGreeter, QuietGreeter>("QuietGreeter")});
}

TEST(FactoryTest, IdentifiersAreLowerCasedClassNamesInRegistrationOrder) {
    auto f = Full();
    std::vector<std::string> ids;
    for (const auto& [id, create] : f.Types()) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"nullgreeter", "loudgreeter", "quietgreeter"}));
}

TEST(FactoryTest, GetAcceptsTheClassNameInAnyCase) {
    auto f = Full();
    for (const char* name : {"QuietGreeter", "quietgreeter", "QUIETgreeter"})
        EXPECT_EQ(f.Get(name, {})->Name(), "quiet") << name;
}

TEST(FactoryTest, GetMatchesTheConstructorToTheArguments) {
    auto f = Full();
    EXPECT_EQ(f.Get("loudgreeter", {})->built, 0);
    EXPECT_EQ(f.Get("loudgreeter", {std::any(7)})->built, 7);
    // Arguments are matched by the type held in std::any and are not converted: the int 7 finds
    // the int constructor, the string "7" finds none.
    EXPECT_THROW(f.Get("loudgreeter", {std::any(std::string("7"))}), MissingMethodException);
    EXPECT_THROW(f.Get("quietgreeter", {std::any(1)}), MissingMethodException);
}

TEST(FactoryTest, GetErrorsKeepTheirTexts) {
    auto f = Full();
    try {
        f.Get("NoSuchGreeter", {});
        FAIL() << "expected KeyNotFoundException";
    } catch (const KeyNotFoundException& e) {
        // The message carries the lower-cased identifier that was looked up, not the spelling the
        // caller used.
        EXPECT_STREQ(e.what(), "id : nosuchgreeter");
    }
    try {
        // A missing description is told apart from an unknown one: it is reported as a null
        // argument, with the parameter's name, before any lookup could fail.
        f.Get(std::nullopt, {});
        FAIL() << "expected ArgumentNullException";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "description");
    }
}

TEST(FactoryTest, RegistrationWithoutACreatorIsANullReference) {
    // The name without a creator is accepted when the factory is built and is found by the lookup.
    // The error comes only when an object is asked for, and it differs from that of an unknown
    // name.
    GreeterFactory f({Register<IGreeter, NullGreeter>("NullGreeter"), {"Ghost", nullptr}});
    try {
        f.Get("ghost", {});
        FAIL() << "expected NullReferenceException";
    } catch (const NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "type");
    }
}

TEST(FactoryTest, NamesEqualAfterLowerCasingCannotBothBeRegistered) {
    // The two classes differ but share one key after lower-casing. The clash is reported by the
    // factory's constructor, so no later request has to choose between them.
    EXPECT_THROW(GreeterFactory({Register<IGreeter, NullGreeter>("NullGreeter"),
                                 Register<IGreeter, QuietGreeter>("nullgreeter")}),
                 ArgumentException);
}

struct ServiceCase {
    std::optional<std::string> description;
    std::string expected;
};

// Runs once for each pair of a description and the name of the greeter it should give.
class GetServiceTest : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(GetServiceTest, PicksByIdentifierWithTheNullServiceAsFallBack) {
    auto f = Full();
    EXPECT_EQ(f.GetService(GetParam().description, {})->Name(), GetParam().expected);
}

// The word default is matched exactly, unlike class names. "Default" is taken for the name of a
// class that does not exist and gives the null greeter, while "default" and the empty description
// give the first real one.
INSTANTIATE_TEST_SUITE_P(Descriptions, GetServiceTest,
                         ::testing::Values(ServiceCase{"default", "loud"}, ServiceCase{"", "loud"},
                                           ServiceCase{"Default", "null"},
                                           ServiceCase{"QuietGreeter", "quiet"},
                                           ServiceCase{"nullgreeter", "null"},
                                           ServiceCase{"unknown", "null"}));

TEST(FactoryTest, GetServiceBuildsTheNullServiceWithoutArguments) {
    auto f = Full();
    // NullGreeter has no constructor taking an int; the fall-back must not pass it on.
    EXPECT_EQ(f.GetService("unknown", {std::any(3)})->Name(), "null");
    EXPECT_EQ(f.GetService("default", {std::any(3)})->built, 3);
}

TEST(FactoryTest, DefaultRequestWithArgumentsNoConstructorTakesFails) {
    auto f = Full();
    // 1.5 is a double, which neither registered constructor takes. The null greeter stands in for
    // unknown names only; a known class that cannot be built is an error.
    EXPECT_THROW(f.GetService("default", {std::any(1.5)}), MissingMethodException);
}

TEST(FactoryTest, MissingDescriptionIsAnErrorOnlyWithRealImplementations) {
    EXPECT_THROW(Full().GetService(std::nullopt, {}), ArgumentNullException);
    // With no real class to choose from, the description is not needed, so even a missing one
    // gives the null greeter.
    GreeterFactory onlyNull({Register<IGreeter, NullGreeter>("NullGreeter")});
    EXPECT_EQ(onlyNull.GetService(std::nullopt, {})->Name(), "null");
}

TEST(FactoryTest, OnlyTheNullClassRegisteredYieldsItWhateverTheDescription) {
    GreeterFactory f({Register<IGreeter, NullGreeter>("NullGreeter")});
    // The null greeter takes no int, so these calls succeed only because the argument is dropped
    // on the way to it.
    for (const char* d : {"default", "", "loudgreeter"})
        EXPECT_EQ(f.GetService(d, {std::any(1)})->Name(), "null") << d;
}

TEST(FactoryTest, MissingNullClassIsKeyNotFoundWithTheNullIdentifier) {
    // A real class is registered and would do for "default", yet the request fails: GetService
    // needs the null class to be present whichever class is asked for.
    GreeterFactory f({Register<IGreeter, QuietGreeter>("QuietGreeter")});
    try {
        f.GetService("default", {});
        FAIL() << "expected KeyNotFoundException";
    } catch (const KeyNotFoundException& e) {
        EXPECT_STREQ(e.what(), "id : nullgreeter");
    }
}

// A network that counts its Init calls and keeps their arguments.
class InitCountingNetwork : public Ads::Api::NullAdNetwork {
  public:
    // Replaces the base method without calling it, so only the count and the number of parameters
    // are kept.
    void Init(const Parameters& parameters) override {
        ++inits;
        lastSize = parameters.size();
    }
    int inits = 0;
    // Starts at a number the test never passes, so a recorded 0 proves that Init ran with an empty
    // list.
    std::size_t lastSize = 99;
};

TEST(AdFactoriesTest, NetworkFactoryDefaultIsTheNullNetwork) {
    Ads::Api::AdNetworkFactory f;
    EXPECT_EQ(f.GetNullIdentifier(), "nulladnetwork");
    // The null network is the default here even with two parameters given, so they did not have to
    // match any constructor.
    auto network = f.GetService("default", {std::any(1), std::any(2)});
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->ToString(), "Tarnvale.Ads.Api.NullAdNetwork");
}

TEST(AdFactoriesTest, NetworkFactoryBuildsWithoutArgumentsAndInitsOnceWithTheParameters) {
    // InitCountingNetwork has only a constructor without arguments: passing the parameters to
    // it would fail.
    Ads::Api::AdNetworkFactory f(
        {Register<Ads::Api::IAdNetwork, Ads::Api::NullAdNetwork>("NullAdNetwork"),
         Register<Ads::Api::IAdNetwork, InitCountingNetwork>("InitCountingNetwork")});
    // The empty list matters as much as the filled one: Init must run once in either case. A count
    // of 1 in the second pass also shows that each request builds a new network.
    for (std::size_t n : {2u, 0u}) {
        Parameters parameters(n, std::any(1));
        auto network = f.GetService("default", parameters);
        auto* counting = dynamic_cast<InitCountingNetwork*>(network.get());
        ASSERT_NE(counting, nullptr);
        EXPECT_EQ(counting->inits, 1);
        EXPECT_EQ(counting->lastSize, n);
    }
}

TEST(AdFactoriesTest, HandlerFactoryDefaultBuildsTheSingleHandlerWithTheNetworkFactory) {
    Ads::Api::AdHandlerFactory f;
    // Declared as a pointer to the interface because std::any keeps the exact type it is given. A
    // pointer to the concrete factory would be stored as another type and could not be matched to
    // a constructor that takes the interface.
    std::shared_ptr<Ads::Api::IAdNetworkFactory> networks =
        std::make_shared<Ads::Api::AdNetworkFactory>();
    auto handler = f.GetService("default", {std::any(networks)});
    EXPECT_EQ(handler->Identifier(), "Single");
    EXPECT_EQ(f.GetService("nulladhandler", {std::any(networks)})->Identifier(), "Null");
    // The single handler cannot be built without a network factory, and the request fails instead
    // of giving the null handler.
    EXPECT_THROW(f.GetService("default", {}), MissingMethodException);
}

}  // namespace
