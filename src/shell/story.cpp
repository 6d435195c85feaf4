/*
 * Marks and types a story; Ctrl+Z cuts the typing short, never the prompt.
 */
#include "shell/story.h"

#include "shell/toolkit.h"

namespace dd {

void story(Handle h, const std::string& text, std::string_view prompt) {
    marker(Marker::story);
    print(text, h);
    endl(h);
    out_text(h, prompt);
    endl(h);
    pause(h);
}

}  // namespace dd
