#!/bin/sh
# The whole-game frame against the Godot crowd of the same size: BM_GameFrame/N and the peer
# (/work/shared/peers/godot-crowd, needs godot3-server) run at the same time on two cores of their own, so
# that both see the same load, for several rounds; prints each round's ms per frame and our share of the
# peer's time.
# Usage: tools/bench/peer_ratio.sh [BUILD_DIR] [CREATURES] [ROUNDS] [OUR_CORE] [PEER_CORE]
set -eu
build=${1:-build}
n=${2:-1000}
rounds=${3:-3}
ours_core=${4:-2}
peer_core=${5:-3}
peer=${WH_PEER_DIR:-/work/shared/peers/godot-crowd}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for round in $(seq "$rounds"); do
  taskset -c "$ours_core" "$build/bench/bench_game" --benchmark_filter="BM_GameFrame/$n/" >"$out/ours" 2>&1 &
  ours=$!
  (cd "$peer" && taskset -c "$peer_core" ./run.sh "$n") >"$out/peer" 2>&1
  wait "$ours"
  a=$(grep -o 'ms_per_frame=[0-9.]*' "$out/ours" | cut -d= -f2)
  b=$(grep -o 'ms_per_frame=[0-9.]*' "$out/peer" | cut -d= -f2)
  awk -v r="$round" -v n="$n" -v a="$a" -v b="$b" \
    'BEGIN { printf "round %d, %d creatures: ours %.3f ms, peer %.3f ms, ratio %.2f\n", r, n, a, b, a / b }'
done
