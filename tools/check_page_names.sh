#!/usr/bin/env bash
# Fails when the page's scripts (web/*.js) name a file of the game's
# layout: the game reads and writes its own files and tells the page what
# it needs (web/contract.js). The names come from the layout's table
# (src/shell/layout.cpp): every file name without a "<x>" part, the
# notice pages' extension and the accounts' folder as a path.
# Usage: tools/check_page_names.sh [REPO_DIR]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The table's rows: {kind, parent, "name", ...}.
mapfile -t names < <(grep -oE '^\s*\{[a-z_]+, [a-z_]+, "[^"<]+\.[A-Za-z]+"' src/shell/layout.cpp | sed -E 's/.*"(.*)"/\1/')
if [ "${#names[@]}" -lt 4 ]; then
  echo "check_page_names: found only ${#names[@]} file names in src/shell/layout.cpp" >&2
  exit 1
fi
patterns=("${names[@]}" ".bqz" "/user/" "user/")
status=0
for f in web/*.js; do
  for p in "${patterns[@]}"; do
    if grep -nF -- "$p" "$f" | sed "s|^|$f: names the game's $p: |" | grep .; then status=1; fi
  done
done
[ $status -eq 0 ] && echo "check_page_names: web/*.js names none of: ${patterns[*]}"
exit $status
