// Whether this build runs under AddressSanitizer.
#pragma once

namespace quorix {

/// True in a build instrumented by AddressSanitizer (GCC or clang).
constexpr bool built_with_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace quorix
