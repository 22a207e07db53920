// Operator objects for arithmetic and bitwise operations chosen by an enumeration, and a
// 32-bit value readable as four bytes or as a colour.
#pragma once
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Tarnvale::Common::Api {

enum class MathematicalOperator : std::int32_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };
enum class BitwiseOperator : std::int32_t { Not = 0, Or = 1, And = 2, Xor = 3 };

// IMathematical<T> works on one element type; IMathematical<> bundles 32-bit integer, float,
// double and byte.
template <typename T = void>
class IMathematical {
  public:
    virtual ~IMathematical() = default;
    virtual T Add(T value1, T value2) const = 0;
    virtual T Subtract(T value1, T value2) const = 0;
    virtual T Multiply(T value1, T value2) const = 0;
    virtual T Divide(T value1, T value2) const = 0;
    virtual T Calculate(MathematicalOperator type, T value1, T value2) const = 0;
};

template <>
class IMathematical<void> : public virtual IMathematical<std::int32_t>,
                            public virtual IMathematical<float>,
                            public virtual IMathematical<double>,
                            public virtual IMathematical<std::uint8_t> {
  public:
    // Picks the element type from the arguments: Add(200, 100) is integer arithmetic,
    // Add<std::uint8_t>(200, 100) byte arithmetic.
    template <typename T>
    T Add(T a, T b) const {
        return As<T>().Add(a, b);
    }
    template <typename T>
    T Subtract(T a, T b) const {
        return As<T>().Subtract(a, b);
    }
    template <typename T>
    T Multiply(T a, T b) const {
        return As<T>().Multiply(a, b);
    }
    template <typename T>
    T Divide(T a, T b) const {
        return As<T>().Divide(a, b);
    }
    template <typename T>
    T Calculate(MathematicalOperator type, T a, T b) const {
        return As<T>().Calculate(type, a, b);
    }

  private:
    template <typename T>
    const IMathematical<T>& As() const {
        return *this;
    }
};

// IBitwise<T> works on one element type; IBitwise<> bundles bool, the bytes and the 32- and
// 64-bit integers.
template <typename T = void>
class IBitwise {
  public:
    virtual ~IBitwise() = default;
    virtual T Not(T value) const = 0;
    virtual T Or(T value1, T value2) const = 0;
    virtual T And(T value1, T value2) const = 0;
    virtual T Xor(T value1, T value2) const = 0;
};

template <>
class IBitwise<void> : public virtual IBitwise<bool>,
                       public virtual IBitwise<std::uint8_t>,
                       public virtual IBitwise<std::int8_t>,
                       public virtual IBitwise<std::int32_t>,
                       public virtual IBitwise<std::uint32_t>,
                       public virtual IBitwise<std::int64_t>,
                       public virtual IBitwise<std::uint64_t> {
  public:
    template <typename T>
    T Not(T v) const {
        return As<T>().Not(v);
    }
    template <typename T>
    T Or(T a, T b) const {
        return As<T>().Or(a, b);
    }
    template <typename T>
    T And(T a, T b) const {
        return As<T>().And(a, b);
    }
    template <typename T>
    T Xor(T a, T b) const {
        return As<T>().Xor(a, b);
    }

  private:
    template <typename T>
    const IBitwise<T>& As() const {
        return *this;
    }
};

}  // namespace Tarnvale::Common::Api

namespace Tarnvale::Common::Impl {

namespace detail {

// Integers wrap (computed on the unsigned type, so no signed overflow); a divisor of 0 gives
// 0 and the one overflowing quotient, minimum / -1, wraps to the minimum. Floats follow IEEE.
template <typename T>
class MathematicalOf : public virtual Api::IMathematical<T> {
  public:
    T Add(T a, T b) const override {
        if constexpr (std::is_integral_v<T>)
            return T(U(a) + U(b));
        else
            return a + b;
    }
    T Subtract(T a, T b) const override {
        if constexpr (std::is_integral_v<T>)
            return T(U(a) - U(b));
        else
            return a - b;
    }
    T Multiply(T a, T b) const override {
        if constexpr (std::is_integral_v<T>)
            return T(U(a) * U(b));
        else
            return a * b;
    }
    T Divide(T a, T b) const override {
        if constexpr (std::is_integral_v<T>) {
            if (b == 0) return 0;
            if constexpr (std::is_signed_v<T>)
                if (a == std::numeric_limits<T>::min() && b == -1) return a;
            return T(a / b);
        } else {
            return a / b;
        }
    }
    // A value outside the enumeration adds.
    T Calculate(Api::MathematicalOperator type, T a, T b) const override {
        switch (type) {
            case Api::MathematicalOperator::Subtract:
                return Subtract(a, b);
            case Api::MathematicalOperator::Multiply:
                return Multiply(a, b);
            case Api::MathematicalOperator::Divide:
                return Divide(a, b);
            default:
                return Add(a, b);
        }
    }

  private:
    // Bytes promote to int, whose range holds every byte result before it is cut to 8 bits.
    static auto U(T v) {
        if constexpr (std::is_integral_v<T>)
            return static_cast<std::make_unsigned_t<T>>(v);
        else
            return v;
    }
};

template <typename T>
class BitwiseOf : public virtual Api::IBitwise<T> {
  public:
    T Not(T v) const override {
        if constexpr (std::is_same_v<T, bool>)
            return !v;
        else
            return T(~v);
    }
    T Or(T a, T b) const override { return T(a | b); }
    T And(T a, T b) const override { return T(a & b); }
    T Xor(T a, T b) const override { return T(a ^ b); }
};

}  // namespace detail

class Mathematical : public Api::IMathematical<>,
                     private detail::MathematicalOf<std::int32_t>,
                     private detail::MathematicalOf<float>,
                     private detail::MathematicalOf<double>,
                     private detail::MathematicalOf<std::uint8_t> {
  public:
    using Api::IMathematical<>::Add;
    using Api::IMathematical<>::Subtract;
    using Api::IMathematical<>::Multiply;
    using Api::IMathematical<>::Divide;
    using Api::IMathematical<>::Calculate;
};

class Bitwise : public Api::IBitwise<>,
                private detail::BitwiseOf<bool>,
                private detail::BitwiseOf<std::uint8_t>,
                private detail::BitwiseOf<std::int8_t>,
                private detail::BitwiseOf<std::int32_t>,
                private detail::BitwiseOf<std::uint32_t>,
                private detail::BitwiseOf<std::int64_t>,
                private detail::BitwiseOf<std::uint64_t> {
  public:
    using Api::IBitwise<>::Not;
    using Api::IBitwise<>::Or;
    using Api::IBitwise<>::And;
    using Api::IBitwise<>::Xor;
};

}  // namespace Tarnvale::Common::Impl

namespace Tarnvale {
// A colour of four byte channels.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color32&) const = default;
};
}  // namespace Tarnvale

// A 32-bit value seen as four bytes, Byte1 the least significant. The bytes are computed with
// shifts, so the view is the same on every machine.
struct Int32Converter {
    constexpr Int32Converter(std::int32_t value = 0) : _bits(static_cast<std::uint32_t>(value)) {}
    constexpr Int32Converter(std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3,
                             std::uint8_t byte4)
        : _bits(std::uint32_t(byte1) | std::uint32_t(byte2) << 8 | std::uint32_t(byte3) << 16 |
                std::uint32_t(byte4) << 24) {}
    constexpr Int32Converter(Tarnvale::Color32 c) : Int32Converter(c.r, c.g, c.b, c.a) {}

    constexpr std::int32_t Value() const { return static_cast<std::int32_t>(_bits); }
    constexpr std::uint8_t Byte1() const { return Byte(0); }
    constexpr std::uint8_t Byte2() const { return Byte(1); }
    constexpr std::uint8_t Byte3() const { return Byte(2); }
    constexpr std::uint8_t Byte4() const { return Byte(3); }

    constexpr operator std::int32_t() const { return Value(); }
    constexpr operator Tarnvale::Color32() const { return {Byte1(), Byte2(), Byte3(), Byte4()}; }

  private:
    constexpr std::uint8_t Byte(int i) const { return std::uint8_t(_bits >> (8 * i)); }
    std::uint32_t _bits;
};
