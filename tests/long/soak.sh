#!/usr/bin/env bash
# Soak: 24 hours of game time in one game process, level after level, checking that memory stays flat,
# the pools stay bounded and no log line repeats without bound; prints the figures.
#   tests/long/soak.sh [GAME_HOURS] [LEVEL_MINUTES]     (defaults: 24, 2; needs build/test_e2e)
set -euo pipefail
cd "$(dirname "$0")/../../build"
export WH_SOAK_GAME_HOURS="${1:-24}" WH_SOAK_LEVEL_MINUTES="${2:-2}"
./test_e2e --gtest_filter='SoakTest.*'
