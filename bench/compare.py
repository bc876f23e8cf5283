#!/usr/bin/env python3
"""Ours against the platform's converters, case by case, from a repr_bench run.

    bench/compare.py build/repr_bench [--repetitions N] [--save FILE] [--benchmark_...]
    bench/compare.py saved.json

Runs the benchmark program with JSON output (options starting with --benchmark_ are passed on), or
reads a JSON file it wrote, and prints Markdown tables: one per group (formatting, free field and
parsing of binary32 and binary64, binary128 against quadmath), one row per case with our time, the
paired platform time, their ratio and the C library's time, then the median ratio of each group.

A benchmark's name is a prefix (Ours or the platform's converter) and the case; its label names the
kind. Times are CPU nanoseconds, the median over the repetitions.
"""

import argparse
import json
import re
import statistics
import subprocess
import sys

# The platform's converter that each of ours is measured against, and the C library's.
REFERENCE = {"ToChars": "to_chars", "FromChars": "from_chars", "Quadmath": "quadmath_snprintf",
             "Strtoflt128": "strtoflt128"}
C_LIBRARY = {"Snprintf": "snprintf", "Strtod": "strtod", "Strtof": "strtof"}
NAME = re.compile(r"(Ours|ToChars|FromChars|Quadmath|Strtoflt128|Snprintf|Strtod|Strtof)(.+)")
# strtod and strtof on the whole binary64 and binary32 ranges carry no set argument.
ALIASES = {"StrtodParse": "StrtodParse/3", "StrtofParse": "StrtofParse/4"}
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(args, passed_on):
    if args.source.endswith(".json"):
        with open(args.source) as f:
            return json.load(f)
    command = [args.source, "--benchmark_format=json",
               f"--benchmark_repetitions={args.repetitions}", *passed_on]
    out = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout
    if args.save:
        with open(args.save, "w") as f:
            f.write(out)
    return json.loads(out)


def median_times(data):
    """CPU nanoseconds and labels by benchmark name: the runs' median, else the saved median."""
    samples, medians, labels = {}, {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("label"):
            labels[name] = b["label"]
        ns = b["cpu_time"] * UNIT_NS[b.get("time_unit", "ns")]
        if b.get("run_type") != "aggregate":
            samples.setdefault(name, []).append(ns)
        elif b.get("aggregate_name") == "median":
            medians[name] = ns
    medians.update((name, statistics.median(v)) for name, v in samples.items())
    return medians, labels


def group_of(case, label):
    if label == "binary128":
        return "binary128 vs quadmath"
    kind = "parsing" if case.startswith("Parse") else (
        "free field" if case.startswith("FreeField") else "formatting")
    return f"{kind} {label}"


def cases(times, labels):
    """Case -> {"group", "ours", "reference", "c_library"}: (converter, ns) pairs, in run order."""
    out = {}
    for name, ns in times.items():
        match = NAME.fullmatch(ALIASES.get(name, name))
        if not match:
            continue
        who, case = match.groups()
        row = out.setdefault(case, {"group": group_of(case, labels.get(name, "unlabelled"))})
        role = "ours" if who == "Ours" else "reference" if who in REFERENCE else "c_library"
        row[role] = ({**REFERENCE, **C_LIBRARY}.get(who, who), ns)
    return out


def ns_text(entry):
    return f"{entry[1]:.1f}" if entry else "–"


def print_tables(rows):
    groups = {}
    for case, row in rows.items():
        if "ours" in row:
            groups.setdefault(row["group"], []).append((case, row))
    summary = []
    for group, members in sorted(groups.items()):
        reference = " / ".join(sorted({r["reference"][0] for _, r in members if "reference" in r}))
        c_library = " / ".join(sorted({r["c_library"][0] for _, r in members if "c_library" in r}))
        print(f"### {group}\n")
        print(f"| case | ours ns | {reference or 'platform'} ns | ratio |"
              f" {c_library or 'C library'} ns |")
        print("|---|--:|--:|--:|--:|")
        ratios = []
        for case, row in members:
            ratio = row["ours"][1] / row["reference"][1] if "reference" in row else None
            if ratio is not None:
                ratios.append(ratio)
            ratio_text = f"{ratio:.3g}" if ratio is not None else "–"
            print(f"| {case} | {ns_text(row['ours'])} | {ns_text(row.get('reference'))} | "
                  f"{ratio_text} | {ns_text(row.get('c_library'))} |")
        median = statistics.median(ratios) if ratios else None
        summary.append((group, len(ratios), median))
        print(f"\nmedian ratio: {median:.3g} over {len(ratios)} cases\n" if ratios else
              "\nno paired case\n")
    print("### median ratio ours / platform\n")
    print("| group | cases | median ratio |")
    print("|---|--:|--:|")
    for group, count, median in summary:
        print(f"| {group} | {count} | {median:.3g} |" if median is not None else
              f"| {group} | 0 | – |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source", help="a repr_bench program, or a JSON file it wrote")
    parser.add_argument("--repetitions", type=int, default=5,
                        help="runs of each benchmark, whose median is taken (default 5)")
    parser.add_argument("--save", metavar="FILE", help="also write the run's JSON to FILE")
    args, rest = parser.parse_known_args()
    passed_on = [a for a in rest if a.startswith("--benchmark_")]
    if len(passed_on) != len(rest):
        parser.error(f"unknown arguments: {' '.join(a for a in rest if a not in passed_on)}")
    times, labels = median_times(load(args, passed_on))
    print_tables(cases(times, labels))


if __name__ == "__main__":
    sys.exit(main())
