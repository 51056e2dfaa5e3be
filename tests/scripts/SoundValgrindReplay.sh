#!/usr/bin/env bash
# One shard of the sound inputs replayed under valgrind memcheck (see tests/CMakeLists.txt):
#   SoundValgrindReplay.sh <suppressions> <sound_replay> <shard>/<shards> <kept findings folder>
# The hostile files are written into a folder first, outside valgrind: what valgrind watches is the
# engine's path alone, not the test's encoders (lame, which writes the MP3 inputs, reads memory it
# never set). valgrind writes to a log of its own, so that the replay's per-input count of standard
# error holds only what the engine and its libraries wrote; the log is shown afterwards. Fails on
# any valgrind report (a definite leak among them), on a crash, and on what sound_replay fails on.
set -uo pipefail
suppressions=$1
replay=$2
shard=$3
kept=$4
work=$(mktemp -d /tmp/kelvo-valgrind-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/hostile"
"$replay" --hostile --write "$work/hostile" || { echo "FAIL: the hostile files could not be written"; exit 1; }
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=30 --suppressions="$suppressions" --log-file="$work/valgrind.log" \
  "$replay" --shard "$shard" "$work/hostile" "$kept"
status=$?
cat "$work/valgrind.log"
case $status in
  0) ;;
  99) echo "FAIL: valgrind reported errors (above)" ;;
  *) echo "FAIL: the replay ended with status $status" ;;
esac
exit $status
