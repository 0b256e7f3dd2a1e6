// The press rule of the Tools Panel pages whose buttons latch one at a time:
// the pressed button's word toggles and every other word of the page loses
// its pressed bit; disabled bits stay.
#pragma once

#include "WJEdit2/Shell/ButtonState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void TogglePressedReleaseOthers(std::vector<std::int32_t>& states, int index) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        states[i] = static_cast<int>(i) == index ? button_state::TogglePressed(states[i])
                                                 : button_state::ClearPressed(states[i]);
    }
}
