// State that the frame hooks share with the touch hook. The game may deliver touch events on
// another thread than the one that draws frames and asks the station button, so each value is
// a lock-free 32-bit (or smaller) atomic. Relaxed ordering is enough: every value stands on its
// own (nothing is published through another), and read-modify-writes on one atomic never lose
// an update whatever the ordering.
#pragma once

#include <atomic>
#include <stdint.h>

static_assert(std::atomic<bool>::is_always_lock_free, "lock-free flags");
static_assert(std::atomic<float>::is_always_lock_free, "lock-free floats");
static_assert(std::atomic<int32_t>::is_always_lock_free, "lock-free integers");

template <typename T>
inline T Load(const std::atomic<T>& value) {
    return value.load(std::memory_order_relaxed);
}

template <typename T>
inline void Store(std::atomic<T>& value, T newValue) {
    value.store(newValue, std::memory_order_relaxed);
}

// Written by the frame hooks, read by the touch hook.
extern std::atomic<bool> nameActive;  // the station name is being shown
extern std::atomic<bool> stripShown;  // the strip is within its show time, the name not fading
extern std::atomic<float> stripLeft;  // left end of the strip at rest
extern std::atomic<float> stripRight; // right end of the strip at rest
extern std::atomic<float> bandTop;    // top of the touch band
extern std::atomic<float> bandBottom; // bottom of the touch band
extern std::atomic<float> centreLeft; // left edge of the centre logo
extern std::atomic<float> centreRight; // right edge of the centre logo

// Set by the touch hook, served and cleared by the strip.
extern std::atomic<bool> showRequest;
