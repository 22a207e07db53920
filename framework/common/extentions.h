// Small static helpers offered to every framework user: flag enumerations, callbacks,
// events, random picks from collections and conditional builder steps.
#pragma once
#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/common/conditions.h"
#include "framework/common/errors.h"

namespace Tarnvale {

// C++ cannot list an enumeration's values, so each enumeration used with EnumExtentions
// declares them:
//   template <> struct Tarnvale::EnumValues<Tool> {
//       static constexpr std::array values{Tool::Knife, Tool::Needle};
//       static constexpr std::string_view name = "Tool";
//   };
template <typename E>
struct EnumValues;

template <typename E>
concept DeclaredEnum = std::is_enum_v<E> && requires {
    EnumValues<E>::values;
    { EnumValues<E>::name } -> std::convertible_to<std::string_view>;
};

}  // namespace Tarnvale

namespace Tarnvale::Common::Extentions {

namespace detail {
// A fresh generator per call, seeded from the system's entropy.
std::mt19937 NewGenerator();

template <typename E>
constexpr bool IsInt32Enum = std::is_same_v<std::underlying_type_t<E>, std::int32_t>;

template <typename E>
constexpr std::int32_t ToInt32(E v) {
    return static_cast<std::int32_t>(v);
}
}  // namespace detail

struct EnumExtentions {
    template <DeclaredEnum T>
    static std::size_t Count(T = {}) {
        return EnumValues<T>::values.size();
    }

    template <DeclaredEnum T>
    static T RandomEnumValue(T = {}) {
        const auto& values = EnumValues<T>::values;
        auto gen = detail::NewGenerator();
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(gen)];
    }

    // In ascending order of the values read as unsigned numbers.
    template <DeclaredEnum T>
    static std::vector<T> GetAllItems(T = {}) {
        std::vector<T> items(EnumValues<T>::values.begin(), EnumValues<T>::values.end());
        using U = std::make_unsigned_t<std::underlying_type_t<T>>;
        std::stable_sort(items.begin(), items.end(),
                         [](T a, T b) { return static_cast<U>(a) < static_cast<U>(b); });
        return items;
    }

    // Every declared value whose bits all lie in value; a declared 0 is always among them.
    template <DeclaredEnum T>
    static std::vector<T> GetAllSelectedItems(T value) {
        using U = std::make_unsigned_t<std::underlying_type_t<T>>;
        std::vector<T> selected;
        for (T v : GetAllItems<T>())
            if ((static_cast<U>(v) & ~static_cast<U>(value)) == 0) selected.push_back(v);
        return selected;
    }

    template <typename T>
    requires std::is_enum_v<T>
    static bool Contains(T value, T request) {
        const auto r = detail::ToInt32(request);
        return (detail::ToInt32(value) & r) == r;
    }

    // Has and Is answer false for an enumeration that is not a 32-bit integer.
    template <typename T>
    requires std::is_enum_v<T>
    static bool Has(T type, T value) {
        if constexpr (!detail::IsInt32Enum<T>)
            return false;
        else
            return (detail::ToInt32(type) & detail::ToInt32(value)) == detail::ToInt32(value);
    }

    template <typename T>
    requires std::is_enum_v<T>
    static bool Is(T type, T value) {
        if constexpr (!detail::IsInt32Enum<T>)
            return false;
        else
            return detail::ToInt32(type) == detail::ToInt32(value);
    }

    template <DeclaredEnum T>
    static T Add(T type, T value) {
        if constexpr (!detail::IsInt32Enum<T>)
            throw ArgumentException(Message("Could not append value from enumerated type '", T{}));
        else
            return static_cast<T>(detail::ToInt32(type) | detail::ToInt32(value));
    }

    template <DeclaredEnum T>
    static T Remove(T type, T value) {
        if constexpr (!detail::IsInt32Enum<T>)
            throw ArgumentException(Message("Could not remove value from enumerated type '", T{}));
        else
            return static_cast<T>(detail::ToInt32(type) & ~detail::ToInt32(value));
    }

  private:
    template <DeclaredEnum T>
    static std::string Message(std::string_view head, T) {
        return std::string(head) + std::string(EnumValues<T>::name) + "'.";
    }
};

struct ActionExtentions {
    // Calls the callback with the arguments if it is set.
    template <typename... P, typename... A>
    static void Raise(const std::function<void(P...)>& action, A&&... args) {
        if (action) action(std::forward<A>(args)...);
    }
};

// An event handler in the sender-and-arguments form; sender may be null.
template <typename TArgs>
using EventHandler = std::function<void(const void* sender, const TArgs& args)>;

struct EventExtentions {
    template <typename TArgs>
    static void Raise(const EventHandler<TArgs>& handler, const void* sender, const TArgs& args) {
        if (handler) handler(sender, args);
    }
    template <typename TArgs>
    static void Raise(const EventHandler<TArgs>& handler, const TArgs& args) {
        Raise(handler, nullptr, args);
    }
};

struct CollectionExtentions {
    // Throws std::out_of_range on an empty collection.
    template <std::ranges::forward_range R>
    static std::ranges::range_value_t<R> GetRandomElement(const R& items) {
        const auto count = std::distance(std::begin(items), std::end(items));
        if (count == 0) throw std::out_of_range("GetRandomElement needs a non-empty collection");
        auto gen = detail::NewGenerator();
        const auto index = std::uniform_int_distribution<decltype(count)>(0, count - 1)(gen);
        return *std::next(std::begin(items), index);
    }

    // Removes the first element equal to the one picked.
    template <typename T>
    static T PopRandomElement(std::vector<T>& items) {
        T picked = GetRandomElement(items);
        items.erase(std::find(items.begin(), items.end(), picked));
        return picked;
    }
};

struct BuilderExtentions {
    // The builder's type comes from the builder alone, so lambdas can be passed as steps.
    template <typename B>
    using Step = std::function<void(std::type_identity_t<B>&)>;

    template <std::derived_from<Api::IBuilder<>> B>
    static B& When(B& builder, bool condition, const Step<B>& then,
                   const Step<B>& otherwise = nullptr) {
        if (condition)
            then(builder);
        else if (otherwise)
            otherwise(builder);
        return builder;
    }

    template <std::derived_from<Api::IBuilder<>> B>
    static B& When(B& builder, const Api::ICondition& condition, const Step<B>& then,
                   const Step<B>& otherwise = nullptr) {
        return When(builder, condition.Check(), then, otherwise);
    }
};

}  // namespace Tarnvale::Common::Extentions
