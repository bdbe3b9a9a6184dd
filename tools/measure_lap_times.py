#!/usr/bin/env python3
"""Measures best laps per bike and difficulty on each track with `redline race`.

    tools/measure_lap_times.py [build/default/redline] [--seeds N] [--laps N]

Each race has one computer opponent on a randomly drawn bike beside the player's bike (ridden
by the computer and left out): in a pack the riders behind hold the pace of the one ahead, so a
full grid measures traffic, not bikes. The opponent's best lap counts for its bike and the race's
difficulty. Prints one table per track: mean best lap (seconds) and the number of laps behind it.
"""

import argparse
import json
import statistics
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

TRACKS = ("Coastline", "Hillclimb")
DIFFICULTIES = ("Easy", "Medium", "Hard")
BIKES = ("Sprite", "Falcon", "Titan")


def race(binary, track, difficulty, seed, laps):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([binary, "race", "--headless", "--json", "--track", track, "--laps", str(laps),
                              "--opponents", "1", "--difficulty", difficulty, "--seed", str(seed),
                              "--data-dir", data], capture_output=True, text=True, check=True).stdout
    return track, difficulty, json.loads(out)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary", nargs="?", default="build/default/redline")
    p.add_argument("--seeds", type=int, default=12)
    p.add_argument("--laps", type=int, default=2)
    a = p.parse_args()
    laps = {}
    jobs = [(t, d, s) for t in TRACKS for d in DIFFICULTIES for s in range(1, a.seeds + 1)]
    with ThreadPoolExecutor(5) as pool:
        for track, difficulty, result in pool.map(lambda j: race(a.binary, *j, a.laps), jobs):
            for r in result["racers"]:
                if not r["player"] and r["bestLapSeconds"] > 0:
                    laps.setdefault((track, r["vehicle"], difficulty), []).append(r["bestLapSeconds"])
    for track in TRACKS:
        print("%s: mean best lap, s (laps)" % track)
        print("| bike | " + " | ".join(DIFFICULTIES) + " |")
        print("|---|" + "---|" * len(DIFFICULTIES))
        for bike in BIKES:
            cells = []
            for d in DIFFICULTIES:
                v = laps.get((track, bike, d), [])
                cells.append("%.1f (%d)" % (statistics.mean(v), len(v)) if v else "-")
            print("| %s | %s |" % (bike, " | ".join(cells)))
        print()


if __name__ == "__main__":
    main()
