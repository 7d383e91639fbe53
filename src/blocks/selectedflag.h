// The selected flag of a block or a comment. It counts every change of any
// such flag, so that a list of the flagged objects can tell whether it is
// still in step without looking at every object again.
#pragma once

#include <atomic>

class SelectedFlag {
public:
    SelectedFlag() = default;
    SelectedFlag(const SelectedFlag&) = default;
    SelectedFlag& operator=(const SelectedFlag& other) { return *this = other.m_value; }
    SelectedFlag& operator=(int value)
    {
        if (value != m_value) {
            m_value = value;
            s_changes.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    operator int() const { return m_value; }

    // Changes of any flag since the start.
    static unsigned long long Changes() { return s_changes.load(std::memory_order_relaxed); }

private:
    int m_value = 0;
    static inline std::atomic<unsigned long long> s_changes{0};
};
