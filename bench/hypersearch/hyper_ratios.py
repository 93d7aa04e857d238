#!/usr/bin/env python3
"""Runs the HyperSearch benchmark and prints each figure next to its in-memory
reference, as a ratio (quarnex time / reference time), with the disc reads of
WordEntries per word lookup.

The timings of one pair move with the machine's load and with what the other
benchmarks left in the caches, so every benchmark is run many times in one
process, the runs of all benchmarks shuffled among each other, each after a
warm-up; the figures are medians, with the smallest and largest run beside
them. The process is pinned to one core (--cpu, default 2; "none" to leave it
free).

Usage: bench/hypersearch/hyper_ratios.py [--runs N] [--cpu N|none] [--filter REGEX]
           BUILD_DIR/bench/hypersearch/bench_hypersearch [benchmark args...]
   or: bench_hypersearch --benchmark_format=json --benchmark_repetitions=N | hyper_ratios.py
"""
import argparse
import json
import statistics
import subprocess
import sys


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--runs", type=int, default=25, help="runs of each benchmark (default 25)")
    p.add_argument("--cpu", default="2", help='core to pin to, or "none" (default 2)')
    p.add_argument("--filter", default="", help="only the benchmarks whose names match")
    p.add_argument("--min-time", default="0.05", help="seconds per run (default 0.05)")
    p.add_argument("binary", nargs="?", help="bench_hypersearch; without it, JSON is read from stdin")
    p.add_argument("extra", nargs=argparse.REMAINDER, help="more arguments for the benchmark")
    return p.parse_args()


def load(args):
    if not args.binary:
        return json.load(sys.stdin)
    cmd = [args.binary, "--benchmark_format=json",
           f"--benchmark_repetitions={args.runs}",
           "--benchmark_enable_random_interleaving=true",
           f"--benchmark_min_time={args.min_time}",
           f"--benchmark_min_warmup_time={args.min_time}",
           *args.extra]
    if args.filter:
        cmd.append(f"--benchmark_filter={args.filter}")
    if args.cpu != "none":
        cmd = ["taskset", "-c", args.cpu, *cmd]
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(out)


class Figure:
    def __init__(self):
        self.times = []
        self.reads = []
        self.unit = "ns"

    def median(self):
        return statistics.median(self.times)


def collect(data):
    figures = {}
    failed = []
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            failed.append(b)
            continue
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        fig = figures.setdefault(name, Figure())
        fig.times.append(b["real_time"])
        fig.unit = b.get("time_unit", "ns")
        if "reads_per_lookup" in b:
            fig.reads.append(b["reads_per_lookup"])
    return figures, failed


def spread(fig):
    return f"{fig.median():9.2f} [{min(fig.times):8.2f} {max(fig.times):8.2f}] {fig.unit:2}"


def main():
    args = parse_args()
    figures, failed = collect(load(args))
    runs = max((len(f.times) for f in figures.values()), default=0)
    print(f"medians of {runs} runs each [min max]; ratio = quarnex median / reference median")
    print(f"{'figure':40} {'quarnex':>31} {'reference':>31} {'ratio':>6} {'reads/lookup':>13}")
    for name, fig in figures.items():
        if not name.endswith("/quarnex"):
            continue
        group = name[: -len("/quarnex")]
        ref = figures.get(group + "/reference")
        reads = f"{statistics.median(fig.reads):13.2f}" if fig.reads else f"{'':13}"
        if ref is None:
            print(f"{group:40} {spread(fig):>31} {'-':>31} {'-':>6} {reads}")
            continue
        ratio = fig.median() / ref.median()
        print(f"{group:40} {spread(fig):>31} {spread(ref):>31} {ratio:6.2f} {reads}")
    for b in failed:
        print(f"{b['name']}: failed: {b.get('error_message', '')}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
