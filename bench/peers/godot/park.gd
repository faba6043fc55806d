# The Godot 3 peer of park_bench's Park/N: builds the park that `park_bench --peer-workload`
# wrote (the walk points, fences and troughs as static bodies, the camera, every animal with
# a node for each of its meshes, its animator's two motions and a heart icon on a canvas
# layer), sets every animal off walking and times the same windows of frames as park_bench.
# The parts are plain Spatial nodes, not MeshInstances: park_bench's headless frame builds no
# draw list, and a MeshInstance would hand its transform to the (dummy) visual server every
# frame it moves, work the game's headless frame does not do. Prints one line:
#   PEER_JSON {"benchmarks": [{"name": "GodotPark/<N>", "start_us": ..., ...}]}
# in Google Benchmark's JSON shape, for bench_table.
#
#   godot3-server --path bench/peers/godot --fixed-fps 60 --script park.gd -- park_1000.json
extends SceneTree

const Animal = preload("res://animal.gd")

var animals = []
var frame = 0
var lead_in = 30
var timed = 300
var settle = 270
var window_start = 0
var steps_at_start = 0
var results = {}
var animations = {}
var sphere = null  # the body probe's shape: the query holds only its id

# The game's left-handed world, mirrored along z into Godot's right-handed one.
func vec(a):
	return Vector3(a[0], a[1], -a[2])

func quat(a):
	return Quat(-a[0], -a[1], a[2], a[3])

# The animation of one animator state ("clip", "period", "amplitude" as the workload lists it;
# null: the clip's default), shared by every animal that plays the same one.
func motion(state, fallback_clip):
	var clip = state["clip"] if state else fallback_clip
	var period = float(state["period"]) if state and state["period"] > 0 else 1.0
	var amplitude = float(state["amplitude"]) if state and state["amplitude"] > 0 else 0.1
	var key = "%s/%f/%f" % [clip, period, amplitude]
	if animations.has(key):
		return animations[key]
	var a = Animation.new()
	a.length = period
	a.loop = true
	var track = a.add_track(Animation.TYPE_VALUE)
	a.track_set_path(track, "Model:translation")
	a.track_set_interpolation_type(track, Animation.INTERPOLATION_CUBIC)
	for i in range(9):
		var u = i / 8.0
		var y = amplitude * (abs(sin(PI * u)) if clip == "hop" else sin(2.0 * PI * u))
		a.track_insert_key(track, u * period, Vector3(0, y, 0))
	animations[key] = a
	return a

func _init():
	var args = OS.get_cmdline_args()
	var path = args[args.size() - 1]
	var file = File.new()
	if file.open(path, File.READ) != OK:
		printerr("park peer: cannot read ", path)
		quit(1)
		return
	var parsed = JSON.parse(file.get_as_text())
	file.close()
	if parsed.error != OK:
		printerr("park peer: ", path, " is not JSON")
		quit(1)
		return
	build(parsed.result)

func build(w):
	seed(1)
	lead_in = int(w["frames"]["lead_in"])
	timed = int(w["frames"]["timed"])
	settle = int(w["frames"]["settle"])
	var viewport = get_root()
	viewport.size = Vector2(w["screen"][0], w["screen"][1])
	var park = Spatial.new()
	park.name = "Park"
	root.add_child(park)

	var cam = Camera.new()
	park.add_child(cam)
	var c = w["camera"]
	cam.fov = c["fov"]
	cam.near = c["near"]
	cam.far = c["far"]
	cam.look_at_from_position(vec(c["position"]), vec(c["position"]) + vec(c["forward"]), vec(c["up"]))
	cam.current = true

	for kind in [["walls", 1 << 9], ["troughs", 1 << 10]]:
		for b in w[kind[0]]:
			var body = StaticBody.new()
			body.collision_layer = kind[1]
			body.collision_mask = 0
			var shape = CollisionShape.new()
			var box = BoxShape.new()
			box.extents = Vector3(b["half_extents"][0], b["half_extents"][1], b["half_extents"][2])
			shape.shape = box
			body.add_child(shape)
			body.transform = Transform(Basis(quat(b["rotation"])), vec(b["position"]))
			park.add_child(body)

	var stages = []
	for points in w["walk_points"]:
		var stage = Spatial.new()
		park.add_child(stage)
		var nodes = []
		for p in points:
			var point = Position3D.new()
			point.translation = vec(p)
			stage.add_child(point)
			nodes.append(point)
		stages.append(nodes)

	var icons = CanvasLayer.new()
	root.add_child(icons)
	sphere = SphereShape.new()
	sphere.radius = 1.0
	var query = PhysicsShapeQueryParameters.new()
	query.set_shape(sphere)
	query.collision_mask = 1 << 10
	var herd = Spatial.new()
	park.add_child(herd)
	for a in w["animals"]:
		var animal = Animal.new()
		animal.move_speed = a["speed"]
		animal.icon_height = a["icon_height"]
		animal.probes = a["probes"]
		animal.walk_points = stages[int(a["stage"])]
		animal.camera = cam
		animal.sphere_query = query
		animal.transform = Transform(Basis(quat(a["rotation"])), vec(a["position"]))
		var model = Spatial.new()
		model.name = "Model"
		animal.add_child(model)
		for part in a["parts"]:
			var m = Spatial.new()
			m.translation = vec(part["position"])
			m.scale = Vector3(part["scale"][0], part["scale"][1], part["scale"][2])
			model.add_child(m)
		var player = AnimationPlayer.new()
		var motions = a["motions"]
		player.add_animation("Run", motion(motions.get("Run"), "hop"))
		player.add_animation("Idle A", motion(motions.get("Idle A"), "bob"))
		animal.add_child(player)
		animal.anim = player
		var icon = Control.new()
		icon.rect_size = Vector2(64, 64)
		var button = Button.new()
		button.rect_size = Vector2(64, 64)
		icon.add_child(button)
		icons.add_child(icon)
		animal.icon = icon
		herd.add_child(animal)
		animals.append(animal)

func total_steps():
	var n = 0
	for a in animals:
		n += a.steps
	return n

func _idle(_delta):
	if frame == 0:
		for a in animals:
			a.set_state(Animal.State.RUN)
	var start_at = lead_in
	var steady_at = lead_in + timed + settle
	if frame == start_at or frame == steady_at:
		steps_at_start = total_steps()
		window_start = OS.get_ticks_usec()
	elif frame == start_at + timed or frame == steady_at + timed:
		var elapsed = OS.get_ticks_usec() - window_start
		var phase = "start" if frame == start_at + timed else "steady"
		results[phase + "_us"] = elapsed / float(timed)
		results[phase + "_walking"] = (total_steps() - steps_at_start) / float(timed)
		if phase == "steady":
			var name = "GodotPark/%d" % animals.size()
			results["name"] = name
			results["run_name"] = name
			results["animals"] = animals.size()
			results["real_time"] = results["steady_us"]
			results["time_unit"] = "us"
			print("PEER_JSON ", to_json({"benchmarks": [results]}))
			quit()
	frame += 1
	return false
