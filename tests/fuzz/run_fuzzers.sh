#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each one for SECONDS seconds on a temporary
# copy of its seed corpus, one process at a time, so the repository stays as it is.
#
#   tests/fuzz/run_fuzzers.sh SECONDS [BUILD_DIR]      (BUILD_DIR defaults to build-fuzz)
#
# Exits non-zero on any finding (crash, leak, sanitizer report, failed check, time-out) and says
# where the reproducer is: findings are kept under BUILD_DIR/fuzz-findings/<target>/.
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [BUILD_DIR]" >&2
  exit 2
fi
seconds=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-build-fuzz}
[[ $build == /* ]] || build="$repo/$build"

command -v clang++ >/dev/null || { echo "run_fuzzers.sh: clang++ is needed" >&2; exit 2; }

echo "== configure and build the fuzz targets in $build"
CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DREPR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DREPR_BUILD_BENCH=OFF -DREPR_WERROR=ON
cmake --build "$build" -j2 --target value_text_fuzzer session_fuzzer explore_fuzzer answer_fuzzer

work=$(mktemp -d "${TMPDIR:-/tmp}/repr-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
for target in value_text_fuzzer session_fuzzer explore_fuzzer answer_fuzzer; do
  corpus_name=${target%_fuzzer}
  corpus="$work/corpus-$corpus_name"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$findings" "$work/tmp-$target"
  cp -R "$repo/tests/fuzz/corpus/$corpus_name" "$corpus"
  log="$findings/last-run.log"
  echo "== $target for $seconds s (log: $log)"
  status=0
  # The session target works in its own temporary directory: every path given to it is absolute.
  # The time-out is for a hang: a binary256 value far from 1, its hundreds of thousands of digits
  # written out and checked every way, takes up to about 20 s with the sanitizers.
  (cd "$work" && TMPDIR="$work/tmp-$target" "$build/tests/fuzz/$target" \
    -max_total_time="$seconds" -timeout=120 -rss_limit_mb=4096 -print_final_stats=1 \
    -dict="$repo/tests/fuzz/$corpus_name.dict" -artifact_prefix="$findings/" "$corpus") >"$log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  if ((status != 0)); then
    failed=1
    echo "!! $target found a fault (status $status):"
    grep -E "_fuzzer: |ERROR: |SUMMARY: " "$log" | head -n 10 || true
    reproducer=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -n 1 | cut -d' ' -f5 || true)
    echo "!! reproducer: ${reproducer:-none written; see $log}"
    echo "!! replay it with: $build/tests/fuzz/$target ${reproducer:-<file>}"
  fi
done

if ((failed)); then
  echo "fuzzing found faults"
  exit 1
fi
echo "fuzzing found no fault"
