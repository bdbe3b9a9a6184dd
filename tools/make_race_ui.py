#!/usr/bin/env python3
"""Writes the race interface template, resources/UI/RaceUI.json, and the racer marker templates
(UI/PlayerPointer, UI/OpponentPointer, UI/RacerName) that every track scene uses.

    tools/make_race_ui.py resources/UI

The layout is made on the 1920 x 1080 reference canvas; the canvas scales it to the screen, so
it reads the same at 1280 x 720 and in a phone-sized window. Text sizes stay at 28 canvas units
or more (12 pixels at 800 x 480), the figures a rider glances at much larger. Colours: white text on dark glass, amber for the player and
for warnings, sky blue for nitro (a pair colour-blind players tell apart).
"""

import json
import sys

WHITE = [1, 1, 1, 1]
DIM = [0.78, 0.84, 0.92, 1]
AMBER = [1.0, 0.76, 0.10, 1]
SKY = [0.34, 0.71, 0.91, 1]
SHADOW = [0, 0, 0, 0.85]
PANEL = {"asset": "textures/ui/panel.png"}
BUTTON = {"asset": "textures/ui/button.png"}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    """A RectTransform: anchored at one point, or stretched over `stretch` = (min, max)."""
    f = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if stretch:
        f["anchorMin"], f["anchorMax"] = list(stretch[0]), list(stretch[1])
    else:
        f["anchorMin"] = f["anchorMax"] = list(anchor)
    f["pivot"] = list(pivot if pivot else (anchor if not stretch else (0.5, 0.5)))
    return {"type": "RectTransform", "fields": f}


def full():
    return rect(stretch=((0, 0), (1, 1)), size=(0, 0))


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def label(name, text="", fs=36, align="MiddleLeft", color=WHITE, shadow=True, **r):
    fields = {"text": text, "fontSize": fs, "alignment": align, "color": color,
              "horizontalOverflow": "Overflow"}
    if shadow:
        fields["shadowColor"] = SHADOW
        fields["shadowDistance"] = [max(2, fs // 16), -max(2, fs // 16)]
    return node(name, [rect(**r), {"type": "Text", "fields": fields}])


def image(name, sprite=None, color=WHITE, children=None, active=True, raycast=False, **r):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    return node(name, [rect(**r), {"type": "UiImage", "fields": fields}], children, active)


def button(name, text, method, argument="", width=420, height=96, replay=None, **r):
    click = [] if replay else [{"target": {"ref": "."}, "method": "RaceUI." + method, "argument": argument}]
    comps = [rect(size=(width, height), **r),
             {"type": "UiImage", "fields": {"sprite": BUTTON, "color": WHITE}},
             {"type": "Button", "fields": {"onClick": {"calls": click}, "colors": {
                 "normalColor": [0.72, 0.74, 0.78, 1], "highlightedColor": [1, 1, 1, 1],
                 "pressedColor": [0.55, 0.58, 0.62, 1], "disabledColor": [0.5, 0.5, 0.5, 0.5]}}}]
    if replay:
        comps.append({"type": "ReplayButton", "fields": {"method": replay[0], "argument": replay[1]}})
    return node(name, comps, [label("Label", text, 40, "MiddleCenter", stretch=((0, 0), (1, 1)), size=(0, 0))])


def animator(intro_slide=None, duration=0.35):
    intro = {"duration": duration, "ease": "EaseOut", "fade": True, "startAlpha": 0, "endAlpha": 1}
    if intro_slide:
        intro.update({"slide": True, "startOffset": list(intro_slide), "endOffset": [0, 0]})
    return {"type": "PanelAnimator", "fields": {"intro": intro, "outro": {
        "duration": 0.25, "ease": "EaseIn", "fade": True, "startAlpha": 1, "endAlpha": 0}}}


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def text_ref(path):
    return ref(path, "Text")


def row_refs(base, cols):
    return {c[0].lower() + c[1:]: text_ref(base + "/" + c) for c in cols}


def table_row(name, y, cols, fs=32):
    """A row of labels: `cols` is a list of (label name, x, width, alignment)."""
    return node(name, [rect(anchor=(0, 1), pivot=(0, 1), pos=(0, y), size=(1, 1))],
                [label(c, "", fs, a, anchor=(0, 1), pivot=(0, 1), pos=(x, 0), size=(w, fs + 12))
                 for c, x, w, a in cols])


# ---- race panel ------------------------------------------------------------------------------

STANDING_ROWS = 8


def race_panel():
    c = "Canvas/RacePanel/"
    position = image("PositionBox", PANEL, anchor=(0, 1), pivot=(0, 1), pos=(30, -30), size=(430, 190), children=[
        label("Rank", "Pos 1/6", 76, "MiddleLeft", anchor=(0, 1), pivot=(0, 1), pos=(28, -14), size=(390, 96)),
        label("Lap", "Lap 1/3", 50, "MiddleLeft", color=DIM, anchor=(0, 1), pivot=(0, 1), pos=(30, -112), size=(390, 64))])
    times = image("TimesBox", PANEL, anchor=(1, 1), pivot=(1, 1), pos=(-30, -30), size=(500, 250), children=[
        label(n, "", 40, "MiddleRight", color=col, anchor=(1, 1), pivot=(1, 1), pos=(-30, -18 - 54 * k), size=(450, 52))
        for k, (n, col) in enumerate([("CurrentLapTime", WHITE), ("PreviousLapTime", DIM),
                                      ("BestLapTime", AMBER), ("TotalTime", DIM)])])
    rows = [table_row("Row%d" % (k + 1), -8 - 48 * k,
                      [("Position", 14, 50, "MiddleRight"), ("Name", 84, 300, "MiddleLeft")], 34)
            for k in range(STANDING_ROWS)]
    for r in rows:
        r["components"][0]["fields"]["sizeDelta"] = [400, 46]
        r["components"].append({"type": "UiImage", "fields": {"color": [0.04, 0.06, 0.10, 0.62], "raycastTarget": False}})
    standings = node("Standings", [rect(anchor=(0, 1), pivot=(0, 1), pos=(30, -240), size=(430, 40))], rows)

    speedo = image("Speedometer", {"asset": "textures/ui/dial.png"}, anchor=(1, 0), pivot=(1, 0),
                   pos=(-36, 36), size=(340, 340), children=[
        image("Needle", {"asset": "textures/ui/needle.png"}, anchor=(0.5, 0.5), pivot=(1, 0.5),
              pos=(0, 0), size=(150, 18)),
        image("Hub", {"asset": "textures/ui/hub.png"}, size=(40, 40)),
        label("Speed", "0MPH", 48, "MiddleCenter", anchor=(0.5, 0.5), pos=(0, -82), size=(260, 60)),
        label("GearCaption", "GEAR", 32, "MiddleCenter", color=DIM, anchor=(0.5, 0.5), pos=(0, 58), size=(120, 34)),
        label("Gear", "0", 64, "MiddleCenter", color=AMBER, anchor=(0.5, 0.5), pos=(0, 104), size=(120, 70))])
    nitro = node("Nitro", [rect(anchor=(1, 0), pivot=(1, 0), pos=(-400, 52), size=(460, 40))], [
        label("Caption", "NITRO", 34, "MiddleRight", color=SKY, anchor=(0, 0.5), pivot=(1, 0.5), pos=(-14, 0), size=(160, 40)),
        image("Back", PANEL, color=[1, 1, 1, 1], stretch=((0, 0), (1, 1)), size=(0, 0), children=[
            node("Fill", [rect(stretch=((0, 0), (1, 1)), size=(-12, -12)),
                          {"type": "UiImage", "fields": {"color": SKY, "type": "Filled", "fillMethod": "Horizontal",
                                                         "fillAmount": 1, "raycastTarget": False}}])])])
    minimap = image("Minimap", {"asset": "textures/ui/map_frame.png"}, anchor=(0, 0), pivot=(0, 0),
                    pos=(30, 30), size=(330, 330), children=[
        image("Map", None, color=[1, 1, 1, 1], stretch=((0, 0), (1, 1)), size=(-14, -14))])

    centre = [
        label("Countdown", "", 220, "MiddleCenter", AMBER, anchor=(0.5, 0.5), pos=(0, 90), size=(800, 260)),
        label("RaceInfo", "", 48, "MiddleCenter", anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -240), size=(1100, 70)),
        image("WrongWayImage", {"asset": "textures/ui/warning.png"}, anchor=(0.5, 0.5), pos=(0, 230), size=(150, 130)),
        node("WrongWay", [rect(anchor=(0.5, 0.5), pos=(0, 130), size=(800, 80)),
                          {"type": "Text", "fields": {"text": "", "fontSize": 64, "alignment": "MiddleCenter",
                                                      "color": AMBER, "horizontalOverflow": "Overflow",
                                                      "shadowColor": SHADOW, "shadowDistance": [4, -4]}},
                          {"type": "TextAlpha", "fields": {"fadeSpeed": 2}}]),
        button("PauseButton", "II", "Paused", width=110, height=90, anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -28)),
    ]
    drift = image("DriftPanel", PANEL, anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -130), size=(760, 250), active=False, children=[
        label("TotalDriftPoints", "", 64, "MiddleCenter", anchor=(0.5, 1), pivot=(0.5, 1), pos=(-90, -14), size=(500, 80)),
        label("CurrentDriftPoints", "", 44, "MiddleCenter", AMBER, anchor=(0.5, 1), pivot=(0.5, 1), pos=(-90, -94), size=(500, 56)),
        label("DriftMultiplier", "", 44, "MiddleLeft", SKY, anchor=(0.5, 1), pivot=(0, 1), pos=(110, -94), size=(160, 56)),
        image("DriftStatusIcon", {"asset": "textures/ui/tick.png"}, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-300, 20), size=(52, 52)),
        label("DriftStatus", "", 40, "MiddleCenter", anchor=(0.5, 0), pivot=(0.5, 0), pos=(-60, 18), size=(440, 56)),
        label("GoldPoints", "", 30, "MiddleRight", [1.0, 0.80, 0.22, 1], anchor=(1, 1), pivot=(1, 1), pos=(-24, -24), size=(180, 40)),
        label("SilverPoints", "", 30, "MiddleRight", [0.80, 0.83, 0.88, 1], anchor=(1, 1), pivot=(1, 1), pos=(-24, -70), size=(180, 40)),
        label("BronzePoints", "", 30, "MiddleRight", [0.85, 0.55, 0.30, 1], anchor=(1, 1), pivot=(1, 1), pos=(-24, -116), size=(180, 40))] +
        [label(n + "Caption", n.upper(), 28, "MiddleRight", DIM, anchor=(1, 1), pivot=(1, 1), pos=(-210, -24 - 46 * k), size=(110, 40))
         for k, n in enumerate(["Gold", "Silver", "Bronze"])])

    panel = node("RacePanel", [full(), animator(duration=0.5)],
                 [position, times, standings, minimap, speedo, nitro, drift] + centre, active=False)
    refs = {
        "racingUI": {
            "rank": text_ref(c + "PositionBox/Rank"), "lap": text_ref(c + "PositionBox/Lap"),
            "currentLapTime": text_ref(c + "TimesBox/CurrentLapTime"),
            "previousLapTime": text_ref(c + "TimesBox/PreviousLapTime"),
            "bestLapTime": text_ref(c + "TimesBox/BestLapTime"),
            "totalTime": text_ref(c + "TimesBox/TotalTime"),
            "countdown": text_ref(c + "Countdown"), "raceInfo": text_ref(c + "RaceInfo"),
            "finishedText": text_ref("Canvas/FinishedText"),
            "inRaceStandings": [row_refs(c + "Standings/Row%d" % (k + 1), ["Position", "Name"])
                                for k in range(STANDING_ROWS)],
            "playerColor": AMBER, "normalColor": WHITE,
            "wrongwayText": text_ref(c + "WrongWay"),
            "wrongwayImage": ref(c + "WrongWayImage", "UiImage")},
        "vehicleUI": {
            "currentSpeed": text_ref(c + "Speedometer/Speed"), "currentGear": text_ref(c + "Speedometer/Gear"),
            "nitroBar": ref(c + "Nitro/Back/Fill", "UiImage"),
            "needle": ref(c + "Speedometer/Needle", "RectTransform")},
        "driftUI": {
            "driftPanel": ref(c + "DriftPanel"),
            **{f[0].lower() + f[1:]: text_ref(c + "DriftPanel/" + f) for f in [
                "TotalDriftPoints", "CurrentDriftPoints", "DriftMultiplier", "DriftStatus",
                "GoldPoints", "SilverPoints", "BronzePoints"]},
            "driftStatusIcon": ref(c + "DriftPanel/DriftStatusIcon", "UiImage"),
            "bankedIcon": {"asset": "textures/ui/tick.png"}, "failedIcon": {"asset": "textures/ui/cross.png"}},
    }
    return panel, refs


# ---- the other panels -----------------------------------------------------------------------

GRID_ROWS = 8
RESULT_ROWS = 8


def centred_panel(name, width, height, children, slide=(0, -80), y=0, x=0):
    box = image("Box", PANEL, pos=(x, y), size=(width, height), children=children)
    return node(name, [full(), {"type": "UiImage", "fields": {"color": [0, 0, 0, 0.35]}}, animator(slide)], [box], active=False)


def title(text, y=-26, color=WHITE, fs=64, name="Title"):
    return label(name, text, fs, "MiddleCenter", color, anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(900, 84))


def grid_panel():
    cols = [("Position", 30, 70, "MiddleRight"), ("Name", 130, 340, "MiddleLeft"), ("VehicleName", 490, 280, "MiddleLeft")]
    rows = [table_row("Row%d" % (k + 1), -150 - 50 * k, cols, 34) for k in range(GRID_ROWS)]
    start = button("StartButton", "START", "StartCountDown", "1", width=380, anchor=(0.5, 0), pivot=(0.5, 0), pos=(120, 36))
    leave = button("ExitButton", "MENU", "Exit", width=220, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-210, 36))
    # Left of the middle, so the player sees the grid camera circle their bike beside the list.
    p = centred_panel("StartingGridPanel", 800, 700, [title("STARTING GRID", fs=56)] + rows + [start, leave], x=-540)
    p["components"].append({"type": "FocusGroup", "fields": {"firstSelected": ref("Canvas/StartingGridPanel/Box/StartButton", "Button")}})
    base = "Canvas/StartingGridPanel/Box/"
    return p, [row_refs(base + "Row%d" % (k + 1), [c[0] for c in cols]) for k in range(GRID_ROWS)]


def pause_panel():
    base = "Canvas/PausePanel/Box/"
    buttons = [button(n, t, m, anchor=(0, 1), pivot=(0, 1), pos=(50, -150 - 120 * k))
               for k, (n, t, m) in enumerate([("ResumeButton", "RESUME", "PauseResume"),
                                              ("RestartButton", "RESTART", "Restart"),
                                              ("ExitButton", "MENU", "Exit")])]
    channel = button("ChannelButton", "CHANNEL", "OpenChannelPage", width=300, height=72,
                     anchor=(0, 0), pivot=(0, 0), pos=(50, 40))
    controls = node("Controls", [rect(anchor=(1, 1), pivot=(1, 1), pos=(-40, -150), size=(720, 560)),
                                 {"type": "Text", "fields": {"text": "", "fontSize": 30, "alignment": "UpperLeft",
                                                             "color": DIM, "lineSpacing": 1.25}}])
    p = centred_panel("PausePanel", 1320, 760, [title("PAUSED"), controls, channel] + buttons, slide=(0, 0))
    p["components"].append({"type": "FocusGroup", "fields": {
        "firstSelected": ref(base + "ResumeButton", "Button"), "backButton": ref(base + "ResumeButton", "Button")}})
    return p


def fail_panel():
    base = "Canvas/FailRacePanel/Box/"
    kids = [title("", -40, AMBER, 80, "FailTitle"),
            label("FailReason", "", 40, "MiddleCenter", anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(860, 60)),
            button("RestartButton", "RESTART", "Restart", anchor=(0.5, 0), pivot=(0.5, 0), pos=(-230, 40)),
            button("ExitButton", "MENU", "Exit", anchor=(0.5, 0), pivot=(0.5, 0), pos=(230, 40))]
    p = centred_panel("FailRacePanel", 1000, 380, kids)
    p["components"].append({"type": "FocusGroup", "fields": {"firstSelected": ref(base + "RestartButton", "Button")}})
    return p


def complete_panel():
    base = "Canvas/RaceCompletePanel/Box/"
    cols = [("Position", 30, 60, "MiddleRight"), ("Name", 120, 400, "MiddleLeft"), ("VehicleName", 540, 200, "MiddleLeft"),
            ("BestLapTime", 760, 200, "MiddleLeft"), ("TotalTime", 980, 240, "MiddleLeft")]
    header = table_row("Header", -20, cols, 30)
    for lab, text in zip(header["children"], ["#", "RACER", "BIKE", "BEST LAP", "TOTAL"]):
        lab["components"][1]["fields"].update({"text": text, "color": DIM})
    rows = [table_row("Row%d" % (k + 1), -60 - 46 * k, cols, 34) for k in range(RESULT_ROWS)]
    results = node("RaceResults", [rect(anchor=(0, 1), pivot=(0, 1), pos=(40, -110), size=(1240, 470))], [header] + rows)
    medal = lambda n, colour: image(n, {"asset": "textures/ui/medal_%s.png" % colour}, anchor=(1, 0.5), pivot=(1, 0.5),
                                    pos=(-80, 0), size=(220, 220))
    drift = node("DriftResults", [rect(anchor=(0, 1), pivot=(0, 1), pos=(40, -120), size=(1240, 470))], [
        label(n, "", 44, "MiddleLeft", anchor=(0, 1), pivot=(0, 1), pos=(40, -30 - 80 * k), size=(800, 60))
        for k, n in enumerate(["TotalPoints", "DriftRaceTime", "BestDrift", "LongestDrift"])] +
        [medal("Gold", "gold"), medal("Silver", "silver"), medal("Bronze", "bronze")], active=False)
    rewards = [label(n, "", 34, "MiddleLeft", AMBER, anchor=(0, 0), pivot=(0, 0), pos=(80, 214 - 42 * k), size=(700, 42))
               for k, n in enumerate(["RewardCurrency", "RewardVehicle", "RewardTrack"])]
    buttons = [button("RestartButton", "RESTART", "Restart", width=300, anchor=(1, 0), pivot=(1, 0), pos=(-680, 40)),
               button("ReplayButton", "REPLAY", "", width=300, replay=("ViewReplay", ""), anchor=(1, 0), pivot=(1, 0), pos=(-360, 40)),
               button("ExitButton", "MENU", "Exit", width=300, anchor=(1, 0), pivot=(1, 0), pos=(-40, 40)),
               button("ChannelButton", "CHANNEL", "OpenChannelPage", width=260, height=72, anchor=(0, 0), pivot=(0, 0), pos=(40, 40))]
    # Below the finished text, which stays up at the top of the screen.
    p = centred_panel("RaceCompletePanel", 1320, 800, [title("RESULTS"), results, drift] + rewards + buttons, y=-70)
    p["components"].append({"type": "FocusGroup", "fields": {"firstSelected": ref(base + "RestartButton", "Button")}})
    refs = {
        "raceResultsPanel": ref(base + "RaceResults"), "driftResultsPanel": ref(base + "DriftResults"),
        "raceResults": [row_refs(base + "RaceResults/Row%d" % (k + 1), [c[0] for c in cols]) for k in range(RESULT_ROWS)],
        "driftResults": {**{n[0].lower() + n[1:]: text_ref(base + "DriftResults/" + n)
                            for n in ["TotalPoints", "DriftRaceTime", "BestDrift", "LongestDrift"]},
                         **{n.lower(): ref(base + "DriftResults/" + n, "UiImage") for n in ["Gold", "Silver", "Bronze"]}},
        "rewardTexts": {n[0].lower() + n[1:]: text_ref(base + n) for n in ["RewardCurrency", "RewardVehicle", "RewardTrack"]},
    }
    return p, refs


def replay_panel():
    # Four speed buttons and the exit, 20 apart, centred in the box.
    speeds = [("Rewind", "<<", "AdjustPlaybackSpeed", "-2"), ("Pause", "II", "PauseReplay", ""),
              ("Play", ">", "AdjustPlaybackSpeed", "1"), ("Fast", ">>", "AdjustPlaybackSpeed", "2")]
    kids = [button(n + "Button", t, "", width=140, height=90, replay=(m, a), anchor=(0.5, 0), pivot=(0.5, 0),
                   pos=(-360 + 160 * k, 30)) for k, (n, t, m, a) in enumerate(speeds)]
    kids.append(button("ExitButton", "EXIT", "", width=220, height=90, replay=("ExitReplay", ""),
                       anchor=(0.5, 0), pivot=(0.5, 0), pos=(320, 30)))
    kids.append(label("Caption", "REPLAY", 40, "MiddleLeft", AMBER, anchor=(0, 1), pivot=(0, 1), pos=(30, -18), size=(300, 50)))
    bar = image("ProgressBack", PANEL, anchor=(0.5, 1), pivot=(0.5, 1), pos=(80, -24), size=(760, 40), children=[
        node("Progress", [rect(stretch=((0, 0), (1, 1)), size=(-12, -12)),
                          {"type": "UiImage", "fields": {"color": AMBER, "type": "Filled", "fillMethod": "Horizontal",
                                                         "fillAmount": 0, "raycastTarget": False}}])])
    box = image("Box", PANEL, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(1000, 200), children=kids + [bar])
    p = node("ReplayPanel", [full(), animator((0, -120)), {"type": "FocusGroup", "fields": {
        "backButton": ref("Canvas/ReplayPanel/Box/ExitButton", "Button")}}], [box], active=False)
    return p


def race_ui():
    race, race_refs = race_panel()
    grid, grid_rows = grid_panel()
    complete, complete_refs = complete_panel()
    fade = image("FadeRace", None, color=[0, 0, 0, 0.55], stretch=((0, 0), (1, 1)), size=(0, 0), active=False)
    finished = label("FinishedText", "", 96, "MiddleCenter", AMBER, anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(1400, 120))
    loading = node("LoadingPanel", [full(), {"type": "UiImage", "fields": {"color": [0.03, 0.04, 0.06, 1]}},
                                    {"type": "PanelAnimator", "fields": {
                                        "intro": {"duration": 0.4, "fade": True, "startAlpha": 0, "endAlpha": 1},
                                        "outro": {"duration": 0.6, "fade": True, "startAlpha": 1, "endAlpha": 0}}}],
                   [label("Caption", "LOADING...", 56, "MiddleCenter", DIM, anchor=(0.5, 0.5), size=(800, 80))])
    canvas = node("Canvas", [{"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1920, 1080],
                                                          "matchWidthOrHeight": 0.5}}],
                  [fade, race, finished, grid, pause_panel(), fail_panel(), complete, replay_panel(), loading])
    anim = lambda p: ref("Canvas/" + p, "PanelAnimator")
    fields = {
        "uiAnimStartingGridPanel": anim("StartingGridPanel"), "startingGridPanel": ref("Canvas/StartingGridPanel"),
        "startingGrid": grid_rows,
        "uiAnimRacePanel": anim("RacePanel"), "imgFadeRace": ref("Canvas/FadeRace"), "racePanel": ref("Canvas/RacePanel"),
        "pausePanel": ref("Canvas/PausePanel"),
        "uiAnimFailRacePanel": anim("FailRacePanel"), "failRacePanel": ref("Canvas/FailRacePanel"),
        "failTitle": text_ref("Canvas/FailRacePanel/Box/FailTitle"),
        "failReason": text_ref("Canvas/FailRacePanel/Box/FailReason"),
        "uiAnimRaceCompletePanel": anim("RaceCompletePanel"), "raceCompletePanel": ref("Canvas/RaceCompletePanel"),
        "uiAnimReplayPanel": anim("ReplayPanel"), "replayPanel": ref("Canvas/ReplayPanel"),
        "progressBar": ref("Canvas/ReplayPanel/Box/ProgressBack/Progress", "UiImage"),
        "uiAnimPausePanel": anim("PausePanel"), "uiAnimLoadingPanel": anim("LoadingPanel"),
        "startButton": ref("Canvas/StartingGridPanel/Box/StartButton", "Button"),
        "controlsText": text_ref("Canvas/PausePanel/Box/Controls"),
    }
    fields.update(race_refs)
    fields.update(complete_refs)
    # The minimap: a top-down camera over the player, drawn into the race panel's corner.
    minimap_camera = {"name": "MinimapCamera", "transform": {"position": [0, 100, 0], "rotation": [90, 0, 0]},
                      "components": [{"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 140,
                                                                    "nearClipPlane": 1, "farClipPlane": 400, "depth": -5}},
                                     {"type": "MinimapFollowTarget", "fields": {"height": 100, "followPosition": True}},
                                     {"type": "MinimapView", "fields": {"mapImage": ref("Canvas/RacePanel/Minimap/Map", "UiImage")}}]}
    return {"name": "RaceUI", "components": [{"type": "RaceUI", "fields": fields}], "children": [canvas, minimap_camera]}


def pointer(name, colour, size):
    return {"name": name, "layer": "Minimap", "components": [{"type": "RacerPointer"}],
            "children": [{"name": "Arrow", "layer": "Minimap",
                          "transform": {"rotation": [90, 0, 0], "scale": [size, size, 1]},
                          "components": [{"type": "MeshFilter", "fields": {"mesh": {"asset": "Quad"}}},
                                         {"type": "MeshRenderer", "fields": {"materials": [{"asset": "materials/%s.mat" % name}]}}]}]}


def racer_name():
    def text(n, y, size, colour):
        return {"name": n, "transform": {"position": [0, y, 0]},
                "components": [{"type": "TextMesh", "fields": {"text": "", "characterSize": size, "fontSize": 48,
                                                               "anchor": "MiddleCenter", "alignment": "Center",
                                                               "color": colour}}], "active": False}
    return {"name": "RacerName", "components": [{"type": "RacerName", "fields": {
        "racerPosition": ref("Position", "TextMesh"), "racerName": ref("Name", "TextMesh"),
        "racerDistance": ref("Distance", "TextMesh")}}],
        "children": [text("Position", 0.55, 0.05, AMBER), text("Name", 0.25, 0.04, WHITE), text("Distance", 0.0, 0.03, DIM)]}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/UI"
    files = {"RaceUI": race_ui(), "PlayerPointer": pointer("PlayerPointer", AMBER, 22),
             "OpponentPointer": pointer("OpponentPointer", SKY, 16), "RacerName": racer_name()}
    for name, data in files.items():
        with open("%s/%s.json" % (out, name), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        print("%s/%s.json" % (out, name))


if __name__ == "__main__":
    main()
