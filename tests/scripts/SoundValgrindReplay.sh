#!/usr/bin/env bash
# One shard of the sound inputs replayed under valgrind memcheck (see tests/CMakeLists.txt):
#   SoundValgrindReplay.sh <suppressions> <sound_replay> [sound_replay arguments...]
# valgrind writes to a log of its own, so that the replay's per-input count of standard error
# holds only what the engine and its libraries wrote; the log is shown afterwards. Fails on any
# valgrind report (a definite leak among them), on a crash, and on what sound_replay fails on.
set -uo pipefail
suppressions=$1
replay=$2
shift 2
log=$(mktemp /tmp/kelvo-valgrind-XXXXXX)
trap 'rm -f "$log"' EXIT
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=30 --suppressions="$suppressions" --log-file="$log" \
  "$replay" "$@"
status=$?
cat "$log"
case $status in
  0) ;;
  99) echo "FAIL: valgrind reported errors (above)" ;;
  *) echo "FAIL: the replay ended with status $status" ;;
esac
exit $status
