#!/usr/bin/env python3
"""Prints each benchmark next to its reference from Google Benchmark JSON.

Benchmarks come in pairs named GROUP/CASE/quarnex and GROUP/CASE/reference;
the ratio is quarnex time / reference time (below 1: Quarnex is faster).
Usage: bench_program --benchmark_format=json | bench/ratios.py
"""
import json
import sys


def main():
    data = json.load(sys.stdin)
    times = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        name = b["name"]
        times[name] = (b["real_time"], b.get("time_unit", "ns"))
    for name, (t, unit) in sorted(times.items()):
        if not name.endswith("/quarnex"):
            continue
        group = name[: -len("/quarnex")]
        ref = times.get(group + "/reference")
        if ref is None:
            print(f"{group}: {t:.1f} {unit} (no reference)")
            continue
        print(f"{group}: quarnex {t:.1f} {unit}, reference {ref[0]:.1f} {ref[1]}, ratio {t / ref[0]:.2f}")


if __name__ == "__main__":
    main()
