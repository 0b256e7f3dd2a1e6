// The state word of a picture button on the Tools Panel pages and the
// panels: bit 0 pressed, bit 1 disabled. Each operation takes a state and
// returns the new one (IsPressed returns bit 0); the pages offer them under
// their own class names through CToolsPanelPage.
#pragma once

#include <cstdint>

namespace button_state {

inline constexpr std::int32_t kPressed = 1;
inline constexpr std::int32_t kDisabled = 2;

constexpr std::int32_t IsPressed(std::int32_t state) { return state & kPressed; }
constexpr std::int32_t SetPressed(std::int32_t state) { return state | kPressed; }
constexpr std::int32_t ClearPressed(std::int32_t state) { return state & ~kPressed; }
constexpr std::int32_t TogglePressed(std::int32_t state) { return state ^ kPressed; }
constexpr std::int32_t SetDisabled(std::int32_t state) { return state | kDisabled; }
constexpr std::int32_t ClearDisabled(std::int32_t state) { return state & ~kDisabled; }
constexpr bool IsDisabled(std::int32_t state) { return (state & kDisabled) != 0; }

}  // namespace button_state
