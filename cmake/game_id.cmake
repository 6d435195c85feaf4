# Writes OUT, a header naming the game's identity: a hash over the files
# listed in LIST, one a line (their paths under SOURCE and their contents).
# Rewritten only when it changes.
file(STRINGS ${LIST} files)
set(all "")
foreach(f ${files})
  file(SHA256 ${f} h)
  file(RELATIVE_PATH r ${SOURCE} ${f})
  string(APPEND all "${r} ${h}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 id)
file(CONFIGURE OUTPUT ${OUT} CONTENT "// Generated: the game's identity for recordings.\n#pragma once\n#define DOUDING_GAME_HASH \"${id}\"\n" @ONLY)
