#!/usr/bin/env python3
"""Turns what babyhouse_scene_export wrote (scene.json and its raw pictures) into a Godot 3
project whose main scene holds the same meshes, materials, camera, sun and fog, with a script
that times its frames the way the game's window frames are compared.

    godot_scene.py EXPORT_DIR PROJECT_DIR [--frames N] [--warmup N]

The game's world is left-handed (+Z forward); Godot's is right-handed (-Z forward). Mirroring Z
on both sides of every world matrix (S M S) keeps each object's place and look: the generated
meshes are all symmetric front to back, so mirroring them in their own space changes nothing.
"""
import json
import os
import shutil
import sys

# Each of the game's generated meshes as a Godot primitive of the same size (see the game's
# mesh builder for its sizes; round ones with its finest segment counts).
PRIMITIVES = {
    "box": ('CubeMesh', {"size": "Vector3( 1, 1, 1 )"}),
    "sphere": ('SphereMesh', {"radius": "0.5", "height": "1.0", "radial_segments": "32",
                              "rings": "16"}),
    "cylinder": ('CylinderMesh', {"top_radius": "0.5", "bottom_radius": "0.5", "height": "2.0",
                                  "radial_segments": "32", "rings": "1"}),
    # Godot's capsule lies along its Z axis: it is stood up along Y below.
    "capsule": ('CapsuleMesh', {"radius": "0.5", "mid_height": "1.0", "radial_segments": "32",
                                "rings": "8"}),
    "plane": ('PlaneMesh', {"size": "Vector2( 10, 10 )"}),
    "cone": ('CylinderMesh', {"top_radius": "0.0", "bottom_radius": "0.5", "height": "1.0",
                              "radial_segments": "32", "rings": "1"}),
    "quad": ('QuadMesh', {"size": "Vector2( 1, 1 )"}),
}
MIRROR = (1.0, 1.0, -1.0, 1.0)


def column_major(values):
    """16 numbers, column by column, as m[column][row]."""
    return [[values[c * 4 + r] for r in range(4)] for c in range(4)]


def to_godot(m):
    """S M S with S = diag(1, 1, -1, 1)."""
    return [[MIRROR[r] * m[c][r] * MIRROR[c] for r in range(4)] for c in range(4)]


def times(a, b):
    return [[sum(a[k][r] * b[c][k] for k in range(4)) for r in range(4)] for c in range(4)]


STAND_UP = [[1, 0, 0, 0], [0, 0, -1, 0], [0, 1, 0, 0], [0, 0, 0, 1]]  # its Z onto Y


def transform(m):
    """Godot's text form: the basis row by row, then the origin."""
    rows = [m[c][r] for r in range(3) for c in range(3)]
    origin = [m[3][0], m[3][1], m[3][2]]
    return "Transform( " + ", ".join(f"{v:.7g}" for v in rows + origin) + " )"


def colour(c, alpha=None):
    a = c[3] if alpha is None else alpha
    return f"Color( {c[0]:.6g}, {c[1]:.6g}, {c[2]:.6g}, {a:.6g} )"


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def node_name(index, path):
    base = path.rsplit("/", 1)[-1]
    safe = "".join(ch if ch.isalnum() or ch in "_-" else "_" for ch in base)
    return f"{safe}_{index}"


class Scene:
    def __init__(self, data):
        self.data = data
        self.resources = []  # (id, type, {property: text})
        self.meshes = {}
        self.materials = {}

    def resource(self, kind, props):
        self.resources.append((len(self.resources) + 1, kind, props))
        return len(self.resources)

    def mesh(self, shape):
        if shape not in self.meshes:
            kind, props = PRIMITIVES[shape]
            self.meshes[shape] = self.resource(kind, props)
        return self.meshes[shape]

    def material(self, name, opacity, on_top):
        key = (name, round(opacity, 4), on_top)
        if key in self.materials:
            return self.materials[key]
        m = self.data["materials"][name]
        alpha = m["color"][3] * opacity
        props = {"albedo_color": colour(m["color"], alpha)}
        if m.get("transparent") or alpha < 1.0:
            props["flags_transparent"] = "true"
        elif "picture" in m:  # cut-out pictures, as the game's opaque pictured meshes
            props["params_use_alpha_scissor"] = "true"
            props["params_alpha_scissor_threshold"] = "0.5"
        if on_top:
            props["flags_no_depth_test"] = "true"
            props["render_priority"] = "1"
        self.materials[key] = (self.resource("SpatialMaterial", props), m.get("picture"))
        return self.materials[key]

    def text(self):
        camera = self.data["camera"]
        light = self.data["light"]
        far = float(camera["far"])
        background = camera["background"]
        env = self.resource("Environment", {
            "background_mode": "1",
            "background_color": colour(background, 1.0),
            "ambient_light_color": colour(light["ambient"] if light else [0.58, 0.6, 0.66, 1]),
            "fog_enabled": "true",
            "fog_color": colour(background, 1.0),
            "fog_depth_begin": f"{0.6 * far:.6g}",
            "fog_depth_end": f"{far:.6g}",
            "fog_height_enabled": "false",
        })
        nodes = []
        for i, mesh in enumerate(self.data["meshes"]):
            world = to_godot(column_major(mesh["world"]))
            if mesh["shape"] == "capsule":
                world = times(world, STAND_UP)
            mat, picture = self.material(mesh["material"], mesh["opacity"], mesh["onTop"])
            lines = [f'[node name="{node_name(i, mesh["name"])}" type="MeshInstance" parent="World"]',
                     f"transform = {transform(world)}",
                     f"mesh = SubResource( {self.mesh(mesh['shape'])} )",
                     f"material_override = SubResource( {mat} )"]
            if picture:
                lines.append(f"__meta__ = {{ \"picture\": {quoted(picture)} }}")
            nodes.append("\n".join(lines))
        out = [f"[gd_scene load_steps={len(self.resources) + 2} format=2]", "",
               '[ext_resource path="res://bench.gd" type="Script" id=1]', ""]
        for rid, kind, props in self.resources:
            out.append(f'[sub_resource type="{kind}" id={rid}]')
            out.extend(f"{k} = {v}" for k, v in props.items())
            out.append("")
        out += ['[node name="House" type="Spatial"]', "script = ExtResource( 1 )", "",
                '[node name="Environment" type="WorldEnvironment" parent="."]',
                f"environment = SubResource( {env} )", "",
                '[node name="Camera" type="Camera" parent="."]',
                f"transform = {transform(to_godot(column_major(camera['world'])))}",
                "current = true",
                f"fov = {float(camera['fieldOfView']):.6g}",
                f"near = {float(camera['near']):.6g}",
                f"far = {far:.6g}", ""]
        if light:
            # The game lights a surface with 0.6 of the sun's colour over its wrapped diffuse term.
            energy = max(float(light["intensity"]), 0.0)
            out += ['[node name="Sun" type="DirectionalLight" parent="."]',
                    f"transform = {transform(to_godot(column_major(light['world'])))}",
                    f"light_color = {colour(light['color'], 1.0)}",
                    f"light_energy = {0.6 * energy:.6g}",
                    "shadow_enabled = false", ""]
        out += ['[node name="World" type="Spatial" parent="."]', ""]
        out += [n + "\n" for n in nodes]
        return "\n".join(out)


PROJECT = """config_version=4

[application]

config/name="Baby House comparison"
run/main_scene="res://house.tscn"
run/low_processor_mode=false

[display]

window/size/width=1280
window/size/height=720
window/size/resizable=false
window/vsync/use_vsync=false

[rendering]

quality/driver/driver_name="GLES2"
quality/filters/msaa=0
quality/directional_shadow/size=256
environment/default_environment=""
"""

SCRIPT = """extends Spatial
# Gives the pictured materials their pictures (raw RGBA rows, top first), then times WARMUP + COUNT
# frames at the frame loop and prints one "frame_ms X" line per frame after the warm-up, then the
# peak resident memory, and quits. With BH_GODOT_SHOT set, the last warm-up frame is saved there
# as a PNG, for looking at the conversion (the timed frames then start a frame later).

const WARMUP = %d
const COUNT = %d
var frame = 0
var last = 0
var lines = []

func _ready():
    var f = File.new()
    if f.open("res://pictures.json", File.READ) != OK:
        push_error("no pictures.json")
        return
    var pictures = parse_json(f.get_as_text())
    f.close()
    var done = {}
    for node in $World.get_children():
        if not node.has_meta("picture"):
            continue
        var material = node.material_override
        if done.has(material):
            continue
        var p = pictures[node.get_meta("picture")]
        var raw = File.new()
        if raw.open("res://" + p["file"], File.READ) != OK:
            continue
        var bytes = raw.get_buffer(raw.get_len())
        raw.close()
        var image = Image.new()
        image.create_from_data(int(p["width"]), int(p["height"]), false, Image.FORMAT_RGBA8, bytes)
        var texture = ImageTexture.new()
        texture.create_from_image(image)
        material.albedo_texture = texture
        done[material] = true

func _process(_delta):
    var now = OS.get_ticks_usec()
    if frame == WARMUP and OS.has_environment("BH_GODOT_SHOT"):
        var shot = get_viewport().get_texture().get_data()
        shot.flip_y()
        shot.save_png(OS.get_environment("BH_GODOT_SHOT"))
    if frame > WARMUP:
        lines.append("frame_ms %%.4f" %% ((now - last) / 1000.0))
    last = now
    frame += 1
    if frame > WARMUP + COUNT:
        for line in lines:
            print(line)
        print("peak_resident_kb ", peak_kb())
        get_tree().quit()

func peak_kb():
    var f = File.new()
    if f.open("/proc/self/status", File.READ) != OK:
        return -1
    var kb = -1
    while not f.eof_reached():
        var line = f.get_line()
        if line.begins_with("VmHWM:"):
            kb = int(line.substr(6, line.length()).strip_edges().split(" ")[0])
    f.close()
    return kb
"""


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    opts = dict(zip(argv[1:], argv[2:]))
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    export_dir, project = args[0], args[1]
    frames = int(opts.get("--frames", "400"))
    warmup = int(opts.get("--warmup", "100"))
    with open(os.path.join(export_dir, "scene.json")) as f:
        data = json.load(f)
    if not data.get("camera"):
        sys.stderr.write("godot_scene.py: the export has no camera\n")
        return 1
    os.makedirs(project, exist_ok=True)
    scene = Scene(data)
    with open(os.path.join(project, "house.tscn"), "w") as f:
        f.write(scene.text())
    with open(os.path.join(project, "project.godot"), "w") as f:
        f.write(PROJECT)
    with open(os.path.join(project, "bench.gd"), "w") as f:
        f.write(SCRIPT % (warmup, frames))
    with open(os.path.join(project, "pictures.json"), "w") as f:
        json.dump(data.get("pictures", {}), f)
    for p in data.get("pictures", {}).values():
        shutil.copy(os.path.join(export_dir, p["file"]), os.path.join(project, p["file"]))
    print(f"godot_scene.py: {len(data['meshes'])} meshes, {len(scene.materials)} materials "
          f"into {project}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
