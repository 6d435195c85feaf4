// What chapter 1's stories and endings share: the test for the opening
// story and the first-clear reward, over the story and the reward that
// chapter 2 shares too (shell/story.h, save/save.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "save/save.h"
#include "shell/state.h"
#include "shell/story.h"

namespace dd {

// The opening story: typed only when level n is the next to clear and
// stories are shown.
bool story_due(int n);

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
