"""The player's fighter of the air battle: robot blue with sun-yellow wing tips, fin and
spine, so that it reads as the robot's side from the chase camera.

    blender --background --python tools/models/fighter.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import plane_parts  # noqa: E402

plane_parts.build("fighter", "robot_blue", "sun_yellow", "robot_dark", wing_sweep=8.0)
