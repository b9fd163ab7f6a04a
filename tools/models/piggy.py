"""The piggy (tools/models/critters.py builds every four-legged toy from its table).

    blender --background --python tools/models/piggy.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import critters  # noqa: E402

critters.build("piggy")
