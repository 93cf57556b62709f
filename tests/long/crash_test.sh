#!/usr/bin/env bash
# A thousand SIGKILLs at random moments of a game the autopilot plays, on one preference store; after each
# one the store must pass its integrity check and hold the last frame finished before the kill.
#   tests/long/crash_test.sh [KILLS] [SEED]     (defaults: 1000, 1; needs build/test_e2e)
set -euo pipefail
cd "$(dirname "$0")/../../build"
export WH_CRASH_KILLS="${1:-1000}" WH_CRASH_SEED="${2:-1}"
start=$(date +%s)
./test_e2e --gtest_filter='CrashTest.*'
echo "crash test: $WH_CRASH_KILLS kills (seed $WH_CRASH_SEED) in $(($(date +%s) - start)) s"
