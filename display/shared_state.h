// State that the frame hooks share with the touch hook. The game may deliver touch events on
// another thread than the one that draws frames and asks the station button, so each value is
// a lock-free 32-bit (or smaller) atomic. Relaxed ordering is enough: every value stands on its
// own (nothing is published through another), and read-modify-writes on one atomic never lose
// an update whatever the ordering.
#pragma once

#include <stdint.h>

// A value read and written atomically with relaxed ordering. The plug-in is built without the
// C++ library, headers included (the Android build has no C++ runtime), so this is the
// compiler's own atomic operations on a plain value, as std::atomic does it.
template <typename T>
class RelaxedAtomic {
public:
    constexpr explicit RelaxedAtomic(T initial) : value(initial) {}
    RelaxedAtomic(const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

    static constexpr bool is_always_lock_free = __atomic_always_lock_free(sizeof(T), 0);

    T load() const {
        T result;
        __atomic_load(&value, &result, __ATOMIC_RELAXED);
        return result;
    }
    void store(T newValue) { __atomic_store(&value, &newValue, __ATOMIC_RELAXED); }
    T exchange(T newValue) {
        T old;
        __atomic_exchange(&value, &newValue, &old, __ATOMIC_RELAXED);
        return old;
    }
    // Integers only.
    T fetch_add(T delta) { return __atomic_fetch_add(&value, delta, __ATOMIC_RELAXED); }
    // On failure, expected receives the value found.
    bool compare_exchange_weak(T& expected, T desired) {
        return __atomic_compare_exchange(&value, &expected, &desired, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
    }

private:
    alignas(sizeof(T)) T value;
};

static_assert(RelaxedAtomic<bool>::is_always_lock_free, "lock-free flags");
static_assert(RelaxedAtomic<float>::is_always_lock_free, "lock-free floats");
static_assert(RelaxedAtomic<int32_t>::is_always_lock_free, "lock-free integers");

template <typename T>
inline T Load(const RelaxedAtomic<T>& value) {
    return value.load();
}

template <typename T>
inline void Store(RelaxedAtomic<T>& value, T newValue) {
    value.store(newValue);
}

// Written by the frame hooks, read by the touch hook.
extern RelaxedAtomic<bool> nameActive;  // the station name is being shown
extern RelaxedAtomic<bool> stripShown;  // the strip is within its show time, the name not fading
extern RelaxedAtomic<float> stripLeft;  // left end of the strip at rest
extern RelaxedAtomic<float> stripRight; // right end of the strip at rest
extern RelaxedAtomic<float> bandTop;    // top of the touch band
extern RelaxedAtomic<float> bandBottom; // bottom of the touch band
extern RelaxedAtomic<float> centreLeft; // left edge of the centre logo
extern RelaxedAtomic<float> centreRight; // right edge of the centre logo

// Set by the touch hook, served and cleared by the strip.
extern RelaxedAtomic<bool> showRequest;
