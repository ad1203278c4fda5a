#pragma once
// Time limits of the speed tests. In a normal build a second is a second; the sanitizer build
// runs everything several times slower, so its limits stretch by that factor.

namespace testing_support {

#ifdef TESK_SANITIZED_BUILD
inline constexpr int kSlowdown = 6;
#else
inline constexpr int kSlowdown = 1;
#endif

inline constexpr long long budgetMs(long long ms) {
    return ms * kSlowdown;
}

}  // namespace testing_support
