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
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
from make_race_ui import (AMBER, BUTTON, DIM, PANEL, SKY, WHITE, animator, full, image, label,  # noqa: E402
                          node, rect, ref, text_ref)

CHANNEL_PAGE = "https://www.youtube.com/@redline-game"

VEHICLES = [  # name, template, price, given away, speed, acceleration, handling, braking
    ("Falcon", "Falcon", 0, True, 0.72, 0.62, 0.70, 0.66),
    ("Sprite", "Sprite", 2000, False, 0.60, 0.82, 0.86, 0.60),
    ("Titan", "Titan", 4500, False, 0.92, 0.74, 0.52, 0.80),
    ("Comet", "Comet", 6000, False, 0.80, 0.66, 0.62, 0.84),  # the car: it alone races a Drift
]
CARS = {"Comet"}
RACE_TYPES = [  # the gallery's items: value, caption, what it is
    ("Circuit", "CIRCUIT", "Most laps first"),
    ("LapKnockout", "LAP KNOCKOUT", "Last one out each lap"),
    ("TimeTrial", "TIME TRIAL", "Beat the clock"),
    ("SpeedTrap", "SPEED TRAP", "Fastest through the traps"),
    ("Checkpoints", "CHECKPOINTS", "Reach each gate in time"),
    ("Elimination", "ELIMINATION", "Last one out on the timer"),
    ("Drift", "DRIFT", "Cars only: slide for points"),
]
PICTURE_COLOURS = {"Coastline": [0.20, 0.52, 0.72, 1], "Hillclimb": [0.36, 0.56, 0.26, 1]}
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
    # No panel of the menu gives its BACK to the back key: that key acts on the main panel
    # only (the exit prompt); the BACK buttons are reached with the arrows like any other.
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
    p = panel("VehicleSelectPanel", [heading("GARAGE"), info] + buttons, first="NextButton",
              slide=(0, -80))
    return p, {"vehicleName": text_ref(base + "VehicleName"), "vechilePrice": text_ref(base + "Price"),
               "vechileLocked": ref(base + "Locked"),
               "selectVehicleButton": ref("Canvas/VehicleSelectPanel/SelectButton", "Button"),
               "buyVehicleButton": ref("Canvas/VehicleSelectPanel/BuyButton", "Button"),
               "speed": ref(base + "SpeedBar/Fill", "UiImage"), "accel": ref(base + "AccelerationBar/Fill", "UiImage"),
               "handling": ref(base + "HandlingBar/Fill", "UiImage"), "braking": ref(base + "BrakingBar/Fill", "UiImage")}


def gallery(name, items, spacing, width=1920, height=420, y=60):
    comps = [rect(anchor=(0.5, 0.5), pos=(0, y), size=(width, height)),
             {"type": "UiImage", "fields": {"color": [0, 0, 0, 0], "raycastTarget": True}},
             {"type": "Gallery", "fields": {"itemSpacing": spacing, "minScale": 0.72, "colorTransition": True,
                                            "startColor": [1, 1, 1, 1], "endColor": [0.45, 0.47, 0.52, 1]}}]
    return node(name, comps, items)


def race_type_item(value, caption, about):
    return node(value, [rect(size=(400, 300)),
                        {"type": "UiImage", "fields": {"sprite": PANEL, "color": WHITE, "raycastTarget": True}},
                        {"type": "RaceTypeSelect", "fields": {"raceType": value, "activeColor": [0.62, 0.84, 1.0, 1]}}],
                [label("Caption", caption, 44, "MiddleCenter", WHITE, anchor=(0.5, 0.5), pos=(0, 40), size=(380, 70)),
                 label("About", about, 28, "MiddleCenter", DIM, anchor=(0.5, 0.5), pos=(0, -50), size=(380, 50))])


def arrows(prev, nxt, y, apart):
    return [button("PreviousButton", "<", prev, width=120, anchor=(0.5, 0.5), pos=(-apart, y)),
            button("NextButton", ">", nxt, width=120, anchor=(0.5, 0.5), pos=(apart, y))]


def race_type_panel():
    items = [race_type_item(*t) for t in RACE_TYPES]
    kids = [heading("RACE TYPE"), gallery("Gallery", items, 440)] + arrows("PreviousRaceType", "NextRaceType", -210, 330) + [
        label("Chosen", "Circuit", 40, "MiddleCenter", DIM, anchor=(0.5, 0.5), pos=(0, -210), size=(900, 60)),
        button("NextStepButton", "CHOOSE TRACK", "TrackSelect", width=520, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 120)),
        button("BackButton", "BACK", "BackRaceTypeSelect", width=260, anchor=(1, 0), pivot=(1, 0), pos=(-60, 60))]
    return panel("RaceTypeSelectPanel", kids, first="NextStepButton", backdrop=0.7)


def track_item(name, length):
    # Each track's picture is rendered from its scene by tools/make_track_pictures (16:9); the
    # item past the list keeps a plain card.
    shot = os.path.join(RESOURCES, "textures", "tracks", name + ".png")
    picture = image("Picture", {"asset": f"textures/tracks/{name}.png"}, anchor=(0.5, 1), pivot=(0.5, 1),
                    pos=(0, -20), size=(480, 270)) if os.path.exists(shot) else \
        image("Picture", color=PICTURE_COLOURS.get(name, [0.25, 0.27, 0.32, 1]), anchor=(0.5, 1),
              pivot=(0.5, 1), pos=(0, -20), size=(560, 270))
    return node(name, [rect(size=(600, 400)),
                       {"type": "UiImage", "fields": {"sprite": PANEL, "color": WHITE, "raycastTarget": True}},
                       {"type": "TrackSelection"}],
                [picture,
                 label("Name", name.upper(), 48, "MiddleLeft", WHITE, anchor=(0, 0), pivot=(0, 0), pos=(30, 30), size=(380, 70)),
                 label("Length", length, 32, "MiddleRight", DIM, anchor=(1, 0), pivot=(1, 0), pos=(-30, 34), size=(200, 60))])


def track_panel():
    base = "Canvas/TrackSelectPanel/"
    items = [track_item(n, length) for n, length, _, _, _ in TRACKS] + [track_item("Coming soon", "")]
    kids = [heading("TRACK"), gallery("Gallery", items, 680, height=440, y=110)] + arrows("PreviousTrack", "NextTrack", -170, 420) + [
            image("Locked", {"asset": "textures/ui/lock.png"}, anchor=(0.5, 0.5), pos=(-820, -170), size=(56, 56)),
            label("Price", "", 48, "MiddleLeft", AMBER, anchor=(0.5, 0.5), pivot=(0, 0.5), pos=(-780, -170), size=(300, 70)),
            button("DifficultyButton", "", "NextDifficulty", width=560, height=84, anchor=(0.5, 0.5), pos=(0, -170)),
            button("RaceButton", "RACE", "Play", width=520, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 90)),
            button("BuyButton", "BUY", "Buy", width=520, anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 90)),
            button("BackButton", "BACK", "BackTrackSelect", width=260, anchor=(1, 0), pivot=(1, 0), pos=(-60, 60))]
    p = panel("TrackSelectPanel", kids, first="RaceButton", backdrop=0.7)
    return p, {"raceButton": ref(base + "RaceButton", "Button"), "buyTrackButton": ref(base + "BuyButton", "Button"),
               "trackPrice": text_ref(base + "Price"), "trackLocked": ref(base + "Locked"),
               "difficultyLabel": text_ref(base + "DifficultyButton/Label"),
               "trackGallery": ref(base + "Gallery", "Gallery")}


def slider(name, path, value=1.0, low=0.0, high=1.0, **r):
    return node(name, [rect(**r), {"type": "UiImage", "fields": {"sprite": PANEL, "color": WHITE}},
                       {"type": "Slider", "fields": {"minValue": low, "maxValue": high, "value": value,
                                                     "fillRect": ref(path + "/Fill", "RectTransform"),
                                                     "handleRect": ref(path + "/Handle", "RectTransform")}}],
                [node("Fill", [rect(stretch=((0, 0), (1, 1)), size=(0, -8)),
                               {"type": "UiImage", "fields": {"color": SKY, "raycastTarget": False}}]),
                 node("Handle", [rect(size=(36, 60)), {"type": "UiImage", "fields": {"color": WHITE, "raycastTarget": False}}])])


def settings_panel():
    base = "Canvas/SettingsPanel/Box/"
    # Two columns of rows: a caption right-aligned before each control.
    cols = {0: -400, 1: 470}  # where each column's controls start (from the box's centre)
    width = 400

    def y(k):
        return -130 - 90 * k

    def caption(text, col, k):
        return label("Caption%d%d" % (col, k), text, 34, "MiddleRight", DIM, anchor=(0.5, 1), pivot=(1, 1),
                     pos=(cols[col] - 24, y(k)), size=(420, 76))

    def at(col, k, w=width, dx=0):
        return dict(anchor=(0.5, 1), pivot=(0, 1), pos=(cols[col] + dx, y(k)), size=(w, 76))

    def slider_at(name, col, k, value=1.0, low=0.0, high=1.0):
        r = at(col, k)
        r["pos"] = (r["pos"][0], r["pos"][1] - 23)
        r["size"] = (width, 30)
        return slider(name, base + name, value, low, high, **r)

    def btn(name, text, method, col, k, w=width, dx=0, argument=""):
        r = at(col, k, w, dx)
        return button(name, text, method, argument, width=r["size"][0], height=76, anchor=r["anchor"],
                      pivot=r["pivot"], pos=r["pos"])

    name_field = node("NameField", [rect(**at(0, 0)), {"type": "UiImage", "fields": {"sprite": PANEL, "color": WHITE}},
                                    {"type": "InputField", "fields": {"text": "Player", "characterLimit": 16,
                                                                      "textComponent": text_ref(base + "NameField/Text"),
                                                                      "caretColor": [1, 1, 1, 1]}}],
                      [label("Text", "Player", 36, "MiddleLeft", stretch=((0, 0), (1, 1)), size=(-40, 0))])
    kids = [label("Title", "SETTINGS", 64, "MiddleCenter", anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(900, 84)),
            caption("Name", 0, 0), name_field,
            caption("Volume", 0, 1), slider_at("VolumeSlider", 0, 1),
            caption("Music", 0, 2), slider_at("MusicSlider", 0, 2),
            caption("Effects", 0, 3), slider_at("EffectsSlider", 0, 3),
            caption("Graphics", 0, 4), btn("GraphicsButton", "", "NextGraphicLevel", 0, 4),
            caption("Acceleration", 0, 5), btn("AutoAccelButton", "", "ToggleAutoAccel", 0, 5),
            caption("Touch steering", 0, 6),
            btn("TouchButton", "TOUCH", "ToggleTouchControl", 0, 6, w=192),
            btn("TiltButton", "TILT", "ToggleTiltControl", 0, 6, w=192, dx=208),
            caption("Display", 1, 0), btn("WindowButton", "", "ToggleFullScreen", 1, 0),
            caption("Window size", 1, 1), btn("ResolutionButton", "", "NextResolution", 1, 1),
            caption("Frame pacing", 1, 2), btn("VSyncButton", "", "ToggleVSync", 1, 2),
            caption("Sensitivity", 1, 3), slider_at("SensitivitySlider", 1, 3, 1.0, 0.5, 2.0),
            caption("Pad dead zone", 1, 4), slider_at("DeadZoneSlider", 1, 4, 0.19, 0.05, 0.5),
            caption("Keys and pad", 1, 5), btn("ControlsButton", "CONTROLS", "Controls", 1, 5),
            button("ResetButton", "RESET DATA", "ResetData", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-220, 30)),
            button("BackButton", "BACK", "BackSetting", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(220, 30))]
    box = image("Box", PANEL, size=(1840, 900), children=kids)
    p = panel("SettingsPanel", [box], first="Box/GraphicsButton", backdrop=0.45)
    return p, {"playerName": ref(base + "NameField", "InputField"), "masterVolume": ref(base + "VolumeSlider", "Slider"),
               "musicVolume": ref(base + "MusicSlider", "Slider"), "effectsVolume": ref(base + "EffectsSlider", "Slider"),
               "steerSensitivity": ref(base + "SensitivitySlider", "Slider"),
               "padDeadZone": ref(base + "DeadZoneSlider", "Slider"),
               "graphicLevelLabel": text_ref(base + "GraphicsButton/Label"),
               "autoAccelLabel": text_ref(base + "AutoAccelButton/Label"),
               "steeringLabel": text_ref(base + "Caption06"),
               "windowModeLabel": text_ref(base + "WindowButton/Label"),
               "resolutionLabel": text_ref(base + "ResolutionButton/Label"),
               "vsyncLabel": text_ref(base + "VSyncButton/Label"),
               "imgBtnAutoAccel": ref(base + "AutoAccelButton", "UiImage"),
               "imgTouchSteer": ref(base + "TouchButton", "UiImage"),
               "imgBtnTiltSteer": ref(base + "TiltButton", "UiImage"),
               "faceOnColor": [1, 1, 1, 1], "faceOffColor": [0.45, 0.47, 0.52, 1]}


BINDINGS = [("Throttle", "Throttle"), ("Brake", "Brake"), ("SteerLeft", "Steer left"), ("SteerRight", "Steer right"),
            ("Handbrake", "Handbrake"), ("PadNitro", "Pad nitro"), ("PadHandbrake", "Pad handbrake"),
            ("PadRespawn", "Pad respawn")]


def controls_panel():
    base = "Canvas/ControlsPanel/Box/"
    kids = [label("Title", "CONTROLS", 64, "MiddleCenter", anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(900, 84))]
    for k, (name, caption) in enumerate(BINDINGS):
        yy = -126 - 80 * k
        kids.append(label("Caption" + name, caption, 36, "MiddleRight", DIM, anchor=(0.5, 1), pivot=(1, 1),
                          pos=(-40, yy), size=(460, 68)))
        kids.append(button(name + "Button", "", "Rebind", name, width=460, height=68, anchor=(0.5, 1), pivot=(0, 1),
                           pos=(-20, yy)))
    kids += [button("DefaultsButton", "RESET TO DEFAULTS", "ResetControls", width=520, anchor=(0.5, 0), pivot=(0.5, 0),
                    pos=(-240, 30)),
             button("BackButton", "BACK", "BackControls", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(280, 30))]
    box = image("Box", PANEL, size=(1300, 900), children=kids)
    p = panel("ControlsPanel", [box], first="Box/ThrottleButton", backdrop=0.6, slide=(0, 0))
    return p, {"controlsPanel": ref("Canvas/ControlsPanel"), "uiAnimControls": ref("Canvas/ControlsPanel", "PanelAnimator"),
               "bindingLabels": [text_ref(base + name + "Button/Label") for name, _ in BINDINGS]}


def prompt_panel():
    base = "Canvas/PromptPanel/Box/"
    box = image("Box", PANEL, size=(1200, 520), children=[
        node("Text", [rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(1080, 260)),
                      {"type": "Text", "fields": {"text": "", "fontSize": 48, "alignment": "MiddleCenter",
                                                  "color": WHITE, "horizontalOverflow": "Wrap"}}]),
        button("AcceptButton", "Yes", "", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(-220, 50)),
        button("CancelButton", "No", "", width=360, anchor=(0.5, 0), pivot=(0.5, 0), pos=(220, 50))])
    p = panel("PromptPanel", [box], first="Box/AcceptButton", backdrop=0.6, slide=(0, 0))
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
    # The race vehicle's own model, parked: kinematic, its controller and sounds asleep (and a
    # bike's nitro flame out).
    car = name in CARS
    model = {"name": name + "Model", "template": ("Cars/" if car else "Motorbikes/") + name,
             "active": name == VEHICLES[0][0], "transform": {"position": [0, 0, 0], "rotation": [0, 140, 0]},
             "components": [{"type": "Rigidbody", "fields": {"isKinematic": True}},
                            {"type": "Car_Controller" if car else "Motorbike_Controller", "fields": {"enabled": False}}]}
    if not car:
        model["children"] = [{"name": "Chassis", "children": [{"name": "NitroGroup", "active": False}]}]
    return model


def menu_camera():
    cam = camera([0, 1.6, -5], [18, -4, 0])
    cam["components"].append({"type": "MenuCamera", "fields": {
        "target": {"ref": "Showroom/CameraTarget", "component": "Transform"}, "distance": 5.2,
        "distanceMin": 3, "distanceMax": 9, "yMinLimit": -5, "yMaxLimit": 60}})
    return cam


def showroom_area():
    # Behind every panel: the pointer over it (and over no button) may orbit the camera.
    return node("ShowroomArea", [full(), {"type": "UiImage", "fields": {"color": [0, 0, 0, 0], "raycastTarget": True}},
                                 {"type": "MenuCameraArea", "fields": {"menuCamera": {"ref": "/Main Camera",
                                                                                      "component": "MenuCamera"}}}])


def menu_scene():
    vehicle, vehicle_refs = vehicle_panel()
    track, track_refs = track_panel()
    settings, settings_refs = settings_panel()
    prompt, prompt_refs = prompt_panel()
    controls, controls_refs = controls_panel()
    canvas = node("Canvas", [{"type": "Canvas", "fields": {"sortingOrder": 10, "referenceResolution": [1920, 1080],
                                                          "matchWidthOrHeight": 0.5}}],
                  [showroom_area(), currency_box(), main_panel(), vehicle, race_type_panel(), track, settings, controls,
                   prompt, loading_panel()])
    anim = lambda p: ref("Canvas/" + p, "PanelAnimator")
    fields = {
        "menuVehicles": [{"name": n, "resourceName": r, "vehicle": ref("/Showroom/%sModel" % n, "Transform"),
                          "price": p, "unlocked": u, "speed": s, "acceleration": a, "handling": h, "braking": b}
                         for n, r, p, u, s, a, h, b in VEHICLES],
        "menuTracks": [{"name": n, "trackLength": length, "sceneName": scene, "price": p, "unlocked": u,
                        "image": {"asset": f"textures/tracks/{n}.png"}}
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
        "raceTypeName": text_ref("Canvas/RaceTypeSelectPanel/Chosen"),
        "raceTypeGallery": ref("Canvas/RaceTypeSelectPanel/Gallery", "Gallery"),
        "menuCamera": ref("/Main Camera", "MenuCamera"),
    }
    for extra in (vehicle_refs, track_refs, settings_refs, prompt_refs, controls_refs):
        fields.update(extra)
    manager = rooted({"name": "MenuManager", "components": [{"type": "MenuManager", "fields": fields}],
                      "children": [canvas]}, "MenuManager")
    floor = {"name": "Floor", "transform": {"scale": [3, 1, 3]},
             "components": [{"type": "MeshFilter", "fields": {"mesh": {"asset": "Plane"}}},
                            {"type": "MeshRenderer", "fields": {"materials": [{"asset": "materials/ShowroomFloor.mat"}]}},
                            # The polished floor mirrors the bike; its sharpness follows the graphics level.
                            {"type": "Reflection", "fields": {"followQualityLevel": True}}]}
    target = {"name": "CameraTarget", "transform": {"position": [0, 0.75, 0]}}
    showroom = {"name": "Showroom", "children": [floor, target] + [showroom_model(v[0]) for v in VEHICLES]}
    sound = {"name": "Sound", "components": [
        {"type": "AudioSource", "fields": {"playOnAwake": False}},
        {"type": "SoundManager", "fields": {
            "additionalGameSounds": [{"soundName": "Button", "sound": {"asset": "audio/button.wav"}},
                                     {"soundName": "Unlock", "sound": {"asset": "audio/unlock.wav"}}],
            "musicStart": "Immediate", "playMode": "Random", "musicVolume": 0.2,
            "backgroundMusic": [{"asset": "audio/music_coastline.ogg"}, {"asset": "audio/music_hillclimb.ogg"}]}}]}
    return {"objects": [menu_camera(), sun(), sound, showroom, manager]}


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
