"""The enemy squads' raider of the air battle: car red with a dark spine, twin fins and
swept wings, a silhouette the player tells from its own fighter at a glance.

    blender --background --python tools/models/raider.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plane_parts  # noqa: E402

plane_parts.build("raider", "car_red", "robot_dark", "robot_dark", wing_sweep=22.0, twin_fins=True)
