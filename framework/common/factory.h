// Service factories: every implementation of a service interface is registered under its
// class name in lower case, and a service is picked by that identifier. "default" or the
// empty text picks the first real implementation; the null implementation is the fall-back.
//
// A new factory is a few lines:
//
//   class LoadingScreenFactory : public Tarnvale::Common::Impl::DefaultFactoryBase<ILoadingScreen>
//   { public:
//       LoadingScreenFactory()
//           : DefaultFactoryBase({Register<ILoadingScreen, NullLoadingScreen>("NullLoadingScreen"),
//                                 Register<ILoadingScreen, LoadingScreen>("LoadingScreen")}),
//             _nullLoadingScreen(ToLowerInvariant("NullLoadingScreen")) {}
//       std::string GetNullIdentifier() const override { return _nullLoadingScreen; }
//   private:
//       std::string _nullLoadingScreen;
//   };
#pragma once
#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/common/errors.h"

namespace Tarnvale::Common::Api {

// Constructor arguments, of any type.
using Parameters = std::vector<std::any>;

template <typename T>
using Creator = std::function<std::shared_ptr<T>(const Parameters&)>;

// Identifier to creator, in registration order.
template <typename T>
using TypeTable = std::vector<std::pair<std::string, Creator<T>>>;

template <typename T>
class IFactory {
  public:
    virtual ~IFactory() = default;
    virtual const TypeTable<T>& Types() const = 0;
    // A new instance of the class registered under the lower-cased description.
    virtual std::shared_ptr<T> Get(const std::optional<std::string>& description,
                                   const Parameters& objects) const = 0;
};

}  // namespace Tarnvale::Common::Api

namespace Tarnvale::Common::Impl {

std::string ToLowerInvariant(std::string_view text);

// One constructor signature a registered class offers: Ctor<std::shared_ptr<IFoo>, int>.
template <typename... Args>
struct Ctor {};

template <typename T>
struct Registration {
    std::string className;
    Api::Creator<T> create;
};

namespace detail {

template <typename Impl, typename C>
struct Constructor;

// An argument list matches when it has the right length and each value holds exactly the
// declared type.
template <typename Impl, typename... Args>
struct Constructor<Impl, Ctor<Args...>> {
    template <typename T>
    static bool TryBuild(const Api::Parameters& p, std::shared_ptr<T>& made) {
        return TryBuild(p, made, std::index_sequence_for<Args...>{});
    }

  private:
    template <typename T, std::size_t... I>
    static bool TryBuild(const Api::Parameters& p, std::shared_ptr<T>& made,
                         std::index_sequence<I...>) {
        if (p.size() != sizeof...(Args)) return false;
        if (!(true && ... && (std::any_cast<Args>(&p[I]) != nullptr))) return false;
        made = std::make_shared<Impl>(*std::any_cast<Args>(&p[I])...);
        return true;
    }
};

}  // namespace detail

// Registers Impl as an implementation of T with the listed constructors (none listed: the one
// without arguments). The cast to T is checked here, when the table is compiled.
template <typename T, typename Impl, typename... Ctors>
Registration<T> Register(std::string className) {
    static_assert(std::is_base_of_v<T, Impl> && !std::is_abstract_v<Impl>,
                  "only concrete implementations of the service interface can be registered");
    if constexpr (sizeof...(Ctors) == 0) {
        return Register<T, Impl, Ctor<>>(std::move(className));
    } else {
        auto create = [className](const Api::Parameters& p) {
            std::shared_ptr<T> made;
            if (!(false || ... || detail::Constructor<Impl, Ctors>::TryBuild(p, made)))
                throw MissingMethodException("Constructor on type '" + className + "' not found.");
            return made;
        };
        return {std::move(className), std::move(create)};
    }
}

template <typename T>
class FactoryBase : public Api::IFactory<T> {
  public:
    const Api::TypeTable<T>& Types() const override { return _types; }

    std::shared_ptr<T> Get(const std::optional<std::string>& description,
                           const Api::Parameters& objects) const override {
        if (!description) throw ArgumentNullException("description");
        const auto& create = GetTypeToCreate(ToLowerInvariant(*description));
        if (!create) throw NullReferenceException("type");
        return create(objects);
    }

  protected:
    // The table holds the implementations of T in declaration order.
    explicit FactoryBase(std::vector<Registration<T>> typesInThisProgram) {
        LoadTypes(std::move(typesInThisProgram));
    }

    const Api::Creator<T>& GetTypeToCreate(const std::string& id) const {
        for (const auto& [key, create] : _types)
            if (key == id) return create;
        throw KeyNotFoundException("id : " + id);
    }

  private:
    void LoadTypes(std::vector<Registration<T>> types) {
        for (auto& r : types) {
            auto id = ToLowerInvariant(r.className);
            for (const auto& entry : _types)
                if (entry.first == id)
                    throw ArgumentException(
                        "An item with the same key has already been added. Key: " + id);
            _types.emplace_back(std::move(id), std::move(r.create));
        }
    }

    Api::TypeTable<T> _types;
};

template <typename T>
class DefaultFactoryBase : public FactoryBase<T> {
  public:
    static constexpr std::string_view Default = "default";

    virtual std::string GetNullIdentifier() const = 0;
    virtual std::string GetDefaultIdentifier() const { return std::string(Default); }

    // Never empty: whatever is not found falls back to the null service, built without
    // arguments.
    virtual std::shared_ptr<T> GetService(const std::optional<std::string>& description,
                                          const Api::Parameters& parameters) const {
        const auto nullId = GetNullIdentifier();
        const auto& types = this->Types();
        if (types.size() < 2) return this->Get(nullId, {});
        if (!description) throw ArgumentNullException("description");

        const bool isDefault = *description == GetDefaultIdentifier() || description->empty();
        const auto wanted = ToLowerInvariant(*description);
        std::shared_ptr<T> service;
        for (const auto& entry : types) {
            if (entry.first == nullId) continue;
            if (isDefault || entry.first == wanted) {
                service = this->Get(entry.first, parameters);
                break;
            }
        }
        return service ? service : this->Get(nullId, {});
    }

  protected:
    using FactoryBase<T>::FactoryBase;
};

}  // namespace Tarnvale::Common::Impl
