/*
 * Collects functions from other threads under a lock and runs them when RunPending is called.
 */
#include "platform/core/main_queue.h"

#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/guard.h"

namespace sw::main_queue {

namespace {
std::mutex g_mu;
std::vector<std::function<void()>> g_items;
std::thread::id g_main = std::this_thread::get_id();
}  // namespace

void Post(std::function<void()> fn) {
    std::lock_guard lock(g_mu);
    g_items.push_back(std::move(fn));
}

int RunPending() {
    std::vector<std::function<void()>> items;
    {
        std::lock_guard lock(g_mu);
        // Swapping the list out lets items run with the lock released, so one may Post again; that
        // work waits for the next RunPending.
        items.swap(g_items);
    }
    for (auto& f : items) Guarded("MainQueue", "Run", f);
    return static_cast<int>(items.size());
}

void BindMainThread() { g_main = std::this_thread::get_id(); }
bool OnMainThread() { return std::this_thread::get_id() == g_main; }

}  // namespace sw::main_queue
