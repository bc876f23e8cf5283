#!/usr/bin/env bash
# Load measurement of a whole piped session: KIND (4, 8 or 16) and COUNT values typed one after the
# other, answered "y" between them and "n" after the last. Checks that the report file has exactly
# the expected number of lines, then prints the time, values per second, peak resident memory and
# the report's size. The report is deleted afterwards (kind 16 takes about 1 KB per value).
#
#   bench/load_session.sh KIND COUNT [TOOL]      TOOL defaults to build/repr (or $REPR_TOOL)
#
# Needs bash, awk, wc, a C compiler (cc, or $CC) for the small wait4 wrapper that measures the
# peak resident set size and the elapsed time.

set -euo pipefail

# shellcheck source=bench/session_args.sh
source "$(dirname "${BASH_SOURCE[0]}")/session_args.sh"
session_args 1 "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/repr-load-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command in a new session (no controlling terminal: the final key wait ends at once) with
# standard input from a file and standard output to /dev/null; prints its exit status, the elapsed
# seconds, the user + system CPU seconds and the peak resident set size in KiB.
cat >"$work/measure.c" <<'EOF'
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    int in = open(argv[1], O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || setsid() < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 2;
  clock_gettime(CLOCK_MONOTONIC, &end);
  double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  double cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  printf("%d %.3f %.3f %ld\n", code, seconds, cpu, usage.ru_maxrss);
  return 0;
}
EOF
"${CC:-cc}" -O2 -o "$work/measure" "$work/measure.c"

# The session and the number of report lines it must give. The report starts with 18 lines (title,
# limits banner, legend). A value gives x, bx (two lines for kind 16), S, Exp, the significand
# field (1, 2 or 4 lines for kinds 4, 8, 16) and the iSig/xsig line; a normal or subnormal value
# adds an empty line, the exponent line and the Sig line, an infinity or NaN only the first two of
# them. An invalid text gives its own line and an empty one and is asked again without a continue
# prompt. Consecutive values are separated by one empty line (written on "y").
awk -v kind="$kind" -v count="$count" -v expected_file="$work/expected" '
BEGIN {
  base = (kind == 4) ? 6 : (kind == 8) ? 7 : 10   # lines of a zero
  if (kind == 4) {
    huge = "3.4028235e38"; tiny = "1.17549435e-38"; sub1 = "1e-40"; sub2 = "-1.4e-45"; over = "1e39"
  } else if (kind == 8) {
    huge = "1.79769313486231e308"; tiny = "2.2250738585073e-308"; sub1 = "1e-310"
    sub2 = "-4.9e-324"; over = "1e309"
  } else {
    huge = "1.1897314953572e4932"; tiny = "3.362103143113e-4932"; sub1 = "1e-4940"
    sub2 = "-6.5e-4966"; over = "1e5000"
  }
  n = split("1.5 -0.1 " huge " " tiny " " sub1 " " sub2 " 0 abc " over " -Infinity 123456.789 NaN", text, " ")
  split("finite finite finite finite finite finite zero invalid invalid special finite special", cls, " ")
  lines_of["finite"] = base + 3; lines_of["zero"] = base; lines_of["special"] = base + 2
  lines_of["invalid"] = 2
  print kind; print ""                             # the kind, then a blank suffix: Repr.rez
  total = 18; valid = 0
  for (i = 0; i < count; i++) {
    t = text[i % n + 1]; c = cls[i % n + 1]
    if (i == count - 1 && c == "invalid") { t = "1.5"; c = "finite" }   # the last one ends the run
    print t
    total += lines_of[c]
    if (c != "invalid") { valid++; print (i == count - 1) ? "n" : "y" }
  }
  total += valid - 1
  print total > expected_file
}' >"$work/input"

mkdir "$work/run"
read -r status seconds cpu_seconds rss_kib < <(cd "$work/run" && "$work/measure" "$work/input" "$tool")
expected=$(<"$work/expected")
report="$work/run/Repr.rez"
actual=$([[ -f $report ]] && wc -l <"$report" || echo 0)
report_bytes=$([[ -f $report ]] && wc -c <"$report" || echo 0)
rm -f "$report"

rate=$(awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%.0f", (s > 0) ? n / s : 0 }')
printf 'kind %-2s values %8d  time %8.3f s (cpu %8.3f s)  %9s values/s  peak RSS %6d KiB  report %11d bytes  lines %d (expected %d)\n' \
  "$kind" "$count" "$seconds" "$cpu_seconds" "$rate" "$rss_kib" "$report_bytes" "$actual" "$expected"
if [[ $status -ne 0 ]]; then
  echo "$0: the tool ended with status $status" >&2
  exit 1
fi
if [[ $actual -ne $expected ]]; then
  echo "$0: the report has $actual lines, expected $expected" >&2
  exit 1
fi
