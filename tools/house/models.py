"""The level's content around the house: volumes, patrol points, the player and camera with the
session controller and all its scene-set values, the monster and its clips, the lock of the
lock-picking mini-game, camera paths, sounds, templates, and the main menu and loading scenes."""

import math

import creature
import furniture as F
import interface
import visibility
from gltf import Animation, Material, Mesh, Node, quat_euler, quat_rotate
from shapes import box, cylinder, sphere

GM = "/Main Camera"
AMBIENT = 25 / 255  # the level's ambient light; the pause menu's light slider starts at its step
IGNORE = "Ignore Raycast"
LOCK_LAYER = "Lockpick"
SKIN = Material("monster_skin", (1, 1, 1, 1), "textures/skin", roughness=0.6)
CLOTH = Material("monster_rags", (0.12, 0.1, 0.09, 1), "textures/fabric")
EYES = Material("monster_eyes", (0.9, 0.85, 0.6, 1), emissive=(0.8, 0.7, 0.3))
MONSTER_CLIPS = ["clips/monster_walk", "clips/monster_run", "clips/monster_wait", "clips/monster_die",
                 "clips/monster_attack", "clips/monster_scream"]


def comp(kind, **fields):
    return {"type": kind, **fields}


# The flashlight hand's animator: the torch breathes while the player stands and bobs while they
# walk; the player's walking state arrives as "Idle_walk" (written to assets/animations/hand.json).
HAND_ANIMATOR = "animations/hand"


def hand_animator():
    def bob(length, dy, dx):
        half = length / 2
        return {"length": length, "wrapMode": "Loop", "curves": [{"path": "Flashlight", "property": "position", "keys": [
            [0.0, 0.0, 0.0, 0.0], [half / 2, dx, -dy, 0.0], [half, 0.0, 0.0, 0.0],
            [half * 1.5, -dx, -dy, 0.0], [length, 0.0, 0.0, 0.0]]}]}
    return {"defaultState": "Idle", "parameters": {"Idle_walk": 0},
            "states": [{"name": "Idle", "clip": bob(3.2, 0.004, 0.0)}, {"name": "Walk", "clip": bob(0.9, 0.014, 0.008)}],
            "transitions": [{"from": "Idle", "to": "Walk", "parameter": "Idle_walk", "greater": 0.5},
                            {"from": "Walk", "to": "Idle", "parameter": "Idle_walk", "less": 0.5}]}


def collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": [round(v, 6) for v in size]}
    if any(abs(v) > 1e-9 for v in center):
        c["center"] = [round(v, 6) for v in center]
    if trigger:
        c["isTrigger"] = True
    return c


def volume(name, lo, hi, tag=None, components=()):
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    s = [hi[i] - lo[i] for i in range(3)]
    return Node(name, pos=c, tag=tag, layer=IGNORE, components=[collider(s, trigger=True), *components])


def source(name, clip=None, loop=False, volume=1.0, tag=None, spatial=0.0, **extra):
    c = comp("AudioSource", volume=volume, loop=loop, playOnAwake=False, spatialBlend=spatial, **extra)
    if clip:
        c["clip"] = clip
    return Node(name, tag=tag, components=[c])


class Level:
    def __init__(self, house, layout, places):
        self.house = house
        self.L = layout
        self.places = places
        self.patrol_positions = []

    def floor_y(self, floor):
        if floor == "landing":
            return self.house.stair_info["mid_y"]
        return self.L["floors"][floor]["y"]

    def build(self):
        h = self.house
        house = Node("House")
        floor1 = house.add(Node("Floor1"))
        floor2 = house.add(Node("Floor2"))
        stairwell = house.add(Node("Stairwell"))
        containers = []
        for floor, group in (("ground", floor1), ("upper", floor2)):
            h.floors_and_ceilings(group, floor)
            h.walls(group, floor)
            containers += h.furniture(group, floor, self.places)
            h.wear(group, floor)
        h.stairs(stairwell)
        self.containers = containers

        roots = [self.environment(), self.practical_lights(), house, visibility.build(self.L), self.volumes(),
                 self.patrol()]
        player, camera = self.player_and_camera()
        roots += [player, camera, self.monster(), self.lock(), self.paths(), self.sounds(), self.managers(),
                  self.interface(), self.start_items(), self.templates()]
        return roots, self.animations

    # ---- Surroundings --------------------------------------------------------------------------
    def environment(self):
        return Node("Environment", components=[
            comp("RenderSettings", ambientLight=[AMBIENT, AMBIENT, AMBIENT, 1.0], fog=True,
                 fogColor=[0.01, 0.01, 0.012, 1.0], fogDensity=0.09)])

    def practical_lights(self):
        """Dim lamps, embers and moonlight from the layout's [[lights]], so the dark house still reads."""
        root = Node("Practical Lights")
        for light in self.L.get("lights", []):
            x, z = light["at"]
            y = self.L["floors"][light["floor"]]["y"] + light["height"]
            root.add(Node(light["name"], pos=(x, y, z), components=[
                comp("Light", fields={"type": 2}, range=float(light["range"]), intensity=float(light["intensity"]),
                     color=[*light["color"], 1.0])]))
        return root

    def volumes(self):
        st = self.house.stair_info
        g = self.L["floors"]["ground"]["y"]
        u = self.L["floors"]["upper"]["y"]
        root = Node("Volumes")
        ext1 = self.house.extent("ground")
        ext2 = self.house.extent("upper")
        # Each floor's volume also switches the drawn floor to it, so whichever way the player reaches
        # a floor (either flight, or a fall), it is drawn; the stairwell is drawn with both.
        root.add(volume("Floor1Trigger", (ext1[0], g, ext1[2]), (ext1[1], g + 3.0, ext1[3]), tag="Floor1Trigger",
                        components=[comp("LevelSwitch", level=1, gm=GM)]))
        root.add(volume("Floor2Trigger", (ext2[0], u, ext2[2]), (ext2[1], u + 2.9, ext2[3]), tag="Floor2Trigger",
                        components=[comp("LevelSwitch", level=2, gm=GM)]))
        # The monster's view narrows and widens on the stairs; the player walks slower there.
        root.add(volume("StairsEvilCollider", (st["x0"], g + 0.1, st["z0"]), (st["x1"], u + 2.5, st["top_z"]),
                        tag="StairsTrigger"))
        w = st["width"]
        for _, lo, hi in (
                ("Flight 1", (st["x1"] - w, g, st["landing_z"]), (st["x1"], st["mid_y"] + 1.2, st["top_z"])),
                ("Landing", (st["x0"], st["mid_y"] - 0.2, st["z0"]), (st["x1"], st["mid_y"] + 1.2, st["landing_z"])),
                ("Flight 2", (st["x0"], st["mid_y"], st["landing_z"]), (st["x0"] + w, u + 1.2, st["top_z"]))):
            root.add(volume("Stairs", lo, hi, tag="Stairs", components=[comp("Stairs")]))
        # The way out, just inside the front door.
        for w_ in self.L["walls"]:
            if "front_door" in w_:
                d0, d1 = w_["front_door"]
                root.add(volume("GameSuccessTrigger", (d0, g, w_["at"] + 0.1), (d1, g + 2.0, w_["at"] + 0.7)))
        for n in self.L.get("noise", []):
            fy = self.L["floors"][n["floor"]]["y"]
            root.add(Node(n["name"], pos=((n["x"][0] + n["x"][1]) / 2, fy + 0.5, (n["z"][0] + n["z"][1]) / 2),
                          layer=IGNORE, components=[
                              collider((n["x"][1] - n["x"][0], 1.0, n["z"][1] - n["z"][0]), trigger=True),
                              comp("NoiseZone", alert_range=20.0, cooldown=4.0, noise_fx="/Templates/Noise Effect"),
                              comp("AudioSource", clip=n["sound"], volume=0.8, spatialBlend=1.0, playOnAwake=False,
                                   pitch=0.8)]))
        for n in self.L.get("hiding", []):
            fy = self.L["floors"][n["floor"]]["y"]
            root.add(volume(n["name"], (n["x"][0], fy, n["z"][0]), (n["x"][1], fy + 1.0, n["z"][1]),
                            components=[comp("InvisibleArea", playerVisionTarget="/Player", monsterEvil="/Evil")]))
        return root

    def patrol(self):
        root = Node("PatrolPoints")
        for i, (floor, x, z) in enumerate(self.L["route"]["points"]):
            y = self.floor_y(floor)
            self.patrol_positions.append((floor, x, y, z))
            root.add(Node("PatrolPoint %d" % i, pos=(x, y, z)))
        return root

    @staticmethod
    def torch_in_hand():
        """A rubber-gripped torch with a steel head and a glowing lens, held in a gloved fist with the
        thumb along the barrel and a coat sleeve behind."""
        m = Mesh("Flashlight")
        rubber = Material("torch_rubber", (0.07, 0.07, 0.075, 1), roughness=0.8)
        lens = Material("torch_lens", (1.0, 0.95, 0.8, 1), emissive=(1.0, 0.92, 0.75))
        glove = Material("glove_leather", (0.28, 0.19, 0.13, 1), "textures/fabric", roughness=0.7)
        sleeve = Material("coat_sleeve", (0.16, 0.15, 0.17, 1), "textures/fabric", roughness=0.95)
        cylinder(m, rubber, (0, 0, -0.13), 0.022, 0.2, 12, axis="z")
        cylinder(m, F.M["metal"], (0, 0, 0.07), 0.03, 0.05, 12, axis="z")
        cylinder(m, F.M["metal"], (0, 0, 0.12), 0.036, 0.02, 12, axis="z")
        cylinder(m, lens, (0, 0, 0.139), 0.03, 0.002, 12, axis="z")
        for k in range(4):  # the fingers wrapped round the barrel, underneath
            box(m, glove, (0.004, -0.026, -0.05 + k * 0.022), (0.05, 0.018, 0.019), euler=(0, 0, -12))
        box(m, glove, (0.028, -0.004, -0.045), (0.022, 0.05, 0.09))  # the back of the hand
        box(m, glove, (-0.02, 0.02, -0.01), (0.016, 0.016, 0.06), euler=(0, 10, 0))  # the thumb on top
        cylinder(m, sleeve, (0.03, -0.01, -0.32), 0.045, 0.2, 10, axis="z")
        return m

    # ---- The player and the camera with the session controller ------------------------------------
    def player_and_camera(self):
        p = self.L["player"]
        fy = self.L["floors"][p["floor"]]["y"]
        x, z = p["at"]
        yaw = p.get("facing", 0)
        body_y = fy + 0.6
        player = Node("Player", pos=(x, body_y, z), euler=(0, yaw, 0), tag="Player", layer="Player", components=[
            comp("CharacterController", height=1.2, radius=0.3, center=[0, 0, 0], slopeLimit=45.0, stepOffset=0.3,
                 skinWidth=0.02),
            comp("Player", InputHandler="/Player", Joystick="/Interface/Joystick",
                 TouchPad="/Interface/TouchPadAndCameraRotater", moveForce=3.5, musicPlayer="/Sounds/MusicPlayer",
                 monsterTransform="/Evil", monster="/Evil", dieEffectOne="/Paths/DeathPathOne",
                 dieEffectTwo="/Paths/DeathPathTwo", flashlightTrigger="/Main Camera/HandTrigger",
                 playerFoots="/Player/PlayerFoots"),
            comp("VisionTarget"),
            comp("InputHandler", TouchPad="/Interface/TouchPadAndCameraRotater", Joystick="/Interface/Joystick",
                 MovePadType=0)])
        player.add(volume("PlayerVision", (-2.0, -0.6, 0.3), (2.0, 2.4, 12.0)))
        player.add(Node("PlayerFoots", pos=(0, -0.6, 0)))
        player.add(source("FootStepSound", "sounds/footstep", volume=0.5, tag="FootStepSound"))

        camera = Node("Main Camera", pos=(x, body_y + 1.05, z), euler=(0, yaw, 0), tag="MainCamera", components=[
            comp("Camera", fieldOfView=65.0, nearClipPlane=0.3, farClipPlane=60.0, backgroundColor=[0.0, 0.0, 0.0, 1.0]),
            comp("AudioListener"),
            comp("DepthTextureEnabler"),
            comp("Brightness", brightness=1.0),
            # Off until the monster wakes.
            comp("PostProcessLayer", enabled=False, vignette=0.45, grain=0.35, chromaticAberration=0.5,
                 desaturation=0.6),
            self.game_master()])
        # The hand rests in the lower right corner of the view, right of the spell buttons and below the
        # search button, at half a metre: far enough past the near plane to be seen whole.
        hand_at = (0.45, -0.25, 0.5)
        hand = camera.add(Node("Hand", pos=hand_at, components=[
            comp("Animator", controller=HAND_ANIMATOR), comp("Animations", player="/Player"),
            comp("Hand_sway", maxAmountRotation=6.0)]))
        camera.add(Node("HandPoint", pos=hand_at))
        # Turned in a little so that the beam meets the middle of the view four metres ahead.
        aim = (-math.degrees(math.atan2(-hand_at[1], 4.0)), -math.degrees(math.atan2(hand_at[0], 4.0)), 0)
        flashlight = hand.add(Node("Flashlight", euler=aim, mesh=self.torch_in_hand()))
        # The torch's spill on the hand that holds it: a faint warm light just above the fist.
        flashlight.add(Node("Hand Spill", pos=(-0.06, 0.08, 0.02), components=[
            comp("Light", fields={"type": 2}, range=0.5, intensity=1.6, color=[1.0, 0.88, 0.72, 1.0])]))
        # The light itself sits closer to the middle of the view than the torch drawn in the corner, so
        # that walking along a wall never puts it inside the wall (which would shadow everything).
        light_at = (0.22, -0.28, 0.57)
        offset = tuple(light_at[i] - hand_at[i] for i in range(3))
        inverse_aim = quat_euler(*aim)
        inverse_aim = [-inverse_aim[0], -inverse_aim[1], -inverse_aim[2], inverse_aim[3]]
        beam = flashlight.add(Node("PlayerLight", pos=quat_rotate(inverse_aim, offset), tag="PlayerLight", components=[
            comp("Light", fields={"type": 0}, range=18.0, spotAngle=48.0, intensity=2.2,
                 color=[1.0, 0.92, 0.78, 1.0], shadows=2),
            comp("VolumetricLightBeam", intensity=0.4, length=6.0, colorFromLight=True, geometryFromLight=True)]))
        for k, dx in enumerate((-0.05, 0.05)):
            beam.add(Node("FlashlightRay %d" % (k + 1), pos=(dx, 0, 0), tag="flraycast"))
        camera.add(Node("HandTrigger", pos=(hand_at[0], hand_at[1], hand_at[2] + 0.2), layer=IGNORE, components=[
            collider((0.18, 0.18, 0.3), trigger=True), comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("FlashlightTrigger", handPoint="/Main Camera/HandPoint", hand="/Main Camera/Hand")]))
        for name, color in (("Warning Particles", [0.6, 0.05, 0.05, 0.8]), ("Warning Dust", [0.5, 0.45, 0.4, 0.5])):
            camera.add(Node(name, pos=(0, 0, 1.5), components=[
                comp("ParticleSystem", emissionRate=25.0, lifetime=2.5, startSpeed=0.3, startSize=0.04,
                     startColor=color)]))
        blood = Mesh("Blood")
        box(blood, Material("blood", (1, 1, 1, 0.95), "textures/blood"), (0, 0, 0), (0.9, 0.55, 0.001),
            faces={"-z"})
        camera.add(Node("Blood", pos=(0, 0, 0.32), active=False, mesh=blood, components=[
            comp("BloodDecalSettings", AnimationSpeed=1.0, GroundHeight=0.0)]))
        return player, camera

    def game_master(self):
        return comp(
            "GameMaster",
            crowbarPrefab="/Templates/Crowbar", lokcPickPrefab="/Templates/Lockpick", keyPrefab="/Templates/Key",
            dollPrefab="/Templates/Voodoo Doll", adManager="/Managers/AdManager", blood="/Main Camera/Blood",
            HandFlashlight="/Main Camera/Hand",
            clip1="sounds/scare1", clip2="sounds/scare2", clip3="sounds/scare3",
            sleepclip1="sounds/sleep1", sleepclip2="sounds/sleep2", sleepclip3="sounds/sleep3",
            sleepclip4="sounds/sleep4",
            siren="/Sounds/Siren", whisper="/Sounds/Whisper", random="/Sounds/RandomScare",
            randomSleep="/Sounds/RandomSleep", unlockSound="/Sounds/UnlockSound", itemPickUp="/Sounds/ItemPickUp",
            lockpickBrokenSound="/Sounds/LockpickBrokenSound", lockpickDmgSound="/Sounds/LockpickDmgSound",
            searchSound="/Sounds/SearchSound", searchHardSound="/Sounds/SearchHardSound",
            playerLightObject="/Main Camera/Hand/Flashlight/PlayerLight", camEffect="/Main Camera",
            player="/Player", objectiveCanvas="/Interface/ObjectiveCanvas", endingAnimation="/Paths/EndingPath",
            itemHint="/Interface/HUD/HintCanvas/ItemHint", itemHintCanvas="/Interface/HUD/HintCanvas",
            playerTransform="/Player", lockpickable="/Lockpick Padlock Rusted/Padlock",
            playerLight="/Main Camera/Hand/Flashlight/PlayerLight",
            gameOverCanvas="/Interface/GameOverCanvas", gameCompletedCanvas="/Interface/GameCompletedCanvas",
            savingCanvas="/Interface/SavingCanvas", monster="/Evil", monsterEvil="/Evil",
            gameEndingClip="sounds/ending", musicPlayer="/Sounds/MusicPlayer", cameraTransform="/Main Camera",
            startItems=["/StartItems/" + name for name, _, _ in self.start_list()],
            ps="/Main Camera/Warning Particles", ps2="/Main Camera/Warning Dust",
            skills=["/Interface/ActionsCanvas/FreezeButton", "/Interface/ActionsCanvas/InvisibleButton",
                    "/Interface/ActionsCanvas/SilenceButton"],
            playerVisionTarget="/Player",
            floor1Objects=["/House/Floor1", "/House/Stairwell"], floor2Objects=["/House/Floor2", "/House/Stairwell"],
            movementController="/Interface/Joystick",
            lockTurnButton="/Interface/LockpickActionsCanvas/LockTurnButton/LockTurnLabel",
            lockCancelButton="/Interface/LockpickActionsCanvas/LockCancelButton/LockCancelLabel",
            musics=["sounds/music1", "sounds/music2", "sounds/music3"])

    # ---- The monster -----------------------------------------------------------------------------
    def monster(self):
        m = self.L["monster"]
        fy = self.L["floors"][m["floor"]]["y"]
        x, z = m["at"]
        evil = Node("Evil", pos=(x, fy, z), layer="Monster", components=[
            comp("Animation", clips=MONSTER_CLIPS, playAutomatically=False, wrapMode="Loop"),
            comp("AudioSource", clip="sounds/monster", loop=True, volume=0.0, spatialBlend=1.0, playOnAwake=True,
                 minDistance=2.0, maxDistance=18.0),
            comp("Rigidbody", isKinematic=True, useGravity=False),
            comp("CapsuleCollider", height=2.0, radius=0.32, center=[0, 1.0, 0]),
            comp("NavMeshAgent", speed=2.0, angularSpeed=220.0, acceleration=8.0, stoppingDistance=0.4, radius=0.32,
                 height=2.0),
            comp("PerceptionAgent", walkSpeed=2.0, runSpeed=4.2),
            comp("PerceptionVision", visionAngle=145.0, visionRange=15.0, nearRange=15.0, heightAbove=0.5,
                 heightBelow=2.5, eyeHeight=1.8),
            comp("Evil", enemyHitClip="sounds/slash", gm=GM, finalScream="/Evil/Scream")])
        evil.add(source("Scream", "sounds/scream", spatial=1.0))
        body = evil.add(Node("Body"))
        parts = {}

        def part(parent, name, pos):
            n = parent.add(Node(name, pos=pos))
            parts[name] = n
            return n

        # The skeleton the clips turn; the skinned body over it is built by creature.py.
        hips = part(body, "Hips", (0, 0.95, 0))
        spine = part(hips, "Spine", (0, 0.08, 0))
        neck = part(spine, "Neck", (0, 0.62, 0.06))
        skull = part(neck, "Monster", (0, 0.24, 0.02))
        skull.layer = "MonsterHead"
        skull.components.append(collider((0.24, 0.34, 0.26)))
        for s, side in ((-1, "L"), (1, "R")):
            shoulder = part(spine, "Shoulder " + side, (s * 0.16, 0.56, 0))
            forearm = part(shoulder, "Forearm " + side, (0, -0.45, 0))
            part(forearm, "Hand " + side, (0, -0.44, 0))
            thigh = part(hips, "Thigh " + side, (s * 0.09, -0.05, 0))
            shin = part(thigh, "Shin " + side, (0, -0.44, 0))
            part(shin, "Foot " + side, (0, -0.44, 0.04))
        evil.add(Node("MonsterBody", mesh=creature.build(parts, evil)))
        self.animations = self.monster_clips(parts)
        return evil

    def monster_clips(self, p):
        def cycle(anim, node, times, eulers):
            anim.rotate(p[node], times, eulers)

        clips = []
        walk = Animation(MONSTER_CLIPS[0])
        t = [0, 0.3, 0.6, 0.9, 1.2]
        for side, sgn in (("L", 1), ("R", -1)):
            cycle(walk, "Thigh " + side, t, [(-22 * sgn, 0, 0), (0, 0, 0), (22 * sgn, 0, 0), (0, 0, 0), (-22 * sgn, 0, 0)])
            cycle(walk, "Shin " + side, t, [(10, 0, 0), (30 if sgn > 0 else 5, 0, 0), (10, 0, 0),
                                             (5 if sgn > 0 else 30, 0, 0), (10, 0, 0)])
            cycle(walk, "Shoulder " + side, t, [(16 * sgn, 0, 4 * sgn), (0, 0, 4 * sgn), (-16 * sgn, 0, 4 * sgn),
                                                 (0, 0, 4 * sgn), (16 * sgn, 0, 4 * sgn)])
        cycle(walk, "Spine", t, [(12, -4, 0), (12, 0, 2), (12, 4, 0), (12, 0, -2), (12, -4, 0)])
        cycle(walk, "Monster", t, [(-10, 0, 12), (-10, 0, 10), (-10, 0, 14), (-10, 0, 9), (-10, 0, 12)])
        walk.translate(p["Hips"], t, [(0, 0.95, 0), (0, 0.92, 0), (0, 0.95, 0), (0, 0.92, 0), (0, 0.95, 0)])
        clips.append(walk)

        run = Animation(MONSTER_CLIPS[1])
        t = [0, 0.175, 0.35, 0.525, 0.7]
        for side, sgn in (("L", 1), ("R", -1)):
            cycle(run, "Thigh " + side, t, [(-45 * sgn, 0, 0), (0, 0, 0), (40 * sgn, 0, 0), (0, 0, 0), (-45 * sgn, 0, 0)])
            cycle(run, "Shin " + side, t, [(20, 0, 0), (70 if sgn > 0 else 10, 0, 0), (20, 0, 0),
                                            (10 if sgn > 0 else 70, 0, 0), (20, 0, 0)])
            cycle(run, "Shoulder " + side, t, [(-60, 0, 10 * sgn), (-70, 0, 14 * sgn), (-60, 0, 10 * sgn),
                                                (-70, 0, 14 * sgn), (-60, 0, 10 * sgn)])
        cycle(run, "Spine", t, [(30, 0, 0), (32, 0, 3), (30, 0, 0), (32, 0, -3), (30, 0, 0)])
        run.translate(p["Hips"], t, [(0, 0.92, 0), (0, 0.86, 0), (0, 0.92, 0), (0, 0.86, 0), (0, 0.92, 0)])
        clips.append(run)

        wait = Animation(MONSTER_CLIPS[2])
        t = [0, 1.0, 2.0, 3.0, 4.0]
        cycle(wait, "Spine", t, [(18, 0, 0), (20, 0, 3), (18, 0, 0), (20, 0, -3), (18, 0, 0)])
        cycle(wait, "Monster", t, [(-20, -15, 25), (-25, 0, 30), (-20, 15, 25), (-25, 0, 20), (-20, -15, 25)])
        for side, sgn in (("L", 1), ("R", -1)):
            cycle(wait, "Shoulder " + side, t, [(0, 0, 6 * sgn), (4, 0, 8 * sgn), (0, 0, 6 * sgn), (-4, 0, 8 * sgn),
                                                 (0, 0, 6 * sgn)])
            cycle(wait, "Forearm " + side, t, [(-10, 0, 0), (-14, 0, 0), (-10, 0, 0), (-14, 0, 0), (-10, 0, 0)])
        clips.append(wait)

        die = Animation(MONSTER_CLIPS[3])
        t = [0, 0.4, 0.9, 1.5]
        cycle(die, "Spine", t, [(10, 0, 0), (-30, 0, 10), (-20, 0, 0), (-10, 0, 0)])
        cycle(die, "Hips", t, [(0, 0, 0), (-20, 0, 0), (-70, 0, 0), (-88, 0, 0)])
        die.translate(p["Hips"], t, [(0, 0.95, 0), (0, 0.8, -0.1), (0, 0.45, -0.4), (0, 0.15, -0.6)])
        for side in ("L", "R"):
            cycle(die, "Thigh " + side, t, [(0, 0, 0), (-20, 0, 0), (-30, 0, 0), (-10, 0, 0)])
        clips.append(die)

        attack = Animation(MONSTER_CLIPS[4])
        t = [0, 0.35, 0.55, 0.75, 1.0]
        for side, sgn in (("L", 1), ("R", -1)):
            cycle(attack, "Shoulder " + side, t, [(0, 0, 5 * sgn), (-165, 0, 20 * sgn), (-170, 0, 20 * sgn),
                                                   (-20, 0, 10 * sgn), (0, 0, 5 * sgn)])
            cycle(attack, "Forearm " + side, t, [(0, 0, 0), (-40, 0, 0), (-45, 0, 0), (-10, 0, 0), (0, 0, 0)])
        cycle(attack, "Spine", t, [(10, 0, 0), (-10, 0, 0), (-12, 0, 0), (40, 0, 0), (20, 0, 0)])
        clips.append(attack)

        scream = Animation(MONSTER_CLIPS[5])
        t = [0, 0.3, 1.0, 1.5]
        cycle(scream, "Monster", t, [(-10, 0, 0), (-40, 0, 0), (-45, 0, 5), (-20, 0, 0)])
        cycle(scream, "Spine", t, [(10, 0, 0), (-15, 0, 0), (-18, 0, 0), (5, 0, 0)])
        for side, sgn in (("L", 1), ("R", -1)):
            cycle(scream, "Shoulder " + side, t, [(0, 0, 5 * sgn), (-30, 0, 70 * sgn), (-35, 0, 75 * sgn),
                                                   (-10, 0, 20 * sgn)])
        clips.append(scream)
        return clips

    # ---- The lock of the lock-picking mini-game, far from the house -------------------------------
    def lock(self):
        master = "/Lockpick Padlock Rusted"
        # Far below the house, on a layer of its own, drawn only by its own camera into the middle
        # of the screen, over the room, while an attempt runs.
        root = Node("Lockpick Padlock Rusted", pos=(0, -40, 0), layer=LOCK_LAYER, components=[
            comp("Camera", enabled=False, fieldOfView=35.0, nearClipPlane=0.05, farClipPlane=5.0, depth=1.0,
                 cullingMask=[LOCK_LAYER], rect=list(interface.LOCK_VIEW_RECT),
                 backgroundColor=[0.02, 0.02, 0.025, 1.0]),
            comp("BrasswickLockpickMaster", lockpickRenderCamera=master, lockRoot=master + "/LockRoot",
                 lockpick=master + "/LockRoot/PickPivot/Pick", rod=master + "/LockRoot/RodPivot/Rod",
                 defaultUnlockKey="e", screenArea=interface.LOCK_SCREEN_AREA, rotationEffect=True, rotationEffectStrength=1.0)])
        rust = Material("rust", (0.55, 0.3, 0.18, 1), "textures/metal", roughness=0.8, metallic=0.6)
        lock_root = root.add(Node("LockRoot", pos=(0, 0, 0.55)))
        body = Mesh("Padlock")
        box(body, rust, (0, -0.02, 0), (0.16, 0.13, 0.05))
        for s in (-1, 1):
            cylinder(body, F.M["metal"], (s * 0.05, 0.045, 0), 0.012, 0.06, 8)
        box(body, F.M["metal"], (0, 0.105, 0), (0.112, 0.024, 0.024))
        lock_root.add(Node("Body", mesh=body))
        rod_pivot = lock_root.add(Node("RodPivot", pos=(0, -0.02, -0.026), euler=(-90, 0, 0)))
        rod = Mesh("Rod")
        cylinder(rod, F.M["brass"], (0, 0, 0), 0.022, 0.006, 16)
        box(rod, F.M["black"], (0, 0.007, -0.006), (0.004, 0.002, 0.018))
        rod_pivot.add(Node("Rod", mesh=rod))
        pick_pivot = lock_root.add(Node("PickPivot", pos=(0, -0.02, -0.03), euler=(-90, 0, 0)))
        pick = Mesh("Pick")
        box(pick, F.M["metal"], (0, 0, -0.06), (0.004, 0.002, 0.12))
        box(pick, F.M["wood_dark"], (0, 0, -0.15), (0.012, 0.008, 0.06))
        pick_pivot.add(Node("Pick", mesh=pick, components=[comp("Animator")]))
        events = {k: [{"target": GM, "method": v}] for k, v in (("onUnlock", "Unlocked"), ("onCancel", "UnlockCanceled"),
                                                                 ("onTryFail", "LockPickBroken"),
                                                                 ("onPickDamage", "dmgLockpick"))}
        root.add(Node("Padlock", components=[
            comp("BrasswickLockpickable", master=master, difficulty=0.7, featheringRange=0.1, resetPositionOnInit=False,
                 rodSpeed=1.0, lockpickHealth=1.0, lockpickDamagePerTry=0.1, **events)]))
        root.add(Node("Lock Light", pos=(0.1, 0.15, 0.2), components=[
            comp("Light", fields={"type": 2}, range=1.5, intensity=1.2, color=[1.0, 0.85, 0.7, 1.0])]))
        nodes = [root]
        while nodes:
            n = nodes.pop()
            n.layer = LOCK_LAYER
            nodes += n.children
        return root

    # ---- Camera paths: the two deaths and the ending -----------------------------------------------
    def paths(self):
        root = Node("Paths")
        g = self.L["floors"]["ground"]["y"]
        door = next(w for w in self.L["walls"] if "front_door" in w)
        dx = (door["front_door"][0] + door["front_door"][1]) / 2
        dz = door["at"]
        zero = [0.0, 0.0, 0.0]
        root.add(Node("DeathPathOne", components=[comp("CameraPathVisual"), comp(
            "CameraPathAnimator", enabled=False, target=GM, points=[zero, zero, zero], rotations=[zero, zero, zero],
            curve="EaseInOut")]))
        root.add(Node("DeathPathTwo", components=[comp("CameraPathVisual"), comp(
            "CameraPathAnimator", enabled=False, target=GM, points=[zero, zero], rotations=[zero, zero],
            curve="EaseInOut")]))
        root.add(Node("EndingPath", components=[comp("CameraPathVisual"), comp(
            "CameraPathAnimator", enabled=False, target=GM,
            # To the door, through it, and a last look back into the lit hall: outside there is
            # nothing to see.
            points=[zero, [dx, g + 1.7, dz + 3.0], [dx, g + 1.7, dz + 0.4], [dx, g + 1.9, dz - 1.4]],
            rotations=[zero, [0.0, 180.0, 0.0], [0.0, 270.0, 0.0], [8.0, 360.0, 0.0]], curve="EaseInOut")]))
        return root

    # ---- Sounds ---------------------------------------------------------------------------------
    def sounds(self):
        root = Node("Sounds")
        for name, clip, loop, vol in (("MusicPlayer", "sounds/music1", False, 0.6), ("Siren", "sounds/siren", False, 1.0),
                                      ("Whisper", "sounds/whispers", True, 0.8), ("RandomScare", None, False, 1.0),
                                      ("RandomSleep", None, False, 0.7), ("UnlockSound", "sounds/unlock", False, 1.0),
                                      ("ItemPickUp", "sounds/pickup", False, 1.0),
                                      ("LockpickBrokenSound", "sounds/lockpick_break", False, 1.0),
                                      ("LockpickDmgSound", "sounds/lockpick_damage", False, 1.0),
                                      ("SearchSound", "sounds/search", False, 1.0),
                                      ("SearchHardSound", "sounds/force", False, 1.0)):
            root.add(source(name, clip, loop, vol))
        return root

    def managers(self):
        root = Node("Managers")
        root.add(Node("AdManager", components=[comp("AdManager", gm=GM, rewardedAdUnitId="nyxmoor-rewarded-test")]))
        root.add(Node("PerformanceFix", components=[comp("PerformanceFix", gm=GM, isDebug=False,
                                                         fpsLabel="/Interface/DebugCanvas/FpsLabel",
                                                         resLabel="/Interface/DebugCanvas/ResLabel")]))
        root.add(Node("Birds", pos=(0, -5, -12), components=[
            comp("AudioSource", volume=0.1, spatialBlend=0.0, playOnAwake=False),
            comp("Birds", birdOne="sounds/bird1", birdTwo="sounds/bird2")]))
        root.add(Node("ScreenSettings", components=[comp("SetBrightness")]))
        return root

    def interface(self):
        skills = [("FreezeButton", "Freeze", "Freeze", 1, "/Templates/Freeze Effect"),
                  ("InvisibleButton", "Hide", "Invisible", 1, "/Templates/Invisible Effect"),
                  ("SilenceButton", "Silence", "Silence", 2, "/Templates/Silence Effect")]
        return interface.build(GM, "/Lockpick Padlock Rusted", "/Player", "/Managers/AdManager", skills, {
            "lockTurn": "/Interface/LockpickActionsCanvas/LockTurnButton",
            "qualityLabel": "/Interface/Menu/MenuPanel/QualityButton/QualityLabel",
            "lightHandle": "/Interface/Menu/MenuPanel/LightSlider/LightSliderHandle"}, ambient=AMBIENT)

    # ---- Items: templates under an inactive root, and what the player starts with --------------------
    @staticmethod
    def item(name, type_, title, icon, mesh, size, center, item_id=0):
        return Node(name, mesh=mesh, components=[
            comp("Item", fields={"type": type_}, itemTitle=title, inventorySprite=icon, itemId=item_id, placeId=0),
            collider(size, center),
            comp("Outline", enabled=False, outlineColor=[1.0, 0.85, 0.4, 1.0], outlineWidth=4.0)])

    def item_meshes(self):
        gold = Material("key_brass", (0.8, 0.62, 0.25, 1), roughness=0.3, metallic=1.0)
        key = Mesh("Key")
        for a in range(8):
            ang = a * math.pi / 4
            box(key, gold, (-0.05 + math.cos(ang) * 0.022, 0.004, math.sin(ang) * 0.022), (0.014, 0.008, 0.014))
        box(key, gold, (0.02, 0.004, 0), (0.1, 0.008, 0.012))
        box(key, gold, (0.06, 0.004, 0.013), (0.012, 0.008, 0.018))
        box(key, gold, (0.045, 0.004, 0.011), (0.008, 0.008, 0.014))
        crowbar = Mesh("Crowbar")
        red = Material("crowbar_paint", (0.55, 0.08, 0.06, 1), roughness=0.5, metallic=0.4)
        box(crowbar, red, (0, 0.012, 0), (0.6, 0.024, 0.024))
        box(crowbar, red, (0.31, 0.03, 0.0), (0.05, 0.024, 0.024), euler=(0, 0, 50))
        box(crowbar, F.M["metal"], (-0.31, 0.012, 0.015), (0.04, 0.012, 0.05), euler=(0, 20, 0))
        pick = Mesh("Lockpick")
        box(pick, F.M["wood_dark"], (-0.04, 0.008, 0), (0.06, 0.016, 0.016))
        box(pick, F.M["metal"], (0.03, 0.004, 0), (0.09, 0.004, 0.004))
        box(pick, F.M["metal"], (0.078, 0.006, 0), (0.006, 0.008, 0.004))
        # The doll stands along its own +z; the placement lays it upright with x = -90.
        doll = Mesh("Voodoo Doll")
        burlap = Material("burlap", (0.62, 0.5, 0.36, 1), "textures/linen")
        box(doll, burlap, (0, 0, 0.11), (0.07, 0.04, 0.1))
        sphere(doll, burlap, (0, 0, 0.2), 0.04, 5, 8)
        for s in (-1, 1):
            box(doll, burlap, (s * 0.055, 0, 0.13), (0.05, 0.025, 0.025))
            box(doll, burlap, (s * 0.02, 0, 0.03), (0.025, 0.025, 0.06))
            box(doll, F.M["black"], (s * 0.013, -0.037, 0.21), (0.012, 0.004, 0.012))
        box(doll, F.M["metal"], (0.02, 0, 0.13), (0.004, 0.12, 0.004), euler=(20, 0, 0))
        return key, crowbar, pick, doll

    def templates(self):
        key, crowbar, pick, doll = self.item_meshes()
        root = Node("Templates", active=False)
        root.add(self.item("Key", 0, "Key", "textures/icon_key", key, (0.14, 0.03, 0.06), (0, 0.015, 0)))
        root.add(self.item("Crowbar", 1, "Crowbar", "textures/icon_crowbar", crowbar, (0.68, 0.06, 0.08),
                           (0, 0.03, 0)))
        root.add(self.item("Lockpick", 2, "Lockpick", "textures/icon_lockpick", pick, (0.18, 0.03, 0.04),
                           (0.0, 0.015, 0)))
        root.add(self.item("Voodoo Doll", 3, "Voodoo Doll", "textures/icon_doll", doll, (0.16, 0.08, 0.26),
                           (0, 0, 0.12)))
        for name, spell, color, chase in (("Freeze Effect", "sounds/spell_freeze", (0.5, 0.8, 1.0), False),
                                          ("Invisible Effect", "sounds/spell_invisible", (0.6, 0.4, 1.0), True),
                                          ("Silence Effect", "sounds/spell_silence", (0.9, 0.9, 0.9), True)):
            root.add(self.spell_effect(name, spell, color, chase))
        # One five-second puff of dust, then the copy removes itself (stop action 1: destroy).
        root.add(Node("Noise Effect", components=[
            comp("ParticleSystem", playOnAwake=True, emissionRate=30.0, lifetime=1.0, startSpeed=0.6, startSize=0.03,
                 startColor=[0.7, 0.7, 0.6, 0.6], duration=5.0, loop=False, stopAction=1)]))
        return root

    # The magic circle of a spell: cards that dissolve in around the player and out again at the
    # end, a rune light that flares and fades, a slowly turning, pulsing circle, particles and the
    # spell's sound. The spell sets the runs' lengths to the effect's life.
    CARD_DISSOLVE = [[0.0, 1.0], [0.12, 0.0], [0.88, 0.0], [1.0, 1.0]]  # _Cutout: 1 gone, 0 whole
    RUNE_LIGHT = [[0.0, 0.0], [0.08, 1.0], [0.7, 0.75], [1.0, 0.0]]

    def spell_effect(self, name, clip, color, chase):
        base = "/Templates/" + name
        glow = Material(name + " Glow", (*color, 0.8), emissive=color)
        n = Node(name, components=[
            comp("SkillPlayer", time=10.0, light=base + "/Rune Light", ps=base, skillCards=[base + "/Cards"],
                 skillAudio=base, chasePlayer=chase),
            comp("ParticleSystem", emissionRate=40.0, lifetime=1.5, startSpeed=0.2, startSize=0.02,
                 startColor=[*color, 0.8], shapeRadius=0.22, shapeAngle=10.0),
            comp("AudioSource", clip=clip, volume=0.9)])
        n.add(Node("Rune Light", pos=(0, 0.2, 0), components=[
            comp("Light", fields={"type": 2}, range=3.0, intensity=0.0, color=[*color, 1.0]),
            comp("RuneringFX_Light", LightCurve=self.RUNE_LIGHT,
                 LightColor={"colorKeys": [[0.0, 1.0, 1.0, 1.0], [1.0, 0.7, 0.7, 0.9]]},
                 GraphTimeMultiplier=9.5, GraphIntensityMultiplier=1.5, IsLoop=False, enabled=False)]))
        circle = Mesh(name + " Circle")
        cylinder(circle, glow, (0, 0, 0), 0.2, 0.005, 24)
        n.add(Node("Circle", mesh=circle, components=[
            comp("RuneringFX_AxisRotateByTime", RotateAxis=[0.0, 40.0, 0.0]),
            comp("RuneringFX_ShaderColorGradient", ShaderColorProperty=2, TimeMultiplier=1.5, IsLoop=True,
                 Color={"alphaKeys": [[0.0, 0.45], [0.5, 1.0], [1.0, 0.45]]})]))
        cards = n.add(Node("Cards"))
        for k in range(6):
            card = Mesh(name + " Card")
            box(card, glow, (0, 0, 0), (0.05, 0.075, 0.002))
            a = k * 2 * math.pi / 6
            # At about chest height around the player, so the ring is seen looking straight on.
            cards.add(Node("Card %d" % (k + 1), pos=(math.cos(a) * 0.18, 0.3, math.sin(a) * 0.18), active=False,
                           mesh=card, components=[
                               comp("RuneringFX_ShaderFloatCurve", ShaderFloatProperty=5, FloatCurve=self.CARD_DISSOLVE,
                                    GraphTimeMultiplier=9.5),
                               comp("RuneringFX_AxisRotateByTime", RotateAxis=[0.0, 90.0, 0.0])]))
        return n

    KINDS = ((0, "Key", "icon_key"), (1, "Crowbar", "icon_crowbar"), (2, "Lockpick", "icon_lockpick"),
             (3, "Voodoo Doll", "icon_doll"))

    def start_list(self):
        """(node name, type, itemId) of the items carried from the start."""
        out = []
        for type_, item_id in self.L.get("start", {}).get("items", []):
            out.append(("Start %s %d" % (self.KINDS[type_][1], item_id), type_, item_id))
        return out

    def start_items(self):
        meshes = self.item_meshes()
        sizes = (((0.14, 0.03, 0.06), (0, 0.015, 0)), ((0.68, 0.06, 0.08), (0, 0.03, 0)),
                 ((0.18, 0.03, 0.04), (0, 0.015, 0)), ((0.16, 0.08, 0.26), (0, 0, 0.12)))
        root = Node("StartItems")
        for name, type_, item_id in self.start_list():
            _, title, icon = self.KINDS[type_]
            start = self.item(name, type_, title, "textures/" + icon, meshes[type_], *sizes[type_], item_id=item_id)
            start.pos = (-10, -10, -10)  # carried items are parked out of reach
            root.add(start)
        return root


# ---- The main menu and the loading scene ---------------------------------------------------------
def main_menu():
    controller = "/MenuController"
    opts = "/MenuCanvas/OptionsPanel"
    menu = Node("MenuController", components=[
        comp("MenuController", _newGameButtonLevel="Loading", menuDefaultCanvas="/MenuCanvas/MainPanel",
             soundMenu=opts, confirmationMenu="/MenuCanvas/ConfirmationPanel", loading="/MenuCanvas/LoadingPanel",
             noSaveDialog="/MenuCanvas/NoSaveDialog", newGameDialog="/MenuCanvas/NewGameDialog",
             loadGameDialog="/MenuCanvas/LoadGameDialog", sensText=opts + "/SensitivityText",
             senSlider=opts + "/SensSlider", volumeText=opts + "/VolumeText", volumeSlider=opts + "/VolumeSlider",
             brightnessText=opts + "/BrightnessText", brightnessSlider=opts + "/BrightnessSlider"),
        comp("AudioSource", clip="sounds/click", volume=0.8),
        comp("Init_LoadPreferences", volumeText=opts + "/VolumeText", volumeSlider=opts + "/VolumeSlider",
             canUse=True, menuController=controller),
        comp("Notification"), comp("MenuMemory"), comp("SetBrightness")])
    camera = Node("Main Camera", pos=(0, 1.6, -3), tag="MainCamera", components=[
        comp("Camera", fieldOfView=60.0, nearClipPlane=0.3, farClipPlane=50.0), comp("AudioListener")])
    ui = interface.menu_scene_interface(controller)
    intro = interface.canvas("IntroCanvas", 10)
    # The overlay takes no pointer rays: the menu under it answers from the first frame.
    # The black cover lies under the video; both go 2 seconds after the first picture.
    intro.add(interface.ui("IntroLoading", interface.full(), interface.image(None, (0, 0, 0, 1), raycast=False)))
    intro.add(interface.ui("IntroVideo", interface.full(), interface.image(None, (1, 1, 1, 1), raycast=False),
                           comp("VideoSource", url="video/intro.webm", playOnAwake=True, isLooping=False),
                           comp("VideoPlayer", loading="/IntroCanvas/IntroLoading")))
    return [camera, menu, ui, intro]


def loading_scene():
    camera = Node("Main Camera", tag="MainCamera", components=[comp("Camera"), comp("AudioListener")])
    c = interface.canvas("LoadingCanvas", 0)
    c.add(interface.ui("LoadingShade", interface.full(), interface.image(None, (0, 0, 0, 1), False)))
    c.add(interface.label("LoadingText", "Loading...", interface.rect((0.5, 0.5), size=(800, 100)), 60))
    return [camera, c, Node("Loader", components=[comp("Loading"), comp("GarbageCollect")])]
