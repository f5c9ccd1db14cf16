#pragma once
// The generation state that unit tests hand to the runs and contexts they make: one per test
// program, cleared by the tests that read it.
#include "generation/RunState.h"

namespace dravona::testing {

inline GenerationState& testGeneration() {
    static GenerationState state;
    return state;
}

}  // namespace dravona::testing
