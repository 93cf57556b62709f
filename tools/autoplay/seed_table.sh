#!/bin/sh
# Plays each level under the autopilot with several seeds, headless and each from a fresh store, and
# prints a table: per level and seed the game seconds to the win (free play: to a quest done), "died" or
# "time" (--seconds ran out).
# Usage: tools/autoplay/seed_table.sh [BUILD_DIR] [LEVELS] [SEEDS] [JOBS]
#   e.g. tools/autoplay/seed_table.sh build "$(seq 0 30)" "1 2 3 4" 4
set -eu
build=${1:-build}
levels=${2:-$(seq 0 30)}
seeds=${3:-1 2 3 4}
jobs=${4:-4}
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for level in $levels; do
  for seed in $seeds; do
    echo "$level $seed"
  done
done | xargs -P "$jobs" -L 1 sh -c '
  dir="$0/$1-$2"; mkdir -p "$dir"
  XDG_DATA_HOME="$dir" "'"$build"'/wildhorn" --headless --autoplay --scene game --level "$1" --seed "$2" \
    --prefs "$dir/prefs.sqlite" --data "'"$root"'/data" --dt 0.05 --seconds 900 >"$dir/log" 2>&1
  echo $? >"$dir/rc"' "$out"

printf 'level'
for seed in $seeds; do printf '\tseed %s' "$seed"; done
printf '\n'
for level in $levels; do
  printf '%s' "$level"
  for seed in $seeds; do
    dir="$out/$level-$seed"
    won=$(sed -n 's/.*autoplay: \(level [0-9]* won\|free play.s quest done\) after \([0-9.]*\) s.*/\2/p' "$dir/log" | head -n 1)
    if [ -n "$won" ] && [ "$(cat "$dir/rc")" = 0 ]; then
      cell="$won"
    elif grep -q 'autoplay: the animal died' "$dir/log"; then
      cell=died
    else
      cell=time
    fi
    printf '\t%s' "$cell"
  done
  printf '\n'
done
