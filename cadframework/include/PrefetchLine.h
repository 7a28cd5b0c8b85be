#pragma once
// A hint to fetch the cache line of an address ahead of its use. GCC drops __builtin_prefetch where
// nothing in the same function reads the line after it; the instruction itself stays.

inline void prefetchLine(const void* address) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}
