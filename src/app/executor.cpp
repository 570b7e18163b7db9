#include "app/executor.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace kv::app {

void Executor::run(const std::function<void()>& work) const {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool waking = false;  // the caller waits in the waiter: the end must wake it
    std::exception_ptr failure;

    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        if (waking) {
            waiter_->wake();
        }
        ended.notify_one();
    });

    {
        std::unique_lock lock(mutex);
        ended.wait_for(lock, quiet_, [&] { return done; });
        if (!done && waiter_ != nullptr) {
            waking = true;
        }
        if (!waking) {
            ended.wait(lock, [&] { return done; });
        }
    }
    if (waking) {
        waiter_->wait_started();
        // A wake that comes before the wait begins is kept by the waiter and
        // ends its next wait at once.
        while (true) {
            {
                const std::lock_guard lock(mutex);
                if (done) {
                    break;
                }
            }
            waiter_->wait_a_while();
        }
        waiter_->wait_ended();
    }
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace kv::app
