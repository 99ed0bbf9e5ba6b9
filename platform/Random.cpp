#include "platform/Random.h"

int CRandom::Rand() {
    uint32_t state = m_state.load();
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!m_state.compare_exchange_weak(state, next));
    return static_cast<int>((next >> 16) & 0x7FFF);
}
