/*
 * Runs a callable on a fresh pthread of a chosen stack size and waits for it.
 */
#include "support/SmallStackThread.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace
{
void* runWork (void* work)
{
    (*static_cast<const std::function<void()>*> (work))();
    return nullptr;
}
}

void runWithStackSize (std::size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, stackBytes), 0);

    pthread_t thread;
    // Only a pointer to work is passed; it stays valid because the join below comes before the
    // return.
    const auto created = pthread_create (&thread, &attributes, runWork, const_cast<std::function<void()>*> (&work));
    pthread_attr_destroy (&attributes);
    ASSERT_EQ (created, 0);
    pthread_join (thread, nullptr);
}
