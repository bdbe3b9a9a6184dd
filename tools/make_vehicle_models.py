#!/usr/bin/env python3
"""Writes the car's body meshes and templates, and the rider, under resources/.

    tools/make_vehicle_models.py [RESOURCES_DIR]

The car body is lofted through cross-sections along the car (rounded rectangles whose floor rises
over the wheel arches); the glasshouse and roof are lofted the same way. Lamps, bumpers, wheels,
mirrors and the spoiler are primitives.

The rider is a humanoid skeleton in a seated, tucked riding pose (hips to head, shoulders, arms
to the hands with two-jointed fingers, legs to the feet) with a few dozen primitive parts riding
on the bones: leathers, gloves, boots, knee sliders and a helmet with its visor. Beside it, a pair
of reference hands holds the grip pose the rider's fingers copy.

Re-run after changing a number here; the output is deterministic.
"""

import json
import math
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")


def write_json(rel, data, compact=False):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            json.dump(data, f, separators=(",", ":"))
        else:
            json.dump(data, f, indent=2)
        f.write("\n")


def r4(v):
    return round(v, 4)


# ---- lofted meshes --------------------------------------------------------------------------

def section(z, half_width, bottom, top, top_scale=1.0, points=28, exponent=4.0):
    """A rounded rectangle (a superellipse) across the car at z, narrower towards its top by
    top_scale."""
    ring = []
    centre = (bottom + top) / 2
    half_height = (top - bottom) / 2
    for k in range(points):
        a = 2 * math.pi * k / points
        c, s = math.cos(a), math.sin(a)
        x = half_width * math.copysign(abs(c) ** (2 / exponent), c)
        y = half_height * math.copysign(abs(s) ** (2 / exponent), s)
        up = (s + 1) / 2
        x *= 1 + (top_scale - 1) * up
        ring.append((x, centre + y, z))
    return ring


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def loft(stations, **section_args):
    """A closed tube through the stations (z, half width, bottom, top, top scale), capped at both
    ends. Front faces wind clockwise seen from outside."""
    rings = [section(*s, **section_args) for s in stations]
    n = len(rings[0])
    vertices = [p for ring in rings for p in ring]
    triangles = []

    def add(a, b, c, outward):
        pa, pb, pc = vertices[a], vertices[b], vertices[c]
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        triangles.extend([a, b, c])

    for i in range(len(rings) - 1):
        for j in range(n):
            a, b = i * n + j, i * n + (j + 1) % n
            c, d = (i + 1) * n + (j + 1) % n, (i + 1) * n + j
            mid = vertices[a]
            centre_y = (stations[i][2] + stations[i][3]) / 2
            outward = (mid[0], mid[1] - centre_y, 0)
            add(a, b, c, outward)
            add(a, c, d, outward)
    # End caps on vertices of their own, so they shade flat.
    for ring, direction in ((rings[0], -1), (rings[-1], 1)):
        first = len(vertices)
        vertices.extend(ring)
        cx = sum(p[0] for p in ring) / n
        cy = sum(p[1] for p in ring) / n
        vertices.append((cx, cy, ring[0][2]))
        centre = len(vertices) - 1
        for j in range(n):
            add(centre, first + j, first + (j + 1) % n, (0, 0, direction))
    return {"vertices": [[r4(c) for c in v] for v in vertices], "triangles": triangles}


# ---- the car ---------------------------------------------------------------------------------

WHEEL_RADIUS = 0.33
WHEELBASE_FRONT, WHEELBASE_REAR = 1.32, -1.30
TRACK_HALF = 0.78
ARCH = 0.47  # half the length of a wheel arch


def car_body_stations():
    """(z, half width, floor, top, top scale) from the tail to the nose. The floor rises over the
    arches so the wheels show below the wings."""
    low, arch_floor = 0.24, 0.70
    s = []

    def arch(zc):
        return [(zc - ARCH, low), (zc - ARCH + 0.1, arch_floor - 0.1), (zc - 0.2, arch_floor),
                (zc + 0.2, arch_floor), (zc + ARCH - 0.1, arch_floor - 0.1), (zc + ARCH, low)]

    floors = [(-2.16, 0.36), (-2.05, 0.28)] + arch(WHEELBASE_REAR) + arch(WHEELBASE_FRONT) + \
             [(2.02, 0.3), (2.14, 0.36)]
    for z, floor in floors:
        # The body: a squared tail, a full waist and a nose that drops towards the bumper.
        if z < -1.9:
            top, half = 0.86 + (z + 2.16) * 0.4, 0.82 + (z + 2.16) * 0.4
        elif z < 0.7:
            top, half = 0.95, 0.9
        else:
            t = (z - 0.7) / 1.44
            top, half = 0.95 - 0.32 * t * t, 0.9 - 0.1 * t * t
        s.append((z, half, floor, top, 0.9))
    return s


def cabin_stations():
    """The glasshouse: a sloping rear screen, a long roof and a raked windscreen."""
    return [(-1.45, 0.7, 0.86, 0.9, 0.8), (-1.05, 0.72, 0.86, 1.3, 0.78), (-0.2, 0.74, 0.86, 1.36, 0.78),
            (0.25, 0.75, 0.86, 1.33, 0.78), (0.95, 0.8, 0.86, 0.97, 0.8)]


def roof_stations():
    return [(-0.95, 0.66, 1.28, 1.39, 0.9), (-0.2, 0.68, 1.31, 1.4, 0.9), (0.2, 0.68, 1.29, 1.39, 0.9)]


def mesh_renderer(mesh, material):
    return [{"type": "MeshFilter", "fields": {"mesh": {"asset": mesh}}},
            {"type": "MeshRenderer", "fields": {"materials": [{"asset": "materials/" + material + ".mat"}]}}]


def part(name, mesh, material, position, scale, rotation=None):
    t = {"position": [r4(c) for c in position], "scale": [r4(c) for c in scale]}
    if rotation:
        t["rotation"] = rotation
    return {"name": name, "transform": t, "components": mesh_renderer(mesh, material)}


def wheel_visual(name, x, z):
    side = 1 if x > 0 else -1
    return {"name": name, "transform": {"position": [x, WHEEL_RADIUS, z]}, "children": [
        part("Tyre", "Cylinder", "MotorbikeTyre", (0, 0, 0), (0.66, 0.115, 0.66), [0, 0, 90]),
        part("Rim", "Cylinder", "MotorbikeMetal", (side * 0.02, 0, 0), (0.44, 0.1, 0.44), [0, 0, 90]),
        part("Hub", "Cylinder", "CarTrim", (side * 0.07, 0, 0), (0.12, 0.05, 0.12), [0, 0, 90]),
        part("Spoke", "Box", "MotorbikeMetal", (side * 0.08, 0, 0), (0.03, 0.4, 0.07)),
        part("Spoke2", "Box", "MotorbikeMetal", (side * 0.08, 0, 0), (0.03, 0.07, 0.4)),
    ]}


def wheel_collider(name, x, z):
    # The front tyres grip harder sideways than the rear ones do at their own stiffness; the
    # rear gets its stiffness from the car's traction (1.5 normally, 1 in a drift race, where
    # the tail then lets go first and the car can be held in a slide).
    if z > 0:
        sideways = {"extremumSlip": 0.2, "extremumValue": 1.35, "asymptoteSlip": 0.5,
                    "asymptoteValue": 0.95, "stiffness": 1}
    else:
        sideways = {"extremumSlip": 0.18, "extremumValue": 1.0, "asymptoteSlip": 0.45,
                    "asymptoteValue": 0.62, "stiffness": 1}
    # Rest: the load of a quarter of the car compresses the spring W / k beyond its target.
    suspension, target = 0.35, 0.3
    rest_extension = suspension - (target * suspension + 1250 * 9.81 / 4 / 25000)
    return {"name": name, "transform": {"position": [x, r4(WHEEL_RADIUS + rest_extension), z]},
            "components": [
                {"type": "WheelCollider", "fields": {
                    "radius": WHEEL_RADIUS, "suspensionDistance": suspension,
                    "suspensionSpring": {"spring": 25000, "damper": 2000, "targetPosition": target},
                    "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.1, "asymptoteSlip": 0.8,
                                        "asymptoteValue": 0.75, "stiffness": 1},
                    "sidewaysFriction": sideways}},
                {"type": "Wheels"},
                {"type": "AudioSource", "fields": {"clip": {"asset": "audio/skid_loop.wav"},
                                                   "playOnAwake": False, "loop": True, "volume": 0,
                                                   "spatialBlend": 1, "minDistance": 3}}]}


def car_template(name, paint):
    crash = [{"asset": "audio/crash_%d.wav" % i} for i in (1, 2, 3)]
    wheels = [("FL", -TRACK_HALF, WHEELBASE_FRONT), ("FR", TRACK_HALF, WHEELBASE_FRONT),
              ("RL", -TRACK_HALF, WHEELBASE_REAR), ("RR", TRACK_HALF, WHEELBASE_REAR)]
    controller = {
        "centerOfMass": [0, 0.42, 0.05],
        "engineTorque": 1500,
        "engineAudioSource": {"ref": "Audio/Engine"},
        "nitroAudioSource": {"ref": "Audio/Nitro"},
        "engineSound": {"asset": "audio/car_engine_loop.wav"},
        "nitroSound": {"asset": "audio/nitro_loop.wav"},
        "crashSounds": crash,
        "enableSlipstream": True,
        "enableNitro": True,
        "brakelightGroup": {"ref": "Body/BrakeLights"},
        "steeringWheel": {"ref": "Body/SteeringWheel"},
        "nitroGroup": {"ref": "Body/NitroGroup"},
        "slipstreamRayHeight": 0.7,
    }
    for key, _, _ in wheels:
        controller[key + "_Wheel"] = {"ref": "Body/" + key + "_Wheel"}
        controller[key + "_WheelCollider"] = {"ref": "Wheels/" + key + "_WheelCollider"}

    body_parts = [
        part("Shell", "meshes/CarBody.mesh", paint, (0, 0, 0), (1, 1, 1)),
        part("Glasshouse", "meshes/CarCabin.mesh", "CarGlass", (0, 0, 0), (1, 1, 1)),
        part("Roof", "meshes/CarRoof.mesh", paint, (0, 0, 0), (1, 1, 1)),
        part("FrontBumper", "Box", "CarTrim", (0, 0.34, 2.12), (1.62, 0.16, 0.12)),
        part("RearBumper", "Box", "CarTrim", (0, 0.4, -2.14), (1.6, 0.16, 0.1)),
        part("Grille", "Box", "CarTrim", (0, 0.5, 2.13), (0.8, 0.12, 0.05)),
        part("SideSkirtL", "Box", "CarTrim", (-0.9, 0.27, 0.0), (0.05, 0.08, 1.7)),
        part("SideSkirtR", "Box", "CarTrim", (0.9, 0.27, 0.0), (0.05, 0.08, 1.7)),
        part("HeadlightL", "Box", "CarHeadlight", (-0.6, 0.62, 2.06), (0.34, 0.09, 0.08), [8, 0, 0]),
        part("HeadlightR", "Box", "CarHeadlight", (0.6, 0.62, 2.06), (0.34, 0.09, 0.08), [8, 0, 0]),
        part("TailLightL", "Box", "CarTailLight", (-0.62, 0.8, -2.13), (0.36, 0.08, 0.04)),
        part("TailLightR", "Box", "CarTailLight", (0.62, 0.8, -2.13), (0.36, 0.08, 0.04)),
        part("MirrorL", "Box", paint, (-0.86, 1.0, 0.78), (0.16, 0.08, 0.1)),
        part("MirrorR", "Box", paint, (0.86, 1.0, 0.78), (0.16, 0.08, 0.1)),
        part("SpoilerWing", "Box", "CarTrim", (0, 1.08, -2.0), (1.5, 0.03, 0.26), [-6, 0, 0]),
        part("SpoilerPostL", "Box", "CarTrim", (-0.55, 0.99, -1.98), (0.05, 0.16, 0.08)),
        part("SpoilerPostR", "Box", "CarTrim", (0.55, 0.99, -1.98), (0.05, 0.16, 0.08)),
        part("Exhaust", "Cylinder", "MotorbikeMetal", (0.5, 0.3, -2.17), (0.09, 0.06, 0.09), [90, 0, 0]),
        {"name": "SteeringWheel", "transform": {"position": [-0.38, 1.0, 0.35], "rotation": [10, 0, 0]},
         "children": [part("Rim", "Cylinder", "CarTrim", (0, 0, 0), (0.36, 0.015, 0.36), [90, 0, 0])]},
        {"name": "BrakeLights", "children": [
            part("BrakeLightL", "Box", "MotorbikeBrakeLight", (-0.62, 0.8, -2.15), (0.34, 0.07, 0.02)),
            part("BrakeLightR", "Box", "MotorbikeBrakeLight", (0.62, 0.8, -2.15), (0.34, 0.07, 0.02)),
            part("BrakeLightHigh", "Box", "MotorbikeBrakeLight", (0, 1.3, -1.4), (0.4, 0.03, 0.02))]},
        {"name": "NitroGroup", "transform": {"position": [0.5, 0.3, -2.2], "rotation": [-90, 0, 0]},
         "children": [{"name": "Flame", "components": [{"type": "ParticleSystem", "fields": {
             "materials": [{"asset": "materials/MotorbikeNitroFlame.mat"}], "startLifetime": 0.25,
             "startSpeed": 6, "startSize": 0.3, "startColor": [0.4, 0.65, 1, 1], "maxParticles": 60,
             "shapeAngle": 6, "shapeRadius": 0.04, "simulationSpace": "World",
             "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0.2},
             "colorOverLifetime": {"enabled": True, "start": [1, 1, 1, 1], "end": [1, 0.4, 0.1, 0]}}}]}]},
    ] + [wheel_visual(key + "_Wheel", x, z) for key, x, z in wheels]

    return {
        "name": name,
        "components": [{"type": "Rigidbody", "fields": {"mass": 1250}},
                       {"type": "Car_Controller", "fields": controller}],
        "children": [
            {"name": "Collider", "components": [
                {"type": "BoxCollider", "fields": {"center": [0, 0.62, 0], "size": [1.76, 0.62, 4.3]}},
            ]},
            {"name": "CabinCollider", "components": [
                {"type": "BoxCollider", "fields": {"center": [0, 1.12, -0.25], "size": [1.44, 0.42, 2.1]}},
            ]},
            {"name": "Fixed View", "transform": {"position": [0, 2.3, -6.2], "rotation": [12, 0, 0]},
             "components": [{"type": "ChildCameraPosition", "fields": {"mode": "Fixed"}}]},
            {"name": "Driver View", "transform": {"position": [-0.38, 1.22, 0.0], "rotation": [6, 0, 0]},
             "components": [{"type": "ChildCameraPosition", "fields": {"mode": "FirstPerson"}}]},
            {"name": "Wheels", "children": [wheel_collider(key + "_WheelCollider", x, z) for key, x, z in wheels]},
            {"name": "Body", "children": body_parts},
            {"name": "Audio", "transform": {"position": [0, 0.5, 0.8]}, "children": [
                {"name": "Engine", "components": [{"type": "AudioSource", "fields": {
                    "playOnAwake": False, "loop": True, "spatialBlend": 1, "minDistance": 3}}]},
                {"name": "Nitro", "components": [{"type": "AudioSource", "fields": {
                    "playOnAwake": False, "loop": True, "volume": 0, "spatialBlend": 1, "minDistance": 3}}]}]},
        ],
    }


# ---- the rider -------------------------------------------------------------------------------

def euler_from_up(d):
    """Euler angles (degrees, yaw then pitch) that turn the local up axis onto direction d."""
    length = math.sqrt(dot(d, d))
    x, y, z = (c / length for c in d)
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, y))))
    yaw = math.degrees(math.atan2(x, z)) if abs(x) + abs(z) > 1e-9 else 0.0
    return [r4(pitch), r4(yaw), 0]


def segment(name, offset, thickness, material, mesh="Capsule", depth=None):
    """A limb part from a bone's origin to `offset` (its child bone), as thick as given."""
    length = math.sqrt(dot(offset, offset))
    mid = tuple(c / 2 for c in offset)
    height = length / 2 if mesh in ("Capsule", "Cylinder") else length
    return part(name, mesh, material, mid, (thickness, height, depth or thickness), euler_from_up(offset))


def bone(name, position, parts=(), children=()):
    node = {"name": name, "transform": {"position": [r4(c) for c in position]}}
    if parts or children:
        node["children"] = list(parts) + list(children)
    return node


FINGERS = [  # name, offset from the wrist (x towards the thumb side is mirrored), lengths
    ("Index", (0.035, 0.0, 0.085), 0.04, 0.035),
    ("Middle", (0.012, 0.0, 0.09), 0.045, 0.035),
    ("Ring", (-0.012, 0.0, 0.087), 0.042, 0.032),
    ("Little", (-0.034, 0.0, 0.08), 0.034, 0.028),
]


def hand(side, with_parts=True, grip=False):
    """A hand bone with its fingers; `grip` curls them as round a handlebar grip."""
    s = -1 if side == "Left" else 1  # the thumb is on the inside of each hand
    fingers = []
    for name, (x, y, z), first, second in FINGERS:
        tip = bone(side + name + "Distal", (0, 0, first),
                   [part("Part", "Box", "RiderGlove", (0, 0, second / 2), (0.019, 0.018, second))] if with_parts else [])
        proximal = bone(side + name + "Proximal", (-s * x, y, z),
                        [part("Part", "Box", "RiderGlove", (0, 0, first / 2), (0.021, 0.02, first))] if with_parts else [],
                        [tip])
        if grip:
            proximal["transform"]["rotation"] = [62, 0, 0]
            tip["transform"]["rotation"] = [68, 0, 0]
        fingers.append(proximal)
    thumb_tip = bone(side + "ThumbDistal", (0, 0, 0.035),
                     [part("Part", "Box", "RiderGlove", (0, 0, 0.016), (0.022, 0.02, 0.032))] if with_parts else [])
    thumb = bone(side + "ThumbProximal", (s * 0.04, -0.012, 0.03),
                 [part("Part", "Box", "RiderGlove", (0, 0, 0.018), (0.024, 0.022, 0.036))] if with_parts else [],
                 [thumb_tip])
    thumb["transform"]["rotation"] = [35, -s * 40, 0] if grip else [10, -s * 30, 0]
    if grip:
        thumb_tip["transform"]["rotation"] = [40, 0, 0]
    palm = [part("Palm", "Box", "RiderGlove", (0, 0, 0.045), (0.095, 0.032, 0.095)),
            part("Cuff", "Cylinder", "RiderGlove", (0, 0, -0.01), (0.085, 0.03, 0.075), [90, 0, 0])] if with_parts else []
    return bone(side + "Hand", (0, 0, 0), palm, fingers + [thumb])


def arm(side):
    s = -1 if side == "Left" else 1
    upper = (0.0, -0.18, 0.265)
    lower = (0.0, -0.12, 0.288)
    hand_node = hand(side)
    hand_node["transform"]["position"] = list(lower)
    lower_arm = bone(side + "LowerArm", upper,
                     [segment("Forearm", lower, 0.095, "RiderSuit"),
                      part("Elbow", "Sphere", "RiderAccent", (0, 0, 0), (0.105, 0.105, 0.105))],
                     [hand_node])
    upper_arm = bone(side + "UpperArm", (s * 0.12, 0, 0.04),
                     [segment("Sleeve", upper, 0.115, "RiderSuit"),
                      segment("Stripe", upper, 0.118, "RiderAccent", "Box", 0.03)],
                     [lower_arm])
    return bone(side + "Shoulder", (s * 0.07, 0.1, 0.16),
                [part("ShoulderPad", "Sphere", "RiderAccent", (s * 0.1, 0.01, 0.03), (0.15, 0.13, 0.15))],
                [upper_arm])


def leg(side):
    s = -1 if side == "Left" else 1
    thigh = (s * 0.05, -0.05, 0.42)
    shin = (0.0, -0.42, -0.04)
    foot = bone(side + "Foot", shin,
                [part("Boot", "Box", "RiderBoot", (0, -0.02, 0.06), (0.1, 0.1, 0.25)),
                 part("BootTop", "Cylinder", "RiderBoot", (0, 0.06, -0.01), (0.11, 0.06, 0.11))])
    lower_leg = bone(side + "LowerLeg", thigh,
                     [segment("Shin", shin, 0.12, "RiderSuit"),
                      part("KneeSlider", "Sphere", "RiderAccent", (s * 0.05, 0.0, 0.03), (0.07, 0.11, 0.11))],
                     [foot])
    return bone(side + "UpperLeg", (s * 0.1, -0.02, 0),
                [segment("Thigh", thigh, 0.165, "RiderSuit")], [lower_leg])


def skeleton():
    spine = (0, 0.16, 0.17)
    chest = (0, 0.15, 0.22)
    neck = (0, 0.1, 0.08)
    head = bone("Head", neck,
                [part("Helmet", "Sphere", "RiderHelmet", (0, 0.06, 0.02), (0.29, 0.28, 0.32)),
                 part("HelmetStripe", "Sphere", "RiderAccent", (0, 0.065, 0.015), (0.07, 0.29, 0.33)),
                 part("Visor", "Sphere", "RiderVisor", (0, 0.065, 0.075), (0.24, 0.12, 0.22)),
                 part("ChinBar", "Box", "RiderHelmet", (0, -0.035, 0.11), (0.17, 0.08, 0.08), [-20, 0, 0])])
    neck_bone = bone("Neck", chest, [segment("Collar", neck, 0.1, "RiderSuit", "Cylinder")], [head])
    chest_bone = bone("Chest", spine,
                      [segment("Torso", chest, 0.4, "RiderSuit", "Box", 0.25),
                       segment("Hump", chest, 0.2, "RiderAccent", "Capsule"),
                       part("BackPlate", "Box", "RiderAccent", (0, 0.14, 0.05), (0.3, 0.05, 0.3), [-45, 0, 0])],
                      [neck_bone, arm("Left"), arm("Right")])
    spine_bone = bone("Spine", (0, 0.12, 0.07), [segment("Belly", spine, 0.32, "RiderSuit", "Box", 0.22)],
                      [chest_bone])
    return bone("Hips", (0, 0.08, 0),
                [part("Pelvis", "Capsule", "RiderSuit", (0, 0, 0), (0.34, 0.14, 0.26), [0, 0, 90]),
                 segment("Waist", (0, 0.12, 0.07), 0.3, "RiderSuit", "Box", 0.22)],
                [spine_bone, leg("Left"), leg("Right")])


def bone_refs(node, prefix, out):
    """References to every bone below and including `node`, in the skeleton's order."""
    path = prefix + node["name"]
    if node["name"] in BONE_NAMES:
        out.append({"ref": path})
    for child in node.get("children", []):
        bone_refs(child, path + "/", out)
    return out


def rider_template():
    skel = skeleton()
    refs = bone_refs(skel, "", [])
    left_ref = hand("Left", grip=True)
    right_ref = hand("Right", grip=True)
    left_ref["name"], right_ref["name"] = "LeftHandRef", "RightHandRef"
    return {
        "name": "Rider",
        "components": [
            {"type": "Animator"},
            {"type": "IKRacer", "fields": {"leftHandRef": {"ref": "HandPoses/LeftHandRef"},
                                           "rightHandRef": {"ref": "HandPoses/RightHandRef"}}},
            {"type": "IKBoneViewer", "fields": {"rootNode": {"ref": "Hips"}, "childBones": refs}},
        ],
        # The reference hands carry the same parts as the rider's hands (their hierarchies must
        # match one to one) but stay hidden.
        "children": [skel, {"name": "HandPoses", "active": False, "children": [left_ref, right_ref]}],
    }


BONE_NAMES = {"Hips", "Spine", "Chest", "Neck", "Head"} | {
    side + b for side in ("Left", "Right") for b in (
        "Shoulder", "UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot",
        "ThumbProximal", "ThumbDistal", "IndexProximal", "IndexDistal", "MiddleProximal",
        "MiddleDistal", "RingProximal", "RingDistal", "LittleProximal", "LittleDistal")}


def racer(template, name, player):
    components = [{"type": "Statistics", "fields": {"racerDetails": {
        "racerName": "Player" if player else name, "vehicleName": name}}},
        {"type": "ProgressTracker"}]
    if player:
        components += [{"type": "PlayerControl", "fields": {"inputType": "Desktop"}},
                       {"type": "OpponentControl", "fields": {"enabled": False, "sensorHeight": 0.7}}]
    else:
        components += [{"type": "OpponentControl", "fields": {"sensorHeight": 0.7}}]
    node = {"template": template, "name": name}
    if player:
        node["tag"] = "Player"
    node["components"] = components
    return node


def main():
    write_json("meshes/CarBody.mesh", loft(car_body_stations()), compact=True)
    write_json("meshes/CarCabin.mesh", loft(cabin_stations()), compact=True)
    write_json("meshes/CarRoof.mesh", loft(roof_stations(), points=20), compact=True)
    materials = {
        "CarPaintOrange": {"shader": "Standard", "color": [0.95, 0.42, 0.05, 1]},
        "CarGlass": {"shader": "Standard", "color": [0.06, 0.08, 0.11, 1]},
        "CarTrim": {"shader": "Standard", "color": [0.07, 0.07, 0.08, 1]},
        "CarHeadlight": {"shader": "Unlit/Color", "color": [1, 0.97, 0.85, 1]},
        "CarTailLight": {"shader": "Standard", "color": [0.45, 0.03, 0.03, 1]},
        "RiderVisor": {"shader": "Standard", "color": [0.05, 0.06, 0.08, 1]},
        "RiderGlove": {"shader": "Standard", "color": [0.08, 0.08, 0.09, 1]},
        "RiderBoot": {"shader": "Standard", "color": [0.15, 0.15, 0.17, 1]},
        "RiderAccent": {"shader": "Standard", "color": [0.8, 0.12, 0.1, 1]},
    }
    for mat, data in materials.items():
        write_json("materials/%s.mat" % mat, dict({"name": mat}, **data))
    write_json("Cars/Comet.json", car_template("Comet", "CarPaintOrange"))
    write_json("Riders/Rider.json", rider_template())
    write_json("PlayerVehicles/Comet.json", racer("Cars/Comet", "Comet", True))
    write_json("Opponents/Comet.json", racer("Cars/Comet", "Comet", False))


if __name__ == "__main__":
    main()
