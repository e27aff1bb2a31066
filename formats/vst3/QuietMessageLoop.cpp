#include "formats/vst3/QuietMessageLoop.h"

// JUCE's own message thread class, as its VST3 wrapper declares it in this module; one
// definition, so the wrapper and this share the one instance of SharedResourcePointer.
// JUCE 8 keeps it, and the event loop's fd list, under other names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#if JUCE_MAJOR_VERSION < 8
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
 #include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
using JuceMessageThread = juce::MessageThread;
#else
 #include <juce_events/native/juce_EventLoopInternal_linux.h>
 #include <juce_audio_plugin_client/detail/juce_LinuxMessageThread.h>
using JuceMessageThread = juce::detail::MessageThread;
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// An eventfd: readable while its count is above 0.
struct EventFd
{
    const int fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);

    ~EventFd() { ::close (fd); }
    void set() const noexcept
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
    }
    void clear() const noexcept
    {
        uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read (fd, &count, sizeof (count));
    }
};

// What the fd callback needs, kept by it for as long as JUCE may still call it.
struct Waiting
{
    EventFd armed; // readable while JUCE's thread is to block in the callback
    EventFd wake;  // wakes a blocked callback: the fds changed, or the thread must stop
    std::atomic<const juce::Thread*> thread { nullptr };

    // On JUCE's message thread: returns once any fd it services is readable.
    void untilNextEvent() const
    {
        std::vector<pollfd> fds { { wake.fd, POLLIN, 0 } };
        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (fd != armed.fd)
                fds.push_back ({ fd, POLLIN, 0 });

        while (::poll (fds.data(), (nfds_t) fds.size(), -1) < 0 && errno == EINTR)
        {
        }
        wake.clear();
    }
};
} // namespace

struct QuietMessageLoop::Impl final : private juce::Thread::Listener,
                                      private juce::LinuxEventLoopInternal::Listener
{
    Impl()
    {
        waiting->thread = &juceThread.get();
        const auto shared = waiting;
        juce::LinuxEventLoop::registerFdCallback (waiting->armed.fd, [shared] (int)
        {
            // A host's run loop may call this too; only JUCE's own thread blocks here.
            if (juce::Thread::getCurrentThread() == shared->thread.load())
                shared->untilNextEvent();
        });
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        juceThread->addListener (this);
        {
            // A host may stop JUCE's thread from another instance's editor meanwhile: then
            // the thread is told to exit before the listener hears of it, and is not armed.
            // (The listener is added outside the lock, which JUCE holds while it calls it.)
            const std::lock_guard<std::mutex> lock (mutex);
            armIfJuceThreadRuns();
        }
        watcher = std::thread ([this] { watch(); });
    }

    ~Impl() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            ending = true;
        }
        changed.notify_all();
        watcher.join();

        juceThread->removeListener (this);
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        waiting->armed.clear();
        juce::LinuxEventLoop::unregisterFdCallback (waiting->armed.fd);
        waiting->wake.set();
    }

private:
    // JUCE's thread is told to stop: a host's loop takes over, or JUCE ends it. It must not
    // stay blocked, nor may the fd stay readable in a host's loop.
    void exitSignalSent() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            waiting->armed.clear();
            armed = false;
        }
        waiting->wake.set();
        changed.notify_all();
    }

    void fdCallbacksChanged() override { waiting->wake.set(); }

    void armIfJuceThreadRuns()
    {
        if (! juceThread->isThreadRunning() || juceThread->threadShouldExit())
            return;
        waiting->armed.set();
        armed = true;
    }

    // While JUCE's thread is stopped, looks twice a second for JUCE to start it again.
    void watch()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (! ending)
        {
            if (armed)
                changed.wait (lock, [this] { return ending || ! armed; });
            else if (! changed.wait_for (lock, std::chrono::milliseconds (500), [this] { return ending; }))
                armIfJuceThreadRuns();
        }
    }

    juce::SharedResourcePointer<JuceMessageThread> juceThread;
    const std::shared_ptr<Waiting> waiting = std::make_shared<Waiting>();

    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false, ending = false;
    std::thread watcher;
};

QuietMessageLoop::QuietMessageLoop() : impl (std::make_unique<Impl>()) {}

QuietMessageLoop::~QuietMessageLoop() = default;

std::shared_ptr<QuietMessageLoop> QuietMessageLoop::acquire()
{
    static std::mutex lock;
    static std::weak_ptr<QuietMessageLoop> shared;

    const std::lock_guard<std::mutex> guard (lock);
    auto loop = shared.lock();
    if (loop == nullptr)
    {
        // Made and deleted under one lock: a new one never meets the last one's armed fd.
        loop.reset (new QuietMessageLoop(), [] (QuietMessageLoop* ending)
        {
            const std::lock_guard<std::mutex> deleting (lock);
            delete ending;
        });
        shared = loop;
    }
    return loop;
}
