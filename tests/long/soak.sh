#!/usr/bin/env bash
# Soak: 24 hours of game time in one game process under the autopilot, level after level (each until won,
# lost or LEVEL_MINUTES of game time, free play after the last), checking that memory stays flat, the
# pools stay bounded and no log line repeats without bound; prints the figures and the wall time.
#   tests/long/soak.sh [GAME_HOURS] [LEVEL_MINUTES]     (defaults: 24, 15; needs build/test_e2e)
set -euo pipefail
cd "$(dirname "$0")/../../build"
export WH_SOAK_GAME_HOURS="${1:-24}" WH_SOAK_LEVEL_MINUTES="${2:-15}"
start=$(date +%s)
./test_e2e --gtest_filter='SoakTest.*'
echo "soak: $WH_SOAK_GAME_HOURS h of game time in $(($(date +%s) - start)) s of wall time"
