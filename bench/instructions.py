#!/usr/bin/env python3
"""Instructions per call of each benchmark's measured function and of its floor's, under callgrind.

Wall-clock times on a shared machine move with its load; instruction counts do not. For every
pair this runs bench_report under valgrind --tool=callgrind, counting only inside the function
that one iteration calls (--toggle-collect). It does so twice, for a short and a four times longer
run, and divides the difference of the counts by the difference of the calls, so that the first,
cold call (fonts loaded, glyphs shaped for the first time) drops out. For the report file most of
the time goes to system calls, which callgrind does not count; there the wall-clock figures of
bench/ratios.py are the ones to read.

    bench/instructions.py [--build BUILD] [--min-time SECONDS] [--jobs N] [--keep DIR]
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

# (benchmark, the function one iteration calls); the floors follow their benchmark.
MEASURED = [
    ("PrintPath/typical", "bench::printPath(*"),
    ("PrintPath_Floor/typical", "bench::drawFloorPage(*"),
    ("PrintPath/longest", "bench::printPath(*"),
    ("PrintPath_Floor/longest", "bench::drawFloorPage(*"),
    ("Replay_Image96", "*replayOntoImage(*"),
    ("Replay_Image96_Floor", "*drawOntoImage(*"),
    ("Replay_Pdf600", "*replayOntoPdf(*"),
    ("Replay_Pdf600_Floor", "*drawOntoPdf(*"),
    ("SaveReportFile", "report::saveReportFile(*"),
    ("SaveReportFile_Floor", "*saveWithQFile(*"),
    ("SaveReportFile_Floor_QSaveFile", "*saveWithQSaveFile(*"),
    ("LoadReportFile", "report::loadReportFile(*"),
    ("LoadReportFile_Floor", "*loadWithQFile(*"),
]


def count(binary, benchmark, function, min_time, workdir):
    """Instructions and calls of function in one run of the benchmark."""
    out = os.path.join(workdir, "callgrind.%s.%g" % (re.sub(r"\W", "_", benchmark), min_time))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--toggle-collect=" + function,
                    binary, "--benchmark_filter=^%s$" % re.escape(benchmark), "--benchmark_min_time=%g" % min_time],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tree = subprocess.run(["callgrind_annotate", "--tree=caller", "--inclusive=yes", out], check=True,
                          capture_output=True, text=True).stdout
    # A block lists the callers ("<", with their call counts) above the function ("*").
    marker = re.compile(r"^\s*[\d,]+ \([\d.]+%\)\s+\*\s+.*" + re.escape(function.strip("*")))
    total = calls = 0
    for block in tree.split("\n\n"):
        lines = block.strip().splitlines()
        target = [l for l in lines if marker.search(l)]
        if not target:
            continue
        total = int(target[0].split()[0].replace(",", ""))
        calls = sum(int(m.group(1).replace(",", "")) for l in lines if " < " in l for m in [re.search(r"\(([\d,]+)x\)", l)] if m)
        break
    if not calls:
        raise RuntimeError("no calls of %s found for %s" % (function, benchmark))
    return total, calls


def per_call(binary, benchmark, function, min_time, workdir):
    short_total, short_calls = count(binary, benchmark, function, min_time, workdir)
    long_total, long_calls = count(binary, benchmark, function, 4 * min_time, workdir)
    if long_calls <= short_calls:
        raise RuntimeError("%s: the longer run made no more calls" % benchmark)
    return (long_total - short_total) / (long_calls - short_calls)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"), help="the build directory")
    parser.add_argument("--min-time", type=float, default=1.0,
                        help="benchmark time of the shorter run under valgrind, seconds")
    parser.add_argument("--jobs", type=int, default=4, help="valgrind runs at a time")
    parser.add_argument("--keep", help="keep the callgrind files in this folder")
    args = parser.parse_args()
    binary = os.path.join(args.build, "bench", "bench_report")
    if not os.access(binary, os.X_OK):
        sys.exit("not built: %s (cmake --build %s --target bench_report)" % (binary, args.build))

    workdir = args.keep or tempfile.mkdtemp(prefix="tesk-callgrind-")
    os.makedirs(workdir, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = {b: pool.submit(per_call, binary, b, f, args.min_time, workdir) for b, f in MEASURED}
        counts = {b: f.result() for b, f in futures.items()}

    print("%-44s %14s %14s %7s" % ("benchmark / floor", "Ir per call", "floor", "ratio"))
    for benchmark, _ in MEASURED:
        base, _, argument = benchmark.partition("/")
        if "_Floor" in base:
            continue
        for floor, _ in MEASURED:
            floor_base, _, floor_argument = floor.partition("/")
            if floor_argument == argument and floor_base.startswith(base + "_Floor"):
                print("%-44s %14d %14d %7.2f" % (benchmark + " / " + floor_base[len(base) + 1:], counts[benchmark],
                                                  counts[floor], counts[benchmark] / counts[floor]))


if __name__ == "__main__":
    main()
