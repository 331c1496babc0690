#pragma once
// One argument of a composite format ("{0}", "{1:F2}"): a small non-owning view of a value.
// It refers to strings and objects it was made from, so it must not outlive them; arrays of
// FormatArg are built on the stack right where a line is formatted.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace vg::core {

// Types that print through an ADL-found ToString(const T&) (the program's enums, records).
template <class T>
concept AdlStringConvertible = requires(const T& value) {
  { ToString(value) } -> std::convertible_to<std::string_view>;
};

class FormatArg {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Char, Int, UInt, Float, Double, String, Custom };
  // Appends the text of a custom object.
  using AppendFn = void (*)(const void* object, std::string& out);

  constexpr FormatArg() noexcept {}
  constexpr FormatArg(std::nullptr_t) noexcept {}
  constexpr FormatArg(bool value) noexcept : m_Kind(Kind::Bool) { m_Value.b = value; }
  constexpr FormatArg(char value) noexcept : m_Kind(Kind::Char) { m_Value.c = value; }

  template <std::signed_integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>)
  constexpr FormatArg(T value) noexcept : m_Kind(Kind::Int), m_IntSize(sizeof(T)) {
    m_Value.i = value;
  }
  template <std::unsigned_integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>)
  constexpr FormatArg(T value) noexcept : m_Kind(Kind::UInt), m_IntSize(sizeof(T)) {
    m_Value.u = value;
  }

  constexpr FormatArg(float value) noexcept : m_Kind(Kind::Float) { m_Value.f = value; }
  constexpr FormatArg(double value) noexcept : m_Kind(Kind::Double) { m_Value.d = value; }

  constexpr FormatArg(std::string_view text) noexcept : m_Kind(Kind::String) {
    m_Value.s = {text.data(), text.size()};
  }
  FormatArg(const std::string& text) noexcept : FormatArg(std::string_view(text)) {}
  // A null C string is an absent object and prints as nothing.
  constexpr FormatArg(const char* text) noexcept {
    if (text != nullptr) *this = FormatArg(std::string_view(text));
  }

  // Exceptions print their message.
  template <class E>
    requires std::derived_from<E, std::exception>
  FormatArg(const E& exception) noexcept : FormatArg(std::string_view(exception.what())) {}

  template <class T>
    requires(AdlStringConvertible<T> && !std::is_arithmetic_v<T> &&
             !std::convertible_to<const T&, std::string_view> &&
             !std::derived_from<T, std::exception>)
  FormatArg(const T& object) noexcept : m_Kind(Kind::Custom) {
    m_Value.custom = {&object, [](const void* p, std::string& out) {
                        out.append(std::string_view(ToString(*static_cast<const T*>(p))));
                      }};
  }

  Kind GetKind() const noexcept { return m_Kind; }
  bool AsBool() const noexcept { return m_Value.b; }
  char AsChar() const noexcept { return m_Value.c; }
  std::int64_t AsInt() const noexcept { return m_Value.i; }
  std::uint64_t AsUInt() const noexcept { return m_Value.u; }
  float AsFloat() const noexcept { return m_Value.f; }
  double AsDouble() const noexcept { return m_Value.d; }
  std::string_view AsString() const noexcept { return {m_Value.s.data, m_Value.s.size}; }
  // Size in bytes of the integer the argument was made from; hex output uses that width.
  int IntSize() const noexcept { return m_IntSize; }
  void AppendCustom(std::string& out) const { m_Value.custom.append(m_Value.custom.object, out); }

 private:
  struct Text {
    const char* data;
    std::size_t size;
  };
  struct Custom {
    const void* object;
    AppendFn append;
  };
  union Value {
    bool b;
    char c;
    std::int64_t i;
    std::uint64_t u;
    float f;
    double d;
    Text s;
    Custom custom;
  };

  Kind m_Kind = Kind::Null;
  std::uint8_t m_IntSize = 0;
  Value m_Value{};
};

}  // namespace vg::core
