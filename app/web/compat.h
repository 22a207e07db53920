// Included first in every file of the web build: what its older standard library lacks.
#pragma once
#include <version>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_three_way_comparison)
#include <compare>
#include <type_traits>
namespace std {
// Enough of the concept for our comparisons: a <=> b is well formed.
template <class T, class Cat = partial_ordering>
concept three_way_comparable =
    requires(const remove_reference_t<T>& a, const remove_reference_t<T>& b) {
        { a <=> b };
    };
}  // namespace std
#endif
