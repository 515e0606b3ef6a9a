#pragma once
// CURBSIDE_ADDRESS_SANITIZER is defined in the AddressSanitizer build (gcc says so with
// __SANITIZE_ADDRESS__, clang with __has_feature). The slowest end-to-end runs use it to play a smaller
// share there: the sanitizer build runs the game a few times slower, and the soak covers levels back to
// back under it.
#if defined(__SANITIZE_ADDRESS__)
#define CURBSIDE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CURBSIDE_ADDRESS_SANITIZER 1
#endif
#endif
