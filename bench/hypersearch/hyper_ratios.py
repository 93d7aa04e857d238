#!/usr/bin/env python3
"""Runs the HyperSearch benchmark and prints each figure next to its in-memory
reference, as a ratio (quarnex time / reference time), with the disc reads of
WordEntries per word lookup.

Usage: bench/hypersearch/hyper_ratios.py BUILD_DIR/bench/hypersearch/bench_hypersearch [benchmark args...]
   or: bench_hypersearch --benchmark_format=json | bench/hypersearch/hyper_ratios.py
"""
import json
import subprocess
import sys


def load():
    if len(sys.argv) > 1:
        out = subprocess.run([sys.argv[1], "--benchmark_format=json", *sys.argv[2:]],
                             check=True, stdout=subprocess.PIPE, text=True).stdout
        return json.loads(out)
    return json.load(sys.stdin)


def main():
    data = load()
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        runs[b["name"]] = b
    print(f"{'figure':44} {'quarnex':>12} {'reference':>12} {'ratio':>8} {'reads/lookup':>13}")
    for name, b in runs.items():
        if not name.endswith("/quarnex"):
            continue
        group = name[: -len("/quarnex")]
        ref = runs.get(group + "/reference")
        unit = b.get("time_unit", "ns")
        reads = b.get("reads_per_lookup")
        reads_text = f"{reads:13.2f}" if reads is not None else f"{'':13}"
        if ref is None:
            print(f"{group:44} {b['real_time']:9.2f} {unit:2} {'-':>12} {'-':>8} {reads_text}")
            continue
        ratio = b["real_time"] / ref["real_time"]
        print(f"{group:44} {b['real_time']:9.2f} {unit:2} {ref['real_time']:9.3f} {ref.get('time_unit', 'ns'):2} "
              f"{ratio:8.1f} {reads_text}")
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            print(f"{b['name']}: failed: {b.get('error_message', '')}")


if __name__ == "__main__":
    main()
