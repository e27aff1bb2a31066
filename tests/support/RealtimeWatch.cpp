/*
 * Counts a thread's heap allocations and mutex locks by defining those functions in the test
 * binary, each counting first and then passing the call on to the C library. Flag and counts are
 * thread-local, so work on other threads stays out of a watch's figures. A sanitizer build leaves
 * the replacements out, and the counts then stay at zero.
 */
#include "RealtimeWatch.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{
// One flag and one pair of counts serve the whole thread, so watches on it must not overlap: a
// second one zeroes the first's counts, and its end stops the counting.
thread_local bool watching = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t lockCount = 0;
}

#if ! TORVO_SANITIZED
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
void noteAllocation()
{
    if (watching)
        ++allocationCount;
}
}

extern "C"
{
void* malloc (std::size_t size)                        { noteAllocation(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size)         { noteAllocation(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size)              { noteAllocation(); return __libc_realloc (p, size); }
void* memalign (std::size_t alignment, std::size_t n)  { noteAllocation(); return __libc_memalign (alignment, n); }
void* aligned_alloc (std::size_t alignment, std::size_t n) { noteAllocation(); return __libc_memalign (alignment, n); }
void free (void* p)                                    { __libc_free (p); }

int posix_memalign (void** result, std::size_t alignment, std::size_t n)
{
    noteAllocation();
    *result = __libc_memalign (alignment, n);
    return *result != nullptr ? 0 : 12;
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    // RTLD_NEXT finds the definition after this one; calling the function by name would recurse.
    static const auto real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (watching)
        ++lockCount;

    return real (mutex);
}
}
#endif

bool RealtimeWatch::available() { return ! TORVO_SANITIZED; }

RealtimeWatch::RealtimeWatch()
{
    allocationCount = 0;
    lockCount = 0;
    watching = true;
}

RealtimeWatch::~RealtimeWatch() { watching = false; }

std::size_t RealtimeWatch::allocations() const { return allocationCount; }
std::size_t RealtimeWatch::locks() const { return lockCount; }
