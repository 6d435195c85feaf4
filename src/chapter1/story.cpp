#include "chapter1/story.h"

#include "save/save.h"
#include "shell/toolkit.h"

namespace dd {

bool story_due(int n) { return cs[1] == n - 1 && hide_story == 0; }

void story(Handle h, const std::string& text, std::string_view prompt) {
    print(text, h);
    endl(h);
    out_text(h, prompt);
    endl(h);
    pause();
}

void pay_and_save(Handle h, int amount, int ch1, int ch2, const std::function<void()>& before_write) {
    get_coin(h, amount);
    const std::string code = out(coin, ch1, ch2, ac, shop);
    if (before_write) before_write();
    save_code(h, code);
}

bool first_clear(Handle h, int n, int amount, const std::function<void()>& before_write) {
    if (cs[1] != n - 1) return false;
    cs[1] = n;
    pay_and_save(h, amount, n, 0, before_write);
    return true;
}

void reward_then_key(Handle h, int n, int amount) {
    first_clear(h, n, amount);
    pause();
}

void reward_then_prompt(Handle h, int n, int amount, std::string_view prompt) {
    if (first_clear(h, n, amount)) colorclear(h);
    endl(h);
    out_text(h, prompt);
    endl(h);
    pause();
}

}  // namespace dd
