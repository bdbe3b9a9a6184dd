#!/bin/sh
# Takes the ad layer's pictures in docs/images/ (an interstitial, a rewarded ad with its
# countdown, a banner, the self-promotion panel and the consent prompt) from the AdShowcase
# scene under Xvfb, pressing its keys the way a person would. Run from the repository root after
# a build: tools/ad_screenshots.sh [build/default/redline]
set -eu
redline=${1:-build/default/redline}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot NAME AFTER KEY...: presses each key in turn, 20 frames apart, and takes the frame AFTER
# frames after the last press (a window's clock is the wall clock: frames are not seconds).
shoot() {
    name=$1
    after=$2
    shift 2
    events=""
    frame=20
    for key in "$@"; do
        events="$events{\"frame\": $frame, \"press\": \"$key\"}, {\"frame\": $((frame + 1)), \"release\": \"$key\"}, "
        frame=$((frame + 20))
    done
    printf '{"events": [%s]}\n' "${events%, }" >"$work/$name.json"
    xvfb-run -a -s "-screen 0 1280x720x24" "$redline" --scene AdShowcase --quiet \
        --data-dir "$work/data-$name" --input "$work/$name.json" \
        --screenshot "docs/images/ads-$name.png" --screenshot-frame $((frame - 20 + after))
}

mkdir -p docs/images
shoot consent 40                 # the first start-up asks before networks B and C hear anything
shoot interstitial 15 D Alpha1   # decline, then an interstitial counting down to its close control
shoot rewarded 40 D Alpha2       # decline, then a rewarded ad counting down to its reward
shoot banner 40 D Alpha3         # decline, then network A's banner
shoot promotion 40 D Alpha5      # decline, then the self-promotion panel
