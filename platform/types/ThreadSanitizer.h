#pragma once

// QVL_THREAD_SANITIZER is defined in a ThreadSanitizer build (scripts/tsan), by gcc or clang.
#if defined(__SANITIZE_THREAD__)
#define QVL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QVL_THREAD_SANITIZER 1
#endif
#endif
