# One walking animal, the same state machine as the game's Actor: idle 2 to 7 s, pick a walk
# point of its stage, walk to it at its speed turning towards it, arrive within a radius drawn
# from 1 to 2 each frame; a ray 3 units along the park's forward axis from 1 unit up drops the
# walk point on a fence (layer 9), else a sphere of radius 1 swept 5 units stops it on a
# trough (layer 10). Its icon follows it on the screen through the camera.
extends Spatial

enum State { IDLE, RUN, NONE }

const WALL_MASK = 1 << 9
const TROUGH_MASK = 1 << 10
const PROBE_LIFT = Vector3(0, 1, 0)
# The game's +z, mirrored into Godot's right-handed world.
const FORWARD = Vector3(0, 0, -1)
const WALL_REACH = 3.0
const BODY_REACH = 5.0
const TURN_RATE = 10.0

var state = State.NONE
var move_speed = 3.0
var icon_height = 4.0
var probes = true
var walk_points = []       # the Position3D nodes of its stage
var target = null          # one of them, or null
var icon = null            # a Control on the icon layer
var camera = null
var anim = null            # its AnimationPlayer
var sphere_query = null    # shared: a sphere of radius 1 against layer 10
var steps = 0              # frames in which it moved

func set_state(s):
	if s == state:
		return
	state = s
	if s == State.RUN:
		anim.play("Run")
	elif s == State.IDLE:
		idle()

func idle():
	anim.play("Idle A")
	yield(get_tree().create_timer(rand_range(2.0, 7.0), false), "timeout")
	target = null
	if state != State.RUN:
		state = State.RUN
		anim.play("Run")

func _process(delta):
	follow_icon()
	move_actor(delta)
	check_wall()
	search_enemy()

func follow_icon():
	if icon == null:
		return
	icon.rect_position = camera.unproject_position(global_transform.origin + Vector3(0, icon_height, 0))

func move_actor(delta):
	if state != State.RUN or target == null:
		return
	var xf = global_transform
	var to = target.global_transform.origin - xf.origin
	var length = to.length()
	if not (length > 1e-5):
		return
	var d = to / length
	xf.origin += d * move_speed * delta
	var facing = xf.basis.get_rotation_quat()
	var look = facing
	if abs(d.x) >= 1e-6 or abs(d.z) >= 1e-6:
		look = Transform().looking_at(d, Vector3.UP).basis.get_rotation_quat()
	var t = clamp(delta * TURN_RATE, 0.0, 1.0)
	if facing.dot(look) < 0.0:
		look = -look
	var q = Quat(facing.x + (look.x - facing.x) * t, facing.y + (look.y - facing.y) * t,
			facing.z + (look.z - facing.z) * t, facing.w + (look.w - facing.w) * t).normalized()
	xf.basis = Basis(q)
	global_transform = xf
	steps += 1

func check_wall():
	if state != State.RUN or not probes:
		return
	var space = get_world().direct_space_state
	var origin = global_transform.origin + PROBE_LIFT
	if not space.intersect_ray(origin, origin + FORWARD * WALL_REACH, [], WALL_MASK).empty():
		target = null
		return
	sphere_query.transform = Transform(Basis(), origin)
	var motion = space.cast_motion(sphere_query, FORWARD * BODY_REACH)
	if motion.size() == 2 and motion[1] < 1.0 and state == State.RUN:
		set_state(State.IDLE)

func search_enemy():
	if state != State.RUN:
		return
	if target == null:
		if walk_points.empty():
			set_state(State.IDLE)
			return
		target = walk_points[randi() % walk_points.size()]
		return
	var a = global_transform.origin
	var b = target.global_transform.origin
	a.y = 0.0
	b.y = 0.0
	next_pos_search(a.distance_to(b))

func next_pos_search(distance):
	var arrive = rand_range(1.0, 2.0)
	if distance <= arrive and target != null:
		set_state(State.IDLE)
	elif state != State.RUN:
		state = State.RUN
		anim.play("Run")
