"""The on-screen interface of the level, laid out for a 16:9 landscape phone.

Every control sits in a RectTransform: anchors are fractions of its parent (0,0 bottom left, 1,1
top right), positions and sizes are in reference pixels of a 1920 x 1080 canvas that a
CanvasScaler scales to the window (matching height), so the layout holds on any window.
"""

from gltf import Node

REF = [1920, 1080]
TEXT = [0.86, 0.82, 0.74, 1]
FONT = "fonts/DejaVuSans"


def rect(amin, amax=None, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def full():
    return rect((0, 0), (1, 1))


def canvas(name, order=0, enabled=True, group=None, tag=None, extra=()):
    comps = [full(), {"type": "Canvas", "sortingOrder": order, "referenceResolution": REF, "matchWidthOrHeight": 1.0,
                      **({} if enabled else {"enabled": False})}]
    if group is not None:
        comps.append({"type": "CanvasGroup", **group})
    comps += list(extra)
    return Node(name, tag=tag, layer="UI", components=comps)


def ui(name, r, *comps, tag=None, active=True):
    return Node(name, tag=tag, layer="UI", active=active, components=[r, *comps])


def text(value, size=36, align=4, color=TEXT, enabled=True):
    # Words never stop the pointer: a label over the view (the look-at label) must not hold the look,
    # and a button's caption passes the press to the button under it anyway.
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False}
    if not enabled:
        c["enabled"] = False
    return c


def sprite(texture, color=(1, 1, 1, 1), raycast=True):
    """An Image: what the joystick is drawn with (it looks for Image on its area and handle)."""
    return {"type": "Image", "sprite": texture, "color": list(color), "raycastTarget": raycast}


def image(texture=None, color=(1, 1, 1, 1), raycast=True):
    c = {"type": "RawImage", "color": list(color), "raycastTarget": raycast}
    if texture:
        c["texture"] = texture
    return c


def label(name, value, r, size=36, align=4, color=TEXT):
    return ui(name, r, text(value, size, align, color))


def button(name, r, caption, events=None, behaviour=None, caption_name=None, texture="textures/ui_panel",
           group=None, released=None):
    """A control: its image, its own behaviour (which takes the pointer itself) or a Button whose
    click raises `events`, and a label. `released` is raised when the press ends."""
    comps = [image(texture)]
    if behaviour:
        comps.append(behaviour)
    else:
        comps.append({"type": "Button", **(events or {})})
    if released:
        comps.append({"type": "EventTrigger", "onPointerUp": released})
    if group is not None:
        comps.append({"type": "CanvasGroup", **group})
    n = ui(name, r, *comps)
    n.add(label(caption_name or name + " Label", caption, full(), 34))
    return n


def call(target, method):
    return [{"target": target, "method": method}]


LOCK_SCREEN_AREA = 0.8  # the lock controller's screenArea: the centred part of the width it maps
LOCK_VIEW_RECT = (0.25, 0.12, 0.5, 0.78)  # where the lock close-up is drawn: x, y, width, height


def slider_handle(name):
    """A slider's knob; the slider moves it (handleRect), so it draws no knob of its own."""
    return ui(name, rect((0, 0), (0, 1), size=(50, 20)), image("textures/ui_handle"))


def light_slider_value(ambient):
    """The light slider's place for the level's ambient light: the lowest value whose step of the
    light table gives that light, so the slider starts where the level is."""
    levels = [(0.0, 0), (0.2, 5), (0.3, 10), (0.4, 15), (0.5, 25), (0.6, 40), (0.7, 45), (0.8, 50), (0.9, 55)]
    for value, level in levels:
        if round(ambient * 255) == level:
            return value
    raise SystemExit("the ambient light %.4f is no step of the light slider (x/255 for x in %s)"
                     % (ambient, [lv for _, lv in levels]))


def build(gm, lock, player, ad_manager, skills, paths, ambient=10 / 255):
    """The interface tree. gm, lock and ad_manager are node paths; skills lists
    (node name, caption, spell name, required dolls, effect template path)."""
    root = Node("Interface")
    light_value = light_slider_value(ambient)

    # The dread overlay: a red vignette that the session fades in while the monster hunts.
    dread = root.add(canvas("UICanvas", 5, group={"alpha": 0.0, "interactable": False, "blocksRaycasts": False},
                            tag="UICanvas"))
    dread.add(ui("Dread", full(), image("textures/dread", (1, 1, 1, 1), raycast=False)))

    hud = root.add(canvas("HUD", 1))
    hud.add(ui("Crosshair", rect((0.5, 0.5), size=(10, 10)), image("textures/ui_handle", (1, 1, 1, 0.5), False)))
    # The look-at label: left-aligned from its pivot, so x = -10 x characters centres it.
    hud.add(ui("ItemText", rect((0.5, 0.42), size=(900, 60), pivot=(0, 0.5)),
               text("", 36, 3, enabled=False), tag="ItemText"))
    hint = hud.add(ui("HintCanvas", rect((0.5, 0.78), size=(1400, 70)),
                      {"type": "CanvasGroup", "alpha": 0.0, "interactable": False, "blocksRaycasts": False}))
    hint.add(label("ItemHint", "", full(), 38))
    progress = hud.add(ui("Progress", rect((0.5, 0.3), size=(620, 36)),
                          image("textures/ui_panel", (1, 1, 1, 0.8), False),
                          {"type": "ProgressBar", "BarValue": 0, "barColor": [0.7, 0.08, 0.06, 1]},
                          {"type": "CanvasGroup", "alpha": 0.0, "interactable": False, "blocksRaycasts": False},
                          tag="Progress"))
    progress.add(label("ProgressLabel", "Searching...", rect((0.5, 1), pos=(0, 30), size=(620, 40)), 30))

    inv = root.add(canvas("InventoryCanvas", 2, group={"alpha": 1.0, "interactable": False, "blocksRaycasts": False}))
    for i in range(1, 6):
        slot = inv.add(ui("InvImage%d" % i, rect((0, 1), pos=(40 + (i - 1) * 150, -40), size=(130, 130), pivot=(0, 1)),
                          image(None, (1, 1, 1, 1), False), {"type": "CanvasGroup", "alpha": 0.0}))
        slot.add(ui("InventoryCount%d" % i, rect((1, 0), pos=(-8, 8), size=(60, 44), pivot=(1, 0)),
                    text("", 34, 8)))

    actions = root.add(canvas("ActionsCanvas", 3, group={"alpha": 1.0, "interactable": True, "blocksRaycasts": True}))
    actions.add(button("SearchButton", rect((1, 0), pos=(-120, 330), size=(220, 220), pivot=(1, 0)), "Search",
                       behaviour={"type": "SearchButton"}, texture="textures/ui_round"))
    actions.add(button("MenuButton", rect((1, 1), pos=(-40, -40), size=(150, 90), pivot=(1, 1)), "Menu",
                       behaviour={"type": "MenuButton"}))
    for k, (name, caption, spell, dolls, effect) in enumerate(skills):
        actions.add(button(name, rect((1, 0), pos=(-380 - k * 190, 60), size=(170, 170), pivot=(1, 0)), caption,
                           behaviour={"type": "SkillButton", "gm": gm, "prefab": effect, "requiredDoll": dolls,
                                      "name": spell},
                           texture="textures/ui_round", group={"alpha": 0.3}))
    actions.add(button("RewardButton", rect((1, 1), pos=(-220, -40), size=(240, 90), pivot=(1, 1)), "Summon",
                       behaviour={"type": "RewardButton", "adManager": ad_manager, "gm": gm},
                       group={"alpha": 0.3}))

    joystick = root.add(canvas("Joystick", 3, tag="Joystick",
                               extra=[{"type": "JoystickMovement", "handleArea": 0.6}]))
    area = joystick.add(ui("JoystickArea", rect((0, 0), pos=(260, 260), size=(340, 340)),
                           sprite("textures/ui_round", (1, 1, 1, 0.35))))
    area.add(ui("JoystickHandle", rect((0.5, 0.5), size=(140, 140)), sprite("textures/ui_handle", (1, 1, 1, 0.7))))

    picking = root.add(canvas("LockpickActionsCanvas", 4, enabled=False))
    # The tap area first, so the buttons lie above it. It spans the part of the width that the
    # controller maps onto the pick's travel (screenArea, centred), in a band that no button covers.
    margin = (1 - LOCK_SCREEN_AREA) / 2
    picking.add(ui("LockRotateArea", rect((margin, 0.4), (1 - margin, 0.64)), image(None, (1, 1, 1, 0.06)),
                   {"type": "LockPickRotate", "lockPick": lock}))
    picking.add(button("LockTurnButton", rect((1, 0), pos=(-120, 120), size=(260, 260), pivot=(1, 0)), "Turn",
                       released=call(paths["lockTurn"], "TurnStop"),
                       behaviour={"type": "LockPickTurnButton", "lockPick": lock}, caption_name="LockTurnLabel",
                       texture="textures/ui_round"))
    # Top right, where the menu button is while playing: the inventory bar stays visible on the left.
    picking.add(button("LockCancelButton", rect((1, 1), pos=(-40, -40), size=(220, 90), pivot=(1, 1)), "Cancel",
                       behaviour={"type": "LockPickCancelButton", "lockPick": lock}, caption_name="LockCancelLabel"))
    picking.add(label("LockHelp", "Tap where to set the pick, then hold Turn", rect((0.5, 0.92), size=(1400, 60)), 34))

    menu = root.add(canvas("Menu", 8, group={"alpha": 0.0, "interactable": False, "blocksRaycasts": False}))
    panel = menu.add(ui("MenuPanel", rect((0.5, 0.5), size=(820, 760)), image("textures/ui_panel_solid")))
    panel.add(label("MenuTitle", "Paused", rect((0.5, 1), pos=(0, -70), size=(700, 80)), 56))
    panel.add(button("ResumeButton", rect((0.5, 1), pos=(0, -180), size=(520, 90)), "Resume",
                     events={"onClick": call(gm, "ResumeGame")}))
    panel.add(button("SaveButton", rect((0.5, 1), pos=(0, -290), size=(520, 90)), "Save",
                     events={"onClick": call(gm, "SaveGame")}))
    panel.add(button("MainMenuButton", rect((0.5, 1), pos=(0, -400), size=(520, 90)), "Main Menu",
                     events={"onClick": call(gm, "ToMainMenu")}))
    panel.add(button("QualityButton", rect((0.5, 1), pos=(-140, -510), size=(240, 80)), "High",
                     behaviour={"type": "QualityButton", "text": paths["qualityLabel"], "gm": gm},
                     caption_name="QualityLabel"))
    panel.add(label("QualityCaption", "Quality", rect((0.5, 1), pos=(130, -510), size=(260, 80)), 34))
    panel.add(label("LightCaption", "Light", rect((0.5, 1), pos=(-250, -620), size=(200, 80)), 34))
    slider = panel.add(ui("LightSlider", rect((0.5, 1), pos=(90, -620), size=(440, 50)),
                          image("textures/ui_panel", (1, 1, 1, 0.8)),
                          {"type": "Slider", "minValue": 0.0, "maxValue": 1.0, "value": light_value,
                           "onValueChanged": call(gm, "UpdateLight"),
                           "handleRect": paths["lightHandle"]}))
    slider.add(slider_handle("LightSliderHandle"))

    objective = root.add(canvas("ObjectiveCanvas", 7, group={"alpha": 0.0, "interactable": True, "blocksRaycasts": True}))
    opanel = objective.add(ui("ObjectivePanel", rect((0.5, 0.5), size=(1100, 560)), image("textures/ui_panel")))
    opanel.add(label("ObjectiveTitle", "Objective", rect((0.5, 1), pos=(0, -70), size=(900, 80)), 56))
    opanel.add(label("ObjectiveText", "Find five keys and get out through the front door.\n"
                     "Something sleeps in this house. Do not wake it.",
                     rect((0.5, 0.5), pos=(0, 20), size=(980, 220)), 38))
    opanel.add(button("ObjectiveButton", rect((0.5, 0), pos=(0, 80), size=(360, 90)), "I understand",
                      events={"onClick": call(gm, "HideObjective")}))

    over = root.add(canvas("GameOverCanvas", 20, enabled=False,
                           group={"alpha": 0.0, "interactable": False, "blocksRaycasts": False}))
    # Pale words on a black band: the screen behind is red with blood by then.
    over.add(ui("GameOverShade", full(), image(None, (0.06, 0, 0, 0.85), False)))
    over.add(ui("GameOverBand", rect((0, 0.5), (1, 0.5), size=(0, 220)), image(None, (0, 0, 0, 0.85), False)))
    over.add(label("GameOverText", "You did not make it out", rect((0.5, 0.5), size=(1400, 120)), 80,
                   color=[0.96, 0.86, 0.8, 1]))
    done = root.add(canvas("GameCompletedCanvas", 20, enabled=False,
                           group={"alpha": 0.0, "interactable": False, "blocksRaycasts": False}))
    # A light veil over the last look back, and the words on a dark band.
    done.add(ui("GameCompletedShade", full(), image(None, (0, 0, 0, 0.35), False)))
    done.add(ui("GameCompletedBand", rect((0, 0.5), (1, 0.5), size=(0, 220)), image(None, (0, 0, 0, 0.85), False)))
    done.add(label("GameCompletedText", "You escaped the house", rect((0.5, 0.5), size=(1400, 120)), 80,
                   color=[1.0, 0.96, 0.88, 1]))

    saving = root.add(canvas("SavingCanvas", 15, enabled=False))
    saving.add(label("SavingText", "Saving...", rect((1, 0), pos=(-40, 40), size=(400, 70), pivot=(1, 0)), 40))

    ad = root.add(canvas("AdCanvas", 30))
    ad.add(ui("Ad", rect((0.5, 0.5), size=(10, 10)), image(None, (0, 0, 0, 0), False)))

    debug = root.add(canvas("DebugCanvas", 40, enabled=False))
    debug.add(label("FpsLabel", "", rect((0, 1), pos=(20, -20), size=(700, 50), pivot=(0, 1)), 28, 0))
    debug.add(label("ResLabel", "", rect((0, 1), pos=(20, -70), size=(700, 50), pivot=(0, 1)), 28, 0))

    # Captions of the sounds that matter (shown when the player switched them on).
    captions = root.add(canvas("CaptionsCanvas", 9))
    # Over the middle of the view, clear of the on-screen controls at any size and of the hint line.
    captions.add(label("CaptionText", "", rect((0.5, 0.62), size=(1200, 190)), 36))
    # Keys and comfort settings of the desktop player, and Enter in the pause menu and the objective.
    actions_path = "/Interface/ActionsCanvas/"
    root.add(Node("DesktopInput", components=[
        {"type": "DesktopControls", "searchButton": actions_path + "SearchButton",
         "freezeButton": actions_path + "FreezeButton", "invisibleButton": actions_path + "InvisibleButton",
         "silenceButton": actions_path + "SilenceButton", "summonButton": actions_path + "RewardButton",
         "menu": "/Interface/Menu", "touchControls": ["/Interface/ActionsCanvas", "/Interface/Joystick"]},
        {"type": "DialogKeys", "dialogs": ["/Interface/Menu", "/Interface/ObjectiveCanvas"]},
        {"type": "Captions", "captionText": "/Interface/CaptionsCanvas/CaptionText"}]))

    loading2 = root.add(canvas("LoadingCanvasTwo", 50))
    loading2.add(ui("LoadingShadeTwo", full(), image(None, (0, 0, 0, 1), False)))
    loading = root.add(canvas("LoadingCanvas", 51))
    loading.add(ui("LoadingShade", full(), image(None, (0, 0, 0, 1), False)))
    loading.add(label("LoadingText", "Loading...", rect((0.5, 0.5), size=(800, 100)), 60))

    # The touch pad reads touches that land on no control; it is not a control itself.
    root.add(Node("TouchPadAndCameraRotater", tag="TouchPad", components=[
        {"type": "TouchMovement", "leftTouchSensitivity": 80.0, "cameraRotationSpeed": 4.0,
         "cameraRotationDamping": 0.5, "clampXRotation": True, "minXRotation": 40.0, "maxXRotation": 40.0}]))
    return root


def menu_scene_interface(controller, menu_path="/MenuCanvas"):
    """The main menu: the main panel, its four dialogs and the options panel, under the intro video."""
    root = canvas("MenuCanvas", 0)
    root.add(ui("Backdrop", full(), image(None, (0.02, 0.015, 0.02, 1), False)))
    main = root.add(ui("MainPanel", full()))
    main.add(label("Title", "NYXMOOR", rect((0.5, 0.78), size=(1400, 200)), 140, color=[0.7, 0.06, 0.05, 1]))
    for k, (name, caption, arg) in enumerate([("NewGameButton", "New Game", "NewGame"),
                                               ("LoadGameButton", "Continue", "LoadGame"),
                                               ("OptionsButton", "Options", "Options"),
                                               ("ExitButton", "Exit", "Exit")]):
        main.add(button(name, rect((0.5, 0.52), pos=(0, -k * 120), size=(520, 96)), caption,
                        events={"onClick": [{"target": controller, "method": "ClickSound"},
                                            {"target": controller, "method": "MouseClick(%s)" % arg}]}))

    def dialog(name, question, buttons):
        d = root.add(ui(name, rect((0.5, 0.5), size=(1000, 480)), image("textures/ui_panel"), active=False))
        d.add(label(name + " Text", question, rect((0.5, 1), pos=(0, -120), size=(900, 140)), 48))
        for k, (bname, caption, method) in enumerate(buttons):
            x = 0 if len(buttons) == 1 else (-220 if k == 0 else 220)
            d.add(button(bname, rect((0.5, 0), pos=(x, 100), size=(360, 96)), caption,
                         events={"onClick": [{"target": controller, "method": "ClickSound"},
                                             {"target": controller, "method": method}]}))
        return d

    dialog("NewGameDialog", "Start a new game?",
           [("NewGameYes", "Yes", "ClickNewGameDialog(Yes)"), ("NewGameNo", "No", "ClickNewGameDialog(No)")])
    dialog("LoadGameDialog", "Continue the saved game?",
           [("LoadGameYes", "Yes", "ClickLoadGameDialog(Yes)"), ("LoadGameNo", "No", "ClickLoadGameDialog(No)")])
    dialog("NoSaveDialog", "There is no saved game.", [("NoSaveOk", "OK", "ClickNoSaveDialog")])
    confirm = root.add(ui("ConfirmationPanel", rect((0.5, 0.2), size=(900, 120)), image("textures/ui_panel"),
                          active=False))
    confirm.add(label("ConfirmationText", "Settings saved", full(), 42))
    loading = root.add(ui("LoadingPanel", full(), image(None, (0, 0, 0, 1), False), active=False))
    loading.add(label("LoadingPanelText", "Loading...", rect((0.5, 0.5), size=(800, 100)), 60))

    options = root.add(ui("OptionsPanel", rect((0.5, 0.5), size=(1200, 760)), image("textures/ui_panel"),
                          active=False))
    options.add(label("OptionsTitle", "Options", rect((0.5, 1), pos=(0, -70), size=(900, 80)), 56))
    for k, (name, caption, method) in enumerate([("VolumeSlider", "Volume", "VolumeSlider"),
                                                  ("SensSlider", "Sensitivity", "SensSlider"),
                                                  ("BrightnessSlider", "Brightness", "BrightnessSlider")]):
        y = -200 - k * 130
        options.add(label(caption + " Caption", caption, rect((0.5, 1), pos=(-380, y), size=(320, 70)), 40, 5))
        s = options.add(ui(name, rect((0.5, 1), pos=(80, y), size=(520, 50)), image("textures/ui_panel", (1, 1, 1, 0.8)),
                           {"type": "Slider", "minValue": 0.0, "maxValue": 1.0, "value": 0.5,
                            "onValueChanged": [{"target": controller, "method": method}],
                            "handleRect": "%s/OptionsPanel/%s/%s Handle" % (menu_path, name, name)}))
        s.add(slider_handle(name + " Handle"))
        options.add(label(caption + "Text", "0.5", rect((0.5, 1), pos=(430, y), size=(140, 70)), 40))
    options.add(button("OptionsControls", rect((0.5, 0), pos=(0, 200), size=(360, 80)), "Controls",
                       events={"onClick": [{"target": controller, "method": "ClickSound"},
                                           {"target": "/MenuCanvas/ControlsMenu", "method": "Open"}]}))
    options.add(button("OptionsReset", rect((0.5, 0), pos=(-220, 90), size=(360, 96)), "Reset",
                       events={"onClick": [{"target": controller, "method": "ResetButton(Audio)"}]}))
    options.add(button("OptionsBack", rect((0.5, 0), pos=(220, 90), size=(360, 96)), "Back",
                       events={"onClick": [{"target": controller, "method": "ClickSound"},
                                           {"target": controller, "method": "GoBackToMainMenu"}]}))
    controls_panel(root, controller)
    return root


KEY_ACTIONS = [("forward", "Move forward"), ("back", "Move back"), ("left", "Move left"), ("right", "Move right"),
               ("search", "Search"), ("turnlock", "Turn the lock"), ("freeze", "Freeze"),
               ("invisible", "Hide"), ("silence", "Silence"), ("summon", "Summon")]


def controls_panel(root, controller):
    """The controls panel of the options: the keys of the actions and the comfort settings."""
    menu = "/MenuCanvas/ControlsMenu"
    path = "/MenuCanvas/ControlsPanel/"
    panel = root.add(ui("ControlsPanel", rect((0.5, 0.5), size=(1800, 1000)), image("textures/ui_panel"),
                        active=False))
    panel.add(label("ControlsTitle", "Controls", rect((0.5, 1), pos=(0, -60), size=(900, 80)), 52))
    key_labels = []
    for k, (action, caption) in enumerate(KEY_ACTIONS):
        y = -150 - k * 72
        panel.add(label(caption + " Caption", caption, rect((0.5, 1), pos=(-620, y), size=(360, 62)), 32, 5))
        name = "Key" + action.title()
        panel.add(button(name, rect((0.5, 1), pos=(-300, y), size=(220, 62)), "",
                         events={"onClick": call(menu, "Rebind(%s)" % action)}, caption_name=name + "Label"))
        key_labels.append(path + name + "/" + name + "Label")
    toggles = [("invertLook", "Invert look up and down"), ("hideTouchControls", "Hide touch controls with keys"),
               ("vibration", "Vibration"), ("captions", "Captions")]
    labels = {}
    for k, (setting, caption) in enumerate(toggles):
        y = -150 - k * 100
        panel.add(label(caption + " Caption", caption, rect((0.5, 1), pos=(220, y), size=(520, 70)), 32, 5))
        name = "Toggle" + setting[0].upper() + setting[1:]
        panel.add(button(name, rect((0.5, 1), pos=(650, y), size=(200, 70)), "",
                         events={"onClick": call(menu, "Toggle(%s)" % setting)}, caption_name=name + "Label"))
        labels[setting] = path + name + "/" + name + "Label"
    sliders = [("MouseSpeedSlider", "Mouse look speed", "MouseSpeed", 0.0, 1.0),
               ("ControlsSizeSlider", "Touch controls size", "ControlsSize", 0.5, 1.5),
               ("ControlsOpacitySlider", "Touch controls opacity", "ControlsOpacity", 0.2, 1.0)]
    for k, (name, caption, method, lo, hi) in enumerate(sliders):
        y = -560 - k * 110
        panel.add(label(caption + " Caption", caption, rect((0.5, 1), pos=(160, y), size=(420, 70)), 32, 5))
        s = panel.add(ui(name, rect((0.5, 1), pos=(560, y), size=(340, 46)), image("textures/ui_panel", (1, 1, 1, 0.8)),
                         {"type": "Slider", "minValue": lo, "maxValue": hi, "value": 1.0,
                          "onValueChanged": call(menu, method), "handleRect": path + name + "/" + name + " Handle"}))
        s.add(slider_handle(name + " Handle"))
        panel.add(label(name + "Text", "", rect((0.5, 1), pos=(810, y), size=(120, 70)), 32))
    panel.add(label("ControlsMessage", "", rect((0.5, 0), pos=(0, 170), size=(1500, 60)), 30))
    panel.add(button("ControlsReset", rect((0.5, 0), pos=(-240, 70), size=(440, 90)), "Reset to defaults",
                     events={"onClick": [{"target": controller, "method": "ClickSound"},
                                         {"target": menu, "method": "ResetToDefaults"}]}))
    panel.add(button("ControlsBack", rect((0.5, 0), pos=(240, 70), size=(440, 90)), "Back",
                     events={"onClick": [{"target": controller, "method": "ClickSound"},
                                         {"target": menu, "method": "Close"}]}))
    root.add(Node("ControlsMenu", components=[
        {"type": "ControlsMenu", "panel": "/MenuCanvas/ControlsPanel", "optionsPanel": "/MenuCanvas/OptionsPanel",
         "keyLabels": key_labels, "invertLookLabel": labels["invertLook"],
         "hideTouchControlsLabel": labels["hideTouchControls"], "vibrationLabel": labels["vibration"],
         "captionsLabel": labels["captions"], "mouseSpeedSlider": path + "MouseSpeedSlider",
         "mouseSpeedText": path + "MouseSpeedSliderText", "sizeSlider": path + "ControlsSizeSlider",
         "sizeText": path + "ControlsSizeSliderText", "opacitySlider": path + "ControlsOpacitySlider",
         "opacityText": path + "ControlsOpacitySliderText", "messageText": path + "ControlsMessage"},
        {"type": "DialogKeys", "dialogs": ["/MenuCanvas/NewGameDialog", "/MenuCanvas/LoadGameDialog",
                                           "/MenuCanvas/NoSaveDialog"]}]))
