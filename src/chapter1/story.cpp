/*
 * Pays a chapter-1 win only once by comparing cs[1] with n - 1; both reward endings go through
 * first_clear and then wait for a key.
 */
#include "chapter1/story.h"

#include "save/save.h"
#include "shell/toolkit.h"

namespace dd {

bool story_due(int n) { return cs[1] == n - 1 && hide_story == 0; }

bool first_clear(Handle h, int n, int amount, const std::function<void()>& before_write) {
    marker(Marker::cleared, n);
    // With cs[1] at 5, level 5 won again stops here: marked cleared, unpaid.
    if (cs[1] != n - 1) return false;
    cs[1] = n;
    pay_and_save(h, amount, n, 0, before_write);
    return true;
}

void reward_then_key(Handle h, int n, int amount) {
    first_clear(h, n, amount);
    pause(h);
}

void reward_then_prompt(Handle h, int n, int amount, std::string_view prompt) {
    if (first_clear(h, n, amount)) colorclear(h);
    endl(h);
    out_text(h, prompt);
    endl(h);
    pause(h);
}

}  // namespace dd
