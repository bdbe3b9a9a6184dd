#!/usr/bin/env python3
"""Writes the front end's two scenes: resources/scenes/Loading.json (the start-up screen, which
creates the ad manager and the connectivity watcher) and resources/scenes/Menu.json (the menu
with its showroom).

    tools/make_menu_scenes.py resources/scenes

Layout on the 1920 x 1080 reference canvas, like the race interface (tools/make_race_ui.py,
whose helpers and colours it shares).
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_race_ui import (AMBER, BUTTON, DIM, PANEL, SKY, WHITE, animator, full, image, label,  # noqa: E402
                          node, rect, ref, text_ref)

CHANNEL_PAGE = "https://www.youtube.com/@redline-game"

VEHICLES = [  # name, template, price, given away, speed, acceleration, handling, braking, colour
    ("Falcon", "Falcon", 0, True, 0.72, 0.62, 0.70, 0.66),
    ("Sprite", "Sprite", 2000, False, 0.60, 0.82, 0.86, 0.60),
    ("Titan", "Titan", 4500, False, 0.92, 0.74, 0.52, 0.80),
]
TRACKS = [  # name, length, scene, price, given away
    ("Coastline", "2.4 km", "Coastline", 0, True),
    ("Hillclimb", "3.1 km", "Hillclimb", 2500, False),
]


def button(name, text, method, argument="", width=420, height=96, target="MenuManager", **r):
    click = [{"target": {"ref": "/" + target}, "method": target + "." + method, "argument": argument}] if method else []
    comps = [rect(size=(width, height), **r),
             {"type": "UiImage", "fields": {"sprite": BUTTON, "color": WHITE}},
             {"type": "Button", "fields": {"onClick": {"calls": click}, "colors": {
                 "normalColor": [0.72, 0.74, 0.78, 1], "highlightedColor": [1, 1, 1, 1],
                 "pressedColor": [0.55, 0.58, 0.62, 1], "disabledColor": [0.5, 0.5, 0.5, 0.5]}}}]
    return node(name, comps, [label("Label", text, 40, "MiddleCenter", stretch=((0, 0), (1, 1)), size=(0, 0))])


def bar(name, y, fill=0.0, colour=AMBER, width=520):
    return node(name, [rect(anchor=(0, 1), pivot=(0, 1), pos=(40, y), size=(width, 26))], [
        image("Back", PANEL, stretch=((0, 0), (1, 1)), size=(0, 0)),
        node("Fill", [rect(stretch=((0, 0), (1, 1)), size=(-8, -8)),
                      {"type": "UiImage", "fields": {"color": colour, "type": "Filled", "fillMethod": "Horizontal",
                                                     "fillAmount": fill, "raycastTarget": False}}])])


def panel(name, children, first=None, back=None, slide=(0, -80), backdrop=0.0, active=False):
    comps = [full(), {"type": "UiImage", "fields": {"color": [0, 0, 0, backdrop], "raycastTarget": backdrop > 0}},
             animator(slide)]
    focus = {}
    if first:
        focus["firstSelected"] = ref("Canvas/%s/%s" % (name, first), "Button")
    if back:
        focus["backButton"] = ref("Canvas/%s/%s" % (name, back), "Button")
    comps.append({"type": "FocusGroup", "fields": focus})
    return node(name, comps, children, active)


def heading(text, y=-40):
    return label("Title", text, 72, "MiddleCenter", WHITE, anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(1400, 96))


def main_panel():
    buttons = [button("PlayButton", "RACE", "RaceTypeSelect", anchor=(0, 0.5), pivot=(0, 0.5), pos=(120, 120)),
               button("GarageButton", "GARAGE", "VehicleSelect", anchor=(0, 0.5), pivot=(0, 0.5), pos=(120, 0)),
               button("SettingsButton", "SETTINGS", "Settings", anchor=(0, 0.5), pivot=(0, 0.5), pos=(120, -120)),
               button("ExitButton", "EXIT", "ExitGame", anchor=(0, 0.5), pivot=(0, 0.5), pos=(120, -240))]
    logo = label("Logo", "REDLINE", 150, "MiddleLeft", AMBER, anchor=(0, 1), pivot=(0, 1), pos=(110, -90), size=(1000, 170))
    sub = label("Tagline", "MOTORBIKE RACING", 40, "MiddleLeft", DIM, anchor=(0, 1), pivot=(0, 1), pos=(120, -250), size=(900, 60))
    return panel("MainPanel", [logo, sub] + buttons, first="PlayButton", slide=(-160, 0))


def vehicle_panel():
    base = "Canvas/VehicleSelectPanel/Info/"
    stats = []
    for k, caption in enumerate(["SPEED", "ACCELERATION", "HANDLING", "BRAKING"]):
        stats.append(label(caption.title() + "Caption", caption, 30, "MiddleLeft", DIM, anchor=(0, 1), pivot=(0, 1),
                           pos=(40, -150 - 86 * k), size=(520, 40)))
        stats.append(bar(caption.title() + "Bar", -192 - 86 * k, colour=SKY if k % 2 else AMBER))
    info = image("Info", PANEL, anchor=(0, 0.5), pivot=(0, 0.5), pos=(60, 40), size=(600, 640), children=[
        label("VehicleName", "", 64, "MiddleLeft", WHITE, anchor=(0, 1), pivot=(0, 1), pos=(40, -30), size=(520, 90))]
        + stats + [
        label("Price", "", 48, "MiddleLeft", AMBER, anchor=(0, 0), pivot=(0, 0), pos=(110, 40), size=(440, 70)),
        image("Locked", {"asset": "textures/ui/lock.png"}, anchor=(0, 0), pivot=(0, 0), pos=(40, 45), size=(56, 56))])
    buttons = [
        button("PreviousButton", "<", "PreviousArrow", width=120, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-520, 60)),
        button("SelectButton", "RIDE THIS", "ChooseVehicle", anchor=(0.5, 0), pivot=(0.5, 0), pos=(-160, 60)),
        button("BuyButton", "BUY", "Buy", anchor=(0.5, 0), pivot=(0.5, 0), pos=(-160, 60)),
        button("NextButton", ">", "NextArrow", width=120, anchor=(0.5, 0), pivot=(0.5, 0), pos=(200, 60)),
        button("BackButton", "BACK", "BackVechileSelect", width=260, anchor=(1, 0), pivot=(1, 0), pos=(-60, 60))]
    p = panel("VehicleSelectPanel", [heading("GARAGE"), info] + buttons, first="NextButton", back="BackButton",
              slide=(0, -80))
    return p, {"vehicleName": text_ref(base + "VehicleName"), "vechilePrice": text_ref(base + "Price"),
               "vechileLocked": ref(base + "Locked"),
               "selectVehicleButton": ref("Canvas/VehicleSelectPanel/SelectButton", "Button"),
               "buyVehicleButton": ref("Canvas/VehicleSelectPanel/BuyButton", "Button"),
               "speed": ref(base + "SpeedBar/Fill", "UiImage"), "accel": ref(base + "AccelerationBar/Fill", "UiImage"),
               "handling": ref(base + "HandlingBar/Fill", "UiImage"), "braking": ref(base + "BrakingBar/Fill", "UiImage")}


def chooser(name, caption, prev, nxt, y=60):
    return image(name, PANEL, anchor=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, y), size=(1100, 200), children=[
        button("PreviousButton", "<", prev, width=120, anchor=(0, 0.5), pivot=(0, 0.5), pos=(40, 0)),
        label("Name", caption, 72, "MiddleCenter", WHITE, anchor=(0.5, 0.5), size=(760, 110)),
        button("NextButton", ">", nxt, width=120, anchor=(1, 0.5), pivot=(1, 0.5), pos=(-40, 0))])


def race_type_panel():
    kids = [heading("RACE TYPE"), chooser("Chooser", "Circuit", "PreviousRaceType", "NextRaceType"),
            button("NextStepButton", "CHOOSE TRACK", "TrackSelect", width=520, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 120)),
            button("BackButton", "BACK", "BackRaceTypeSelect", width=260, anchor=(1, 0), pivot=(1, 0), pos=(-60, 60))]
    return panel("RaceTypeSelectPanel", kids, first="NextStepButton", back="BackButton", backdrop=0.35)


def track_panel():
    base = "Canvas/TrackSelectPanel/"
    kids = [heading("TRACK"), chooser("Chooser", "", "PreviousTrack", "NextTrack", y=120),
            image("Locked", {"asset": "textures/ui/lock.png"}, anchor=(0.5, 0.5), pos=(-200, -60), size=(56, 56)),
            label("Price", "", 52, "MiddleLeft", AMBER, anchor=(0.5, 0.5), pivot=(0, 0.5), pos=(-150, -60), size=(500, 70)),
            button("RaceButton", "RACE", "Play", width=520, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 120)),
            button("BuyButton", "BUY", "Buy", width=520, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 120)),
            button("BackButton", "BACK", "BackTrackSelect", width=260, anchor=(1, 0), pivot=(1, 0), pos=(-60, 60))]
    p = panel("TrackSelectPanel", kids, first="RaceButton", back="BackButton", backdrop=0.35)
    return p, {"raceButton": ref(base + "RaceButton", "Button"), "buyTrackButton": ref(base + "BuyButton", "Button"),
               "trackPrice": text_ref(base + "Price"), "trackLocked": ref(base + "Locked"),
               "trackName": text_ref(base + "Chooser/Name")}


def settings_panel():
    base = "Canvas/SettingsPanel/Box/"

    def row(k):
        return -150 - 110 * k

    name_field = node("NameField", [rect(anchor=(0.5, 1), pivot=(0, 1), pos=(-100, row(0)), size=(560, 84)),
                                    {"type": "UiImage", "fields": {"sprite": PANEL, "color": WHITE}},
                                    {"type": "InputField", "fields": {"text": "Player", "characterLimit": 16,
                                                                      "textComponent": text_ref(base + "NameField/Text"),
                                                                      "caretColor": [1, 1, 1, 1]}}],
                      [label("Text", "Player", 40, "MiddleLeft", stretch=((0, 0), (1, 1)), size=(-40, 0))])
    slider = node("VolumeSlider", [rect(anchor=(0.5, 1), pivot=(0, 1), pos=(-100, row(1) - 28), size=(560, 30)),
                                   {"type": "UiImage", "fields": {"sprite": PANEL, "color": WHITE}},
                                   {"type": "Slider", "fields": {"fillRect": ref(base + "VolumeSlider/Fill", "RectTransform"),
                                                                 "handleRect": ref(base + "VolumeSlider/Handle", "RectTransform")}}],
                  [node("Fill", [rect(stretch=((0, 0), (1, 1)), size=(0, -8)),
                                 {"type": "UiImage", "fields": {"color": SKY, "raycastTarget": False}}]),
                   node("Handle", [rect(size=(36, 60)), {"type": "UiImage", "fields": {"color": WHITE, "raycastTarget": False}}])])

    def caption(text, k):
        return label("Caption%d" % k, text, 40, "MiddleRight", DIM, anchor=(0.5, 1), pivot=(1, 1), pos=(-140, row(k)), size=(500, 84))

    kids = [label("Title", "SETTINGS", 64, "MiddleCenter", anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(900, 84)),
            caption("Name", 0), name_field, caption("Volume", 1), slider,
            caption("Graphics", 2), button("GraphicsButton", "", "NextGraphicLevel", width=560, anchor=(0.5, 1), pivot=(0, 1), pos=(-100, row(2))),
            caption("Acceleration", 3), button("AutoAccelButton", "", "ToggleAutoAccel", width=560, anchor=(0.5, 1), pivot=(0, 1), pos=(-100, row(3))),
            caption("Touch steering", 4),
            button("TouchButton", "TOUCH", "ToggleTouchControl", width=270, anchor=(0.5, 1), pivot=(0, 1), pos=(-100, row(4))),
            button("TiltButton", "TILT", "ToggleTiltControl", width=270, anchor=(0.5, 1), pivot=(0, 1), pos=(190, row(4))),
            button("ResetButton", "RESET DATA", "ResetData", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-220, 40)),
            button("BackButton", "BACK", "BackSetting", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(220, 40))]
    box = image("Box", PANEL, size=(1300, 860), children=kids)
    p = panel("SettingsPanel", [box], first="Box/GraphicsButton", back="Box/BackButton", backdrop=0.45)
    return p, {"playerName": ref(base + "NameField", "InputField"), "masterVolume": ref(base + "VolumeSlider", "Slider"),
               "graphicLevelLabel": text_ref(base + "GraphicsButton/Label"),
               "autoAccelLabel": text_ref(base + "AutoAccelButton/Label"),
               "steeringLabel": text_ref(base + "Caption4")}


def prompt_panel():
    base = "Canvas/PromptPanel/Box/"
    box = image("Box", PANEL, size=(1200, 520), children=[
        node("Text", [rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(1080, 260)),
                      {"type": "Text", "fields": {"text": "", "fontSize": 48, "alignment": "MiddleCenter",
                                                  "color": WHITE, "horizontalOverflow": "Wrap"}}]),
        button("AcceptButton", "Yes", "", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-220, 50)),
        button("CancelButton", "No", "", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(220, 50))])
    p = panel("PromptPanel", [box], first="Box/AcceptButton", back="Box/CancelButton", backdrop=0.6, slide=(0, 0))
    return p, {"promptText": text_ref(base + "Text"), "accept": ref(base + "AcceptButton", "Button"),
               "cancel": ref(base + "CancelButton", "Button"), "acceptTxtButton": text_ref(base + "AcceptButton/Label"),
               "cancelTxtButton": text_ref(base + "CancelButton/Label")}


def loading_bar(name, fill):
    return node(name, [rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 140), size=(1200, 40))], [
        image("Back", PANEL, stretch=((0, 0), (1, 1)), size=(0, 0)),
        node("Fill", [rect(stretch=((0, 0), (1, 1)), size=(-10, -10)),
                      {"type": "UiImage", "fields": {"color": AMBER, "type": "Filled", "fillMethod": "Horizontal",
                                                     "fillAmount": fill, "raycastTarget": False}}])])


def loading_panel():
    p = node("LoadingPanel", [full(), {"type": "UiImage", "fields": {"color": [0.03, 0.04, 0.06, 1]}},
                              {"type": "PanelAnimator", "fields": {
                                  "intro": {"duration": 0.4, "fade": True, "startAlpha": 0, "endAlpha": 1},
                                  "outro": {"duration": 0.6, "fade": True, "startAlpha": 1, "endAlpha": 0}}}],
             [label("Caption", "LOADING...", 56, "MiddleCenter", DIM, anchor=(0.5, 0.5), size=(800, 80)),
              loading_bar("Bar", 0)])
    return p


def currency_box():
    return image("CurrencyBox", PANEL, anchor=(1, 1), pivot=(1, 1), pos=(-40, -80), size=(420, 96), children=[
        image("Coin", {"asset": "textures/ui/coin.png"}, anchor=(0, 0.5), pivot=(0, 0.5), pos=(24, 0), size=(60, 60)),
        label("Amount", "0", 52, "MiddleRight", AMBER, anchor=(1, 0.5), pivot=(1, 0.5), pos=(-30, 0), size=(300, 70))])


def camera(position, rotation):
    return {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": position, "rotation": rotation},
            "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "farClipPlane": 300,
                                                         "backgroundColor": [0.05, 0.06, 0.09, 1]}}]}


def sun():
    return {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
            "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0}}]}


def showroom_model(name):
    # The race bike's own model, parked: kinematic, its controller and sounds asleep.
    return {"name": name + "Model", "template": "Motorbikes/" + name, "active": name == VEHICLES[0][0],
            "transform": {"position": [0, 0, 0], "rotation": [0, 140, 0]},
            "components": [{"type": "Rigidbody", "fields": {"isKinematic": True}},
                           {"type": "Motorbike_Controller", "fields": {"enabled": False}}]}


def menu_scene():
    vehicle, vehicle_refs = vehicle_panel()
    track, track_refs = track_panel()
    settings, settings_refs = settings_panel()
    prompt, prompt_refs = prompt_panel()
    canvas = node("Canvas", [{"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1920, 1080],
                                                          "matchWidthOrHeight": 0.5}}],
                  [main_panel(), vehicle, race_type_panel(), track, settings, currency_box(), prompt, loading_panel()])
    anim = lambda p: ref("Canvas/" + p, "PanelAnimator")
    fields = {
        "menuVehicles": [{"name": n, "resourceName": r, "vehicle": ref("/Showroom/%sModel" % n, "Transform"),
                          "price": p, "unlocked": u, "speed": s, "acceleration": a, "handling": h, "braking": b}
                         for n, r, p, u, s, a, h, b in VEHICLES],
        "menuTracks": [{"name": n, "trackLength": length, "sceneName": scene, "price": p, "unlocked": u}
                       for n, length, scene, p, u in TRACKS],
        "mainPanel": ref("Canvas/MainPanel"), "vehicleSelectPanel": ref("Canvas/VehicleSelectPanel"),
        "raceTypeSelectPanel": ref("Canvas/RaceTypeSelectPanel"), "trackSelectPanel": ref("Canvas/TrackSelectPanel"),
        "settingsPanel": ref("Canvas/SettingsPanel"), "promptPanel": ref("Canvas/PromptPanel"),
        "loadingPanel": ref("Canvas/LoadingPanel"),
        "playerCurrency": text_ref("Canvas/CurrencyBox/Amount"),
        "uiAnimMainPanel": anim("MainPanel"), "uiAnimVechileSelect": anim("VehicleSelectPanel"),
        "uiAnimRaceTypeSelect": anim("RaceTypeSelectPanel"), "uiAnimTrackSelect": anim("TrackSelectPanel"),
        "uiAnimSetting": anim("SettingsPanel"), "uiAnimPromptPanel": anim("PromptPanel"),
        "uiAnimLoadingPanel": anim("LoadingPanel"),
        "loadingBar": ref("Canvas/LoadingPanel/Bar/Fill", "UiImage"),
        "raceTypeName": text_ref("Canvas/RaceTypeSelectPanel/Chooser/Name"),
    }
    for extra in (vehicle_refs, track_refs, settings_refs, prompt_refs):
        fields.update(extra)
    manager = rooted({"name": "MenuManager", "components": [{"type": "MenuManager", "fields": fields}],
                      "children": [canvas]}, "MenuManager")
    floor = {"name": "Floor", "transform": {"scale": [3, 1, 3]},
             "components": [{"type": "MeshFilter", "fields": {"mesh": {"asset": "Plane"}}},
                            {"type": "MeshRenderer", "fields": {"materials": [{"asset": "materials/ShowroomFloor.mat"}]}},
                            # The polished floor mirrors the bike; its sharpness follows the graphics level.
                            {"type": "Reflection", "fields": {"followQualityLevel": True}}]}
    showroom = {"name": "Showroom", "children": [floor] + [showroom_model(v[0]) for v in VEHICLES]}
    return {"objects": [camera([2.2, 1.5, -4.2], [12, -28, 0]), sun(), showroom, manager]}


def loading_scene():
    canvas = node("Canvas", [{"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1920, 1080],
                                                          "matchWidthOrHeight": 0.5}}], [
        image("Background", {"asset": "textures/ui/splash.png"}, stretch=((0, 0), (1, 1)), size=(0, 0)),
        label("Logo", "REDLINE", 170, "MiddleCenter", AMBER, anchor=(0.5, 0.5), pos=(0, 120), size=(1400, 200)),
        label("Tagline", "MOTORBIKE RACING", 44, "MiddleCenter", DIM, anchor=(0.5, 0.5), pos=(0, -10), size=(1000, 60)),
        loading_bar("Bar", 0),
        label("Caption", "LOADING...", 40, "MiddleCenter", DIM, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 200), size=(800, 60)),
        button("ChannelButton", "OUR CHANNEL", "OpenLink", CHANNEL_PAGE, width=420, target="Loading",
               anchor=(1, 0), pivot=(1, 0), pos=(-40, 40))])
    loading = rooted({"name": "Loading", "components": [{"type": "Loading", "fields": {
        "fillLoadingImg": ref("Canvas/Bar/Fill", "UiImage")}}], "children": [canvas]}, "Loading")
    return {"objects": [camera([0, 2, -6], [10, 0, 0]),
                        {"name": "AdManager", "components": [{"type": "AdManager"}]},
                        {"name": "InternetChecker", "components": [{"type": "InternetChecker"}]},
                        loading]}


def rooted(data, root):
    """Scene references name their object from the scene's top: panels live under `root`."""
    if isinstance(data, dict):
        if "ref" in data and isinstance(data["ref"], str):
            r = data["ref"]
            data["ref"] = r[1:] if r.startswith("/") else root + "/" + r
        for v in data.values():
            rooted(v, root)
    elif isinstance(data, list):
        for v in data:
            rooted(v, root)
    return data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/scenes"
    for name, data in (("Loading", loading_scene()), ("Menu", menu_scene())):
        with open("%s/%s.json" % (out, name), "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        print("%s/%s.json" % (out, name))


if __name__ == "__main__":
    main()
