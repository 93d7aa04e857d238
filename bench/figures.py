#!/usr/bin/env python3
"""Measures the search and browse figures, each beside its reference, as a ratio.

    bench/figures.py BUILD_DIR [--runs N] [--cpus 2,3,4] [--file-find-only]

BUILD_DIR is a Release tree configured with -DQUARNEX_BENCH=ON (the benchmark
programs, quarnex-cli and mkindex are built there). Every figure is the median
of N runs with min and max beside it; process figures are taken as
interleaved pairs (ours, then the reference), so that a busy moment of the
machine falls on both sides. The process pins itself, and so everything it
starts, to the given CPUs.

Figures (ratio = ours / reference):
  File Find, whole quarnex-cli process  /  grep -c over a text file of the names
      (with the system calls of each, when strace is installed)
  Description Search, absent word, 65,535 x 224 characters  /  grep -ci over
      the descriptions (the whole process, and the scan in process)
  16-word HyperSearch (OR, AND)  /  binary search and merge over the same word
      lists in memory (bench_hypersearch)
  browse window: open the largest directory, the HyperSearch listing of 2,048
      references  /  the frame budget of 16 ms (bench_browse_qt)
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FILES = 65535
DIRS = 255
DESC_LENGTH = 224
ABSENT = "ZYZZYVA"
FRAME_MS = 16.0
WORDS = ["shareware", "game", "utility", "arcade", "classic", "version", "disk", "graphics", "sound", "player",
         "levels", "editor", "registered", "windows", "dos", "fast", "small", "archive", "picture", "music"]


def description(i):
    """224 characters of words, different for every file."""
    seed = (i * 2654435761 + 1) & 0xFFFFFFFF
    text = ""
    while len(text) < DESC_LENGTH:
        seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
        text = (text + " " if text else "") + WORDS[(seed >> 16) % 20]
    return text[:DESC_LENGTH].rstrip().ljust(DESC_LENGTH, "x")


def name(i):
    ext = "GIF" if i % 10 == 0 else "TXT" if i % 3 == 0 else "ZIP"
    return f"F{i:05d}.{ext}"


def make_disc(build, work):
    """The disc of 65,535 files, and the same names and descriptions as text files."""
    source = os.path.join(work, "big.txt")
    with open(source, "w") as out, open(os.path.join(work, "names.txt"), "w") as names, \
            open(os.path.join(work, "descs.txt"), "w") as descs:
        out.write("attrib 23\nmain BIG\n")
        for d in range(DIRS):
            out.write(f"sub \\D{d:03d}\\ Directory {d}\n")
        n = 0
        for d in range(DIRS):
            out.write(f"dir \\D{d:03d}\\\n")
            for _ in range(257):
                if n == FILES:
                    break
                out.write(f"file {name(n)} {1000 + n} 1995-06-01 10:00\nshort File {n}\ndesc {description(n)}\n")
                names.write(name(n) + "\n")
                descs.write(description(n) + "\n")
                n += 1
    disc = os.path.join(work, "disc")
    subprocess.run([os.path.join(build, "src/mkindex/mkindex"), "--from-description", source, "--out", disc,
                    "--quiet", "--no-progress"], check=True)
    return disc


def run_ms(argv, expect_output=None):
    t0 = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ms = (time.perf_counter() - t0) * 1000.0
    if expect_output is not None and done.stdout.strip() != expect_output:
        sys.exit(f"unexpected output of {' '.join(argv)}: {done.stdout[:200]!r}")
    return ms, done.stdout


def spread(values):
    return statistics.median(values), min(values), max(values)


def show(figure, ours, reference, unit="ms", goal=""):
    o, r = spread(ours), spread(reference)
    print(f"{figure:58} {o[0]:8.2f} ({o[1]:.2f}-{o[2]:.2f}) {unit:2}  "
          f"ref {r[0]:8.2f} ({r[1]:.2f}-{r[2]:.2f}) {unit:2}  ratio {o[0] / r[0]:5.2f}  {goal}")


def process_pairs(runs, ours, reference):
    a, b = [], []
    for argv in (ours, reference):  # one warm-up of each
        run_ms(argv)
    for _ in range(runs):
        a.append(run_ms(ours)[0])
        b.append(run_ms(reference)[0])
    return a, b


def system_calls(argv):
    """How many system calls the process makes (strace -f -c), or None without strace."""
    strace = shutil.which("strace")
    if strace is None:
        return None
    with tempfile.NamedTemporaryFile(mode="r", suffix=".strace") as counts:
        subprocess.run([strace, "-f", "-c", "-o", counts.name] + argv, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        for line in counts:
            fields = line.split()
            if fields and fields[-1] == "total":
                return int(fields[3])
    return None


def google_bench(program, runs, filt):
    out = subprocess.run([program, f"--benchmark_filter={filt}", f"--benchmark_repetitions={runs}",
                          "--benchmark_format=json"], check=True, stdout=subprocess.PIPE, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        times.setdefault(b["run_name"], []).append(b["real_time"] * scale)
    return times


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("build")
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--cpus", default="2,3,4", help="CPUs to pin to (comma separated)")
    ap.add_argument("--file-find-only", action="store_true", help="only the File Find figures")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    os.sched_setaffinity(0, {int(c) for c in args.cpus.split(",")})
    cli = os.path.join(build, "src/cli/quarnex-cli")
    grep = shutil.which("grep")
    work = tempfile.mkdtemp(prefix="quarnex-figures-")
    try:
        os.environ["QUARNEX_HOME"] = os.path.join(work, "home")
        os.makedirs(os.environ["QUARNEX_HOME"])
        disc = make_disc(build, work)
        names = os.path.join(work, "names.txt")
        descs = os.path.join(work, "descs.txt")
        print(f"{FILES} files, medians of {args.runs} runs (min-max), pinned to CPUs {args.cpus}, "
              f"load average {os.getloadavg()[0]:.1f}\n")

        for label, pattern, regex in (("*.GIF (6,554 hits, 512 kept)", "*.GIF", r"\.GIF$"),
                                      ("F1234?.* (10 hits)", "F1234?.*", r"^F1234.\.")):
            find = [cli, "--disc", disc, "find", pattern]
            ours, ref = process_pairs(args.runs, find, [grep, "-c", regex, names])
            show(f"File Find {label}, process / grep -c names", ours, ref, goal="goal <= 1")
            calls, grep_calls = system_calls(find), system_calls([grep, "-c", regex, names])
            if calls is not None:
                print(f"{'':4}system calls: {calls}, grep -c {grep_calls}")

        if args.file_find_only:
            return
        ours, ref = process_pairs(args.runs, [cli, "--disc", disc, "descsearch", ABSENT], [grep, "-ci", ABSENT, descs])
        show("Description Search absent word, process / grep -ci", ours, ref, goal="goal <= 0.5")
        scan = google_bench(os.path.join(build, "bench/browse/bench_browse"), args.runs, "DescriptionSearchScan")
        show("Description Search absent word, in process / grep -ci", scan["DescriptionSearchScan/absent/quarnex"],
             scan["DescriptionSearchScan/absent/reference"], goal="goal <= 0.5")

        hyper = google_bench(os.path.join(build, "bench/hypersearch/bench_hypersearch"), args.runs,
                             "16-words-hypercache")
        for op in ("or", "and"):
            group = f"RunHyperQuery/{op}-16-words-hypercache"
            show(f"16-word HyperSearch ({op.upper()}) / in-memory binary search",
                 [t * 1000 for t in hyper[group + "/quarnex"]], [t * 1000 for t in hyper[group + "/reference"]],
                 unit="us", goal="goal <= 2")

        qt = subprocess.run([os.path.join(build, "bench/browse_qt/bench_browse_qt"), "--runs", str(args.runs),
                             "--json"], check=True, stdout=subprocess.PIPE, text=True).stdout
        figures = json.loads(qt)
        for key, label in (("open", "browse window: open the largest directory (4,000 files)"),
                           ("hyper", "browse window: HyperSearch listing of 2,048 references")):
            show(f"{label} / frame", figures[key], [FRAME_MS], goal="goal <= 1 (16 ms)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
