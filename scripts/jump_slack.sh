#!/usr/bin/env bash
# jump_slack.sh -- measures how forgiving every level's jumps are and writes the table of
# docs/LEVELS.md ("Levels and their jump slack"). For each level of every quest under data/levels,
# its perfect solution is replayed with each jump press moved 1, 2 and 3 frames earlier and later
# (`replay --jump-slack`); the table counts the copies that still end "100% perfect" and the
# narrowest window of frames a press may start on. Run it after changing a level or its solution.
#   bash scripts/jump_slack.sh            build, measure, rewrite the table
#   bash scripts/jump_slack.sh --print    build, measure, print the table only
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVRIN_BUILD_DIR:-$root/build}"
doc="$root/docs/LEVELS.md"
mode="${1:-}"

if [ "${2:-}" != "--on-display" ]; then
  bash "$root/scripts/build.sh" >/dev/null
  exec bash "$root/scripts/with_xvfb.sh" bash "${BASH_SOURCE[0]}" "${mode:---write}" --on-display
fi

# The treasure ids of the tile set, and a level file's count of them on its drawn layer.
treasure_ids="$(sed -n 's/.*<tile id="\([^"]*\)" layer="0".*collision="treasure".*/\1/p' "$build/data/tileset.xml")"
count_treasures() {
  awk -v ids="$treasure_ids" 'BEGIN { n = split(ids, list, "\n"); for (i = 1; i <= n; i++) treasure[list[i]] = 1 }
    /<tiles layer="0">/ { inside = 1; next }
    /<\/tiles>/ { inside = 0 }
    inside { for (i = 1; i <= NF; i++) if ($i in treasure) count++ }
    END { print count + 0 }' "$1"
}
# The idea of a level: the comment its map starts with.
level_idea() { sed -n 's/.*edit that file instead\(\.\| --\) \(.*\) -->.*/\2/p' "$1" | head -n 1; }

table() {
  echo "| quest | # | title | idea | treasures | thief route | perfect frames | jump presses | shifts still perfect | narrowest window | one-frame presses |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|"
  # The first quest first, as the level selection shows it; every other quest after it.
  local quest_files=()
  [ -f "$root/data/levels/test/quest.xml" ] && quest_files+=("$root/data/levels/test/quest.xml")
  for quest_file in "$root"/data/levels/*/quest.xml; do
    [ "$quest_file" = "$root/data/levels/test/quest.xml" ] || quest_files+=("$quest_file")
  done
  for quest_file in "${quest_files[@]}"; do
    quest_dir="$(dirname "$quest_file")"
    quest="$(basename "$quest_dir")"
    index=0
    # One level element a line: <level filename="level01.xml" text="first steps" />
    while IFS=$'\t' read -r file title; do
      index=$((index + 1))
      stem="${file%.xml}"
      perfect="$quest_dir/solutions/$stem.perfect.txt"
      thief="no"
      [ -f "$quest_dir/solutions/$stem.thief.txt" ] && thief="yes"
      level_xml="$build/data/levels/$quest/$file"
      if [ ! -f "$perfect" ]; then
        echo "| $quest | $index | $title | $(level_idea "$level_xml") | $(count_treasures "$level_xml") | $thief | no solution | | | | |"
        continue
      fi
      line="$("$build/replay" --jump-slack "$perfect" | sed -n 's/^slack: //p' || true)"
      # frame C presses N shifts H/T window-min W one-frame F [not-perfect]
      read -r _ frame _ presses _ shifts _ window _ one rest <<<"$line"
      [ -n "${rest:-}" ] && frame="$frame (NOT perfect)"
      echo "| $quest | $index | $title | $(level_idea "$level_xml") | $(count_treasures "$level_xml") | $thief |" \
           "$frame | $presses | $shifts | $window | $one |"
    done < <(sed -n 's/.*<level filename="\([^"]*\)" text="\([^"]*\)".*/\1\t\2/p' "$quest_file")
  done
}

result="$(table)"
if [ "$mode" = "--print" ]; then
  echo "$result"
  exit 0
fi
begin='<!-- jump-slack table: made by scripts/jump_slack.sh, do not edit by hand -->'
end='<!-- end of the jump-slack table -->'
grep -qF "$begin" "$doc" || { echo "jump_slack.sh: $doc has no line '$begin'" >&2; exit 1; }
awk -v begin="$begin" -v end="$end" -v table="$result" '
  $0 == begin { print; print table; skip = 1; next }
  $0 == end { skip = 0 }
  !skip { print }' "$doc" >"$doc.new"
mv "$doc.new" "$doc"
echo "jump_slack.sh: the table of ${doc#"$root"/} is up to date"
