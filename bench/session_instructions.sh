#!/usr/bin/env bash
# Instructions per value of a whole piped session, the repeatable figure of the tool's cost: runs a
# session of KIND (4, 8 or 16) with COUNT values, then one with the first value alone, each under
# callgrind, and prints the instructions executed (Ir) of both and the instructions per value,
# (Ir(COUNT) - Ir(1)) / (COUNT - 1).
# Values are answered "y" between them and "n" after the last, as in bench/load_session.sh; the
# report file's line count is checked, then the report is deleted.
#
#   bench/session_instructions.sh KIND COUNT [TOOL]      TOOL defaults to build/repr (or $REPR_TOOL)
#
# The values are the same on every run: a fixed pseudo-random sequence of short decimals, powers of
# ten from the smallest subnormals to the largest finite values, texts with as many digits as a
# round trip needs (9, 17, 36) or as the 20-character value field holds, whole numbers, a quarter
# of them negative. Needs bash, awk, wc, setsid and valgrind.

set -euo pipefail
shopt -s inherit_errexit  # the runs below are command substitutions: their failures end the script

# shellcheck source=bench/session_args.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_args.sh"
session_args 2 "$@"
command -v valgrind >/dev/null || { echo "$0: valgrind is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/repr-instructions-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The session of n values and the number of report lines it must give: 18 lines before the first
# value, then for each (finite, non-zero) value the lines of a zero (6, 7 or 10 by kind) and 3 more,
# and one empty line between values. The sequence is a Park-Miller generator, exact in any awk.
session() {
  awk -v kind="$kind" -v count="$1" -v expected_file="$2" '
  function next_random() { seed = (seed * 16807) % 2147483647; return seed }
  function digits(n,   s, i) {
    s = ""
    for (i = 0; i < n; i++) s = s (next_random() % 10)
    return s
  }
  function nonzero_digit() { return 1 + next_random() % 9 }
  function min(a, b) { return a < b ? a : b }
  function exponent() { return low + next_random() % (high - low + 1) }
  BEGIN {
    seed = 20261213
    if (kind == 4) { low = -44; high = 37; long = 9; base = 6 }
    else if (kind == 8) { low = -323; high = 307; long = 17; base = 7 }
    else { low = -4965; high = 4931; long = 36; base = 10 }
    print kind; print ""                           # the kind, then a blank suffix: Repr.rez
    for (i = 0; i < count; i++) {
      text = (next_random() % 4 == 0) ? "-" : ""
      form = next_random() % 8
      if (form <= 2)                               # short decimal: 0.1, 3.75, 123.456
        text = text (next_random() % 1000) "." digits(next_random() % 3) nonzero_digit()
      else if (form == 3)                          # a power of ten, tiny to huge: 1e-5, 6e300
        text = text nonzero_digit() "e" exponent()
      else if (form <= 6) {                        # long digits, anywhere or moderate in size
        suffix = "e" ((form <= 5) ? exponent() : next_random() % 11 - 5)
        text = text nonzero_digit() "."
        text = text digits(min(long - 1, 20 - length(text) - length(suffix))) suffix
      } else                                       # a whole number
        text = text (1 + next_random() % 99999)
      if (length(text) > 20) { print "text longer than the field: " text > "/dev/stderr"; exit 1 }
      print text
      print (i == count - 1) ? "n" : "y"
    }
    print 18 + count * (base + 3) + count - 1 > expected_file
  }'
}

# Runs the tool under callgrind in a new session (no controlling terminal: the final key wait ends
# at once) on the session of n values; prints the instructions executed.
instructions() {
  local n=$1 run=$work/run-$1
  mkdir "$run"
  session "$n" "$work/expected-$n" >"$work/input-$n"
  local status=0
  (cd "$run" && setsid -w valgrind --tool=callgrind --callgrind-out-file="$work/callgrind-$n" \
    --log-file="$work/valgrind-$n.log" "$tool" <"$work/input-$n" >/dev/null) || status=$?
  if [[ $status -ne 0 ]]; then
    echo "$0: the tool ended with status $status on $n values (see valgrind's log below)" >&2
    cat "$work/valgrind-$n.log" >&2
    exit 1
  fi
  local expected actual
  expected=$(<"$work/expected-$n")
  actual=$([[ -f $run/Repr.rez ]] && wc -l <"$run/Repr.rez" || echo 0)
  if [[ $actual -ne $expected ]]; then
    echo "$0: the report of $n values has $actual lines, expected $expected" >&2
    exit 1
  fi
  local ir
  ir=$(awk '/^summary:/ { print $2 }' "$work/callgrind-$n")
  [[ $ir =~ ^[0-9]+$ ]] || { echo "$0: no instruction count in callgrind's output" >&2; exit 1; }
  echo "$ir"
}

all=$(instructions "$count")
one=$(instructions 1)
per_value=$(awk -v all="$all" -v one="$one" -v n="$count" \
  'BEGIN { printf "%.1f", (all - one) / (n - 1) }')
printf 'kind %-2s  Ir(%d values) %d  Ir(1 value) %d  instructions per value %s\n' \
  "$kind" "$count" "$all" "$one" "$per_value"
