// What every level's stories and endings share: the test for the opening
// story, a story that waits on a prompt, and the first-clear reward.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/state.h"

namespace dd {

// The opening story: typed only when level n is the next to clear and
// stories are shown.
bool story_due(int n);

// Types `text`, then an end of line, the prompt and an end of line, and
// waits for a key.
void story(Handle h, const std::string& text, std::string_view prompt);

// Pays `amount` with get_coin and writes the save code built from the coins
// and the progress counts (ch1, ch2); a write that fails is shown, with the
// code, after the reward lines. `before_write` runs after the code is built
// and before it is written.
void pay_and_save(Handle h, int amount, int ch1, int ch2, const std::function<void()>& before_write = nullptr);

// The first-clear reward of chapter-1 level n: only when cs[1] == n - 1.
// Raises cs[1] to n, then pays and saves. Returns whether it applied.
bool first_clear(Handle h, int n, int amount, const std::function<void()>& before_write = nullptr);

// The end of a win: the first-clear reward, then a key.
void reward_then_key(Handle h, int n, int amount);

// The end of a win on the return prompt: the first-clear reward (the colour
// reset after it when it was paid), an end of line, the prompt, an end of
// line, a key.
void reward_then_prompt(Handle h, int n, int amount, std::string_view prompt);

}  // namespace dd
