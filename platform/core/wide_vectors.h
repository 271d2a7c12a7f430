// Hot pixel loops built twice, for AVX2 and for any x86-64, chosen when the
// program is loaded. ThreadSanitizer builds take the plain loop: the loader
// runs the choice before the sanitizer's runtime is up, and it crashes there.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define WG_WIDE_VECTORS
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WG_WIDE_VECTORS
#endif
#endif
#ifndef WG_WIDE_VECTORS
#define WG_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
