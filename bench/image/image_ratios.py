#!/usr/bin/env python3
"""Prints each disc image figure beside its reference as a ratio.

Runs bench_image with repetitions in random interleaved order; in each
benchmark GROUP/CASE the image and its reference take turns run by run, and
their times per run are its counters quarnex_ms and reference_ms. Prints for
each figure the median with min and max of both over the repetitions and the
ratio of the medians against its goal.
Usage: bench/image/image_ratios.py BUILD_DIR [REPETITIONS]
"""
import json
import statistics
import subprocess
import sys

GOALS = {"ImageOpen": 32.0}  # opening 1,024 folders against 64: linear within a factor of 2
DEFAULT_GOAL = 1.5            # the image against the folder


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build = sys.argv[1]
    reps = sys.argv[2] if len(sys.argv) > 2 else "10"
    run = subprocess.run(
        [build + "/bench/image/bench_image", "--benchmark_format=json", "--benchmark_repetitions=" + reps,
         "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05"],
        check=True, stdout=subprocess.PIPE, text=True)
    data = json.loads(run.stdout)
    times = {}
    failed_runs = set()
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        if b.get("error_occurred"):
            print(f"{b['run_name']}: {b.get('error_message', 'failed')}", file=sys.stderr)
            failed_runs.add(b["run_name"])
            continue
        pair = times.setdefault(b["run_name"], ([], []))
        pair[0].append(b["quarnex_ms"])
        pair[1].append(b["reference_ms"])
    failed = bool(failed_runs)
    for group in sorted(times):
        ours, ref = times[group]
        goal = GOALS.get(group.split("/")[0], DEFAULT_GOAL)
        ratio = statistics.median(ours) / statistics.median(ref)
        failed |= ratio > goal
        print(f"{group}: {statistics.median(ours):.2f} ms [{min(ours):.2f}-{max(ours):.2f}] vs "
              f"{statistics.median(ref):.2f} ms [{min(ref):.2f}-{max(ref):.2f}], ratio {ratio:.2f} "
              f"(goal <= {goal:g}{'' if ratio <= goal else ', MISSED'})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
