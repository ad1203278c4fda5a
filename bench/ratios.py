#!/usr/bin/env python3
"""Runs bench_report and prints every benchmark's time as a ratio to its floor.

A benchmark X is compared with each benchmark named X_Floor... of the same argument (X/typical
with X_Floor/typical). The benchmarks run interleaved in random order, several repetitions each,
and the medians of their wall-clock times are compared.

    bench/ratios.py [--build BUILD] [--repetitions N] [--json FILE] [-- more benchmark options]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

TARGETS = {"PrintPath": 1.5, "Replay_Image96": 1.5, "Replay_Pdf600": 1.5}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(here, "..", "build-bench"), help="the build directory")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--json", help="keep Google Benchmark's own JSON output in this file")
    parser.add_argument("extra", nargs="*", help="passed on to bench_report")
    args = parser.parse_args()

    binary = os.path.join(args.build, "bench", "bench_report")
    if not os.access(binary, os.X_OK):
        sys.exit("not built: %s (cmake --build %s --target bench_report)" % (binary, args.build))
    out = args.json or tempfile.NamedTemporaryFile(suffix=".json", delete=False).name
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run([binary, "--benchmark_repetitions=%d" % args.repetitions,
                          "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
                          "--benchmark_out=" + out, "--benchmark_out_format=json", *args.extra],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(run.stderr + "bench_report failed")
    with open(out) as f:
        results = json.load(f)["benchmarks"]
    if not args.json:
        os.unlink(out)

    medians = {}
    for result in results:
        if result.get("aggregate_name", "median") == "median":
            medians[result["run_name"]] = (result["real_time"], result["time_unit"])

    def split(name):
        base, _, argument = name.partition("/")
        return base, argument

    print("%-44s %12s %12s %7s %7s" % ("benchmark / floor", "time", "floor", "ratio", "target"))
    order = ["PrintPath", "Replay_Image96", "Replay_Pdf600", "SaveReportFile", "LoadReportFile"]
    names = sorted(medians, key=lambda n: (order.index(split(n)[0]) if split(n)[0] in order else len(order), n))
    for name in names:
        time, unit = medians[name]
        base, argument = split(name)
        if "_Floor" in base:
            continue
        for floor_name in names:
            floor_time, floor_unit = medians[floor_name]
            floor_base, floor_argument = split(floor_name)
            if floor_argument != argument or not floor_base.startswith(base + "_Floor"):
                continue
            assert unit == floor_unit
            target = TARGETS.get(base)
            print("%-44s %9.1f %2s %9.1f %2s %7.2f %7s" % (
                name + " / " + floor_base[len(base) + 1:], time, unit, floor_time, unit, time / floor_time,
                "%.1f" % target if target else "-"))


if __name__ == "__main__":
    main()
