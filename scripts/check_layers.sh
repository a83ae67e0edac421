#!/usr/bin/env bash
# check_layers.sh -- holds the code to the table of docs/ARCHITECTURE.md ("Folders and what each
# may use"): every #include "folder/name.h" of a source must name a header that the source's row
# allows, or one of its own folder. Lists each include the table does not allow, with file and
# line, and exits 1 when there is any.
#
# A row's first cell is its folder (`code/utils/`), a file (`code/main.cpp`) or a pattern
# (`tools/<name>/`); its third cell lists what it may include: folders (`code/platform/`), single
# headers (`code/utils/assert.h`) or the word "everything". A source belongs to the longest row that
# matches it, and a source no row matches is an error too: the table has to cover the code.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="${1:-$root/docs/ARCHITECTURE.md}"
cd "$root"

# "key<TAB>allowed allowed ..." per row of the table.
rows="$(awk '
  /^## / { inside = ($0 ~ /^## Folders and what each may use/); next }
  inside && /^\| `/ {
    split($0, cell, "|")
    key = cell[2]; gsub(/[ `]/, "", key)
    allowed = ""
    rest = cell[4]
    if (rest ~ /everything/) allowed = "(everything)"
    while (match(rest, /`[^`]+`/)) {
      allowed = allowed " " substr(rest, RSTART + 1, RLENGTH - 2)
      rest = substr(rest, RSTART + RLENGTH)
    }
    print key "\t" allowed
  }' "$table")"
if [ -z "$rows" ]; then
  echo "check_layers: no table of folders in $table" >&2
  exit 1
fi

# The row of a source: the longest key that matches it ("<name>" stands for one folder).
row_of() {
  local file="$1" best="" best_allowed="" key allowed pattern
  while IFS=$'\t' read -r key allowed; do
    pattern="^$(printf '%s' "$key" | sed 's/[.]/\\./g; s/<[a-z]*>/[^\/]*/g')"
    [[ "$key" == */ ]] || pattern="$pattern\$"
    if [[ "$file" =~ $pattern ]] && [ ${#key} -gt ${#best} ]; then
      best="$key"
      best_allowed="$allowed"
    fi
  done <<<"$rows"
  printf '%s\t%s\n' "$best" "$best_allowed"
}

# The header an include names: the core's ("utils/paths.h" is code/utils/paths.h) or the tools'
# library's ("common/session.h"); empty for a folder's own private header and for system ones.
resolve() {
  local name="$1"
  if [ -f "code/$name" ]; then
    echo "code/$name"
  elif [ -f "tools/$name" ]; then
    echo "tools/$name"
  fi
}

status=0
while IFS= read -r file; do
  IFS=$'\t' read -r key allowed < <(row_of "$file")
  if [ -z "$key" ]; then
    echo "check_layers: $file: no row of the table in $table covers it"
    status=1
    continue
  fi
  own="$key"
  [[ "$key" == */ ]] || own="$(dirname "$key")/"
  own="$(printf '%s' "$own" | sed 's/<[a-z]*>/*/g')"
  while IFS=: read -r line text; do
    name="$(printf '%s' "$text" | sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p')"
    [ -n "$name" ] || continue
    header="$(resolve "$name")"
    [ -n "$header" ] || continue
    # shellcheck disable=SC2053  # own is a glob on purpose
    [[ "$header" == $own* ]] && continue
    ok=false
    for entry in $allowed; do
      if [ "$entry" = "(everything)" ] || [ "$header" = "$entry" ] || { [[ "$entry" == */ ]] && [[ "$header" == "$entry"* ]]; }; then
        ok=true
        break
      fi
    done
    if ! $ok; then
      echo "check_layers: $file:$line: includes $header, which $key may not use (docs/ARCHITECTURE.md)"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(git ls-files --cached --others --exclude-standard -- 'code/*.cpp' 'code/*.h' 'tools/*.cpp' 'tools/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'tests/*.cpp' 'tests/*.h')
[ "$status" -eq 0 ] && echo "check_layers: every include is one the table allows"
exit "$status"
