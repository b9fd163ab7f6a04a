"""What the traffic cars share (saloon.py, van.py, taxi.py): a body in two meshes, the paint
(white here: each car of the traffic gets its own colour in the game) and the trim that keeps
its colours (glass, bumpers, lamps), and four wheel nodes the game turns. Not a model itself.
"""
import math

import toybox as tb


def traffic_car(name, length, width, paint, trim, wheel_base, track, wheel_radius=0.42):
    """`paint` and `trim`: part lists made with the toybox makers; wheels at +-track/2 across,
    +-wheel_base/2 along, 0.4 m wide. Builds the car facing -Y and exports content/models/<name>.glb."""
    mat = tb.toy_material(name.capitalize() + "Toy", roughness=0.45)
    body = tb.join(name.capitalize() + "Paint", paint, mat)
    tb.coarse_copy(body, 0.35)
    tb.join(name.capitalize() + "Trim", trim, mat)
    x, y = track / 2, wheel_base / 2
    tb.wheels([("WheelFL", (x, -y, wheel_radius)), ("WheelFR", (-x, -y, wheel_radius)),
               ("WheelRL", (x, y, wheel_radius)), ("WheelRR", (-x, y, wheel_radius))],
              wheel_radius, 0.3, mat, name.capitalize() + "Wheel", vertices=14)
    tb.export(name)


def lamps(length, width, z, front="sun_yellow", back="car_red"):
    """Head and tail lamps at both ends of a body `length` long."""
    out = []
    for side, x in (("L", 1), ("R", -1)):
        out.append(tb.box("Head." + side, (0.34, 0.06, 0.16), (x * width * 0.32, -length / 2 - 0.01, z), front,
                          bevel=0.03, segments=1))
        out.append(tb.box("Tail." + side, (0.3, 0.06, 0.14), (x * width * 0.34, length / 2 + 0.01, z), back,
                          bevel=0.03, segments=1))
    return out


def bumpers(length, width, z):
    return [tb.box("Bumper." + end, (width + 0.06, 0.22, 0.2), (0, s * (length / 2 + 0.02), z), "hub", bevel=0.08)
            for end, s in (("Front", -1), ("Back", 1))]


def side_windows(x, y, z, length, height, pillars=1):
    """Glass along both sides, split by `pillars` dark posts."""
    out = []
    for side, sx in (("L", 1), ("R", -1)):
        out.append(tb.box("Windows." + side, (0.05, length, height), (sx * x, y, z), "glass", bevel=0.02, segments=1))
        for k in range(pillars):
            py = y - length / 2 + length * (k + 1) / (pillars + 1)
            out.append(tb.box("Pillar.%s%d" % (side, k), (0.07, 0.08, height + 0.02), (sx * x, py, z), "robot_dark",
                              bevel=0.01, segments=1))
    return out


def tilted(name, size, location, colour, degrees):
    return tb.box(name, size, location, colour, bevel=0.03, segments=1, rotation=(math.radians(degrees), 0, 0))
