#!/usr/bin/env bash
# include-check.sh [BASE]: every quoted #include a change adds to a file of a
# program wing names a header of that wing or of the folders below the
# wings, never one that only another wing has (docs/architecture.md,
# "Program wings"; the configuration checks the targets' links and include
# folders, this the lines themselves). A header is looked for beside the
# file and by the end of its path anywhere in the tree; one the tree does
# not have (a generated or a system header) is not the check's. What the
# change is, is scripts/lib/change.sh's, as for the layout check.
set -euo pipefail
cd "$(dirname "$0")/.."
name=include-check
source scripts/lib/change.sh

wings=$(sed -n 's/^set(KALMOR_WINGS \(.*\))$/\1/p' cmake/Wings.cmake)
[ -n "$wings" ] || refuse "no KALMOR_WINGS in cmake/Wings.cmake"

faults=()
for range in "${ranges[@]}"; do
  read -r from to <<<"$range"
  if [ "$to" = - ]; then
    files=$( (git ls-files; git ls-files --others --exclude-standard) | sort -u)
    diff=$(git diff -U0 --no-color "$from" -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.c')
  else
    files=$(git ls-tree -r --name-only "$to")
    diff=$(git diff -U0 --no-color "$from" "$to" -- '*.h' '*.hpp' '*.cpp' '*.cc' '*.c')
  fi
  where=""
  [ "$to" = - ] || where=" (commit ${to:0:12})"
  while IFS= read -r fault; do
    faults+=("$fault")
  done < <(awk -v wings="$wings" -v files="$files" -v where="$where" '
    BEGIN {
      n = split(wings, w, " "); for (i = 1; i <= n; i++) wing[w[i]] = 1
      m = split(files, f, "\n"); for (i = 1; i <= m; i++) have[f[i]] = 1
    }
    function top(p) { sub(/\/.*/, "", p); return p }
    function folder(p) { if (p !~ /\//) return ""; sub(/\/[^\/]*$/, "", p); return p "/" }
    # The path without "." and ".." steps.
    function clean(p,   parts, k, i, out, stack) {
      k = split(p, parts, "/"); stack = 0
      for (i = 1; i <= k; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (stack > 0) stack--; continue }
        out[++stack] = parts[i]
      }
      p = ""; for (i = 1; i <= stack; i++) p = p (i > 1 ? "/" : "") out[i]
      return p
    }
    /^\+\+\+ / { file = substr($0, 7); next }
    /^@@ / { split($3, a, ","); line = substr(a[1], 2) + 0; next }
    /^\+/ {
      text = substr($0, 2)
      if (match(text, /^[ \t]*#[ \t]*include[ \t]*"[^"]+"/)) {
        inc = text; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        own = top(file)
        if (own in wing) {
          ok = 0; elsewhere = ""
          beside = clean(folder(file) inc)
          if (beside in have) {
            if (top(beside) == own || !(top(beside) in wing)) ok = 1
            else elsewhere = beside
          }
          for (p in have) {
            if (ok) break
            if (p == inc || substr(p, length(p) - length(inc)) == "/" inc) {
              t = top(p)
              if (t == own || !(t in wing)) ok = 1
              else if (elsewhere == "") elsewhere = p
            }
          }
          if (!ok && elsewhere != "")
            printf "%s:%d: #include \"%s\" is %s, of the %s wing%s\n", file, line, inc, elsewhere, top(elsewhere), where
        }
      }
      line++
    }
  ' <<<"$diff")
done

if [ "${#faults[@]}" -gt 0 ]; then
  printf '%s\n' "${faults[@]}" >&2
  refuse "a program wing includes a header of another (docs/architecture.md, \"Program wings\"): share it below the wings"
fi
echo "include-check: $what include no other wing's header"
