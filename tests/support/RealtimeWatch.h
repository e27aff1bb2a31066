#pragma once

#include <cstddef>

// Counts heap allocations and mutex locks made by the calling thread while a watch
// is alive. The test binary replaces malloc and friends and pthread_mutex_lock to see them.
class RealtimeWatch final
{
public:
    RealtimeWatch();
    ~RealtimeWatch();

    std::size_t allocations() const;
    std::size_t locks() const;

    // False in sanitizer builds: their runtimes own malloc and the lock functions, and
    // replacing them would blind the sanitizers. The main build runs the watch.
    static bool available();

    RealtimeWatch (const RealtimeWatch&) = delete;
    RealtimeWatch& operator= (const RealtimeWatch&) = delete;
};
