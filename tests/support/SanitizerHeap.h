#pragma once

// OMBREL_SANITIZER_HEAP is defined where a sanitizer's allocator stands in for the system's, which then has
// no arenas and no counts of its own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define OMBREL_SANITIZER_HEAP
#endif
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OMBREL_SANITIZER_HEAP
#endif
