#!/usr/bin/env python3
"""Shows whether a change leaves the races the same races.

Runs `race_bench --results` of two builds (B, the baseline, and A, the change) on both tracks for
several seeds (8 racers, 3 laps) and compares, per grid slot, the mean lap time over the seeds;
then, per build, the racers that did not finish, the longest stop, respawns and rear-end crashes.

    bench/compare_races.py --a build/default/bench/race_bench --b /tmp/base/race_bench [--seeds 10]
"""

import argparse
import concurrent.futures
import json
import statistics
import subprocess
import sys


def race(binary, track, seed, racers, laps):
    out = subprocess.run([binary, "--results", "--track", track, "--seed", str(seed),
                          "--racers", str(racers), "--laps", str(laps)],
                         capture_output=True, text=True, check=False)
    lines = [line for line in out.stdout.splitlines() if line.startswith("{")]
    if not lines:
        raise RuntimeError(f"{binary} {track} seed {seed}: no results\n{out.stderr}")
    return json.loads(lines[-1])


def summary(results):
    racers = [r for res in results for r in res["racers"]]
    return {
        "unfinished": sum(not r["finished"] for r in racers),
        "longest stop": max(r["longestStanding"] for r in racers),
        "respawns": sum(r["respawns"] for r in racers),
        "rear-end crashes": sum(r["rearEndCrashes"] for r in racers),
    }


def mean_laps(results):
    by_slot = {}
    for res in results:
        for r in res["racers"]:
            by_slot.setdefault(r["slot"], []).extend(r["laps"])
    return {slot: statistics.mean(laps) for slot, laps in sorted(by_slot.items()) if laps}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--a", required=True, help="race_bench of the change")
    parser.add_argument("--b", required=True, help="race_bench of the baseline")
    parser.add_argument("--seeds", type=int, default=10)
    parser.add_argument("--racers", type=int, default=8)
    parser.add_argument("--laps", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=5)
    args = parser.parse_args()

    worst = 0.0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for track in ("Coastline", "Hillclimb"):
            runs = {}
            for name, binary in (("A", args.a), ("B", args.b)):
                runs[name] = list(pool.map(
                    lambda s, b=binary: race(b, track, s, args.racers, args.laps),
                    range(1, args.seeds + 1)))
            a, b = mean_laps(runs["A"]), mean_laps(runs["B"])
            print(f"{track}: mean lap time per grid slot over {args.seeds} seeds (A / B)")
            for slot in sorted(set(a) | set(b)):
                if slot in a and slot in b:
                    change = (a[slot] / b[slot] - 1) * 100
                    worst = max(worst, abs(change))
                    print(f"  slot {slot}: {a[slot]:7.2f} s / {b[slot]:7.2f} s  {change:+5.2f} %")
            same = all(x["racers"] == y["racers"] for x, y in zip(runs["A"], runs["B"]))
            print(f"  every racer's laps {'identical' if same else 'differ'} seed by seed")
            for name in ("A", "B"):
                print(f"  {name}: " + ", ".join(f"{k} {v:g}" for k, v in summary(runs[name]).items()))
    print(f"largest change of a slot's mean lap time: {worst:.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
