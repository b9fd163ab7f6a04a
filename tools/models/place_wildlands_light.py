"""The wild lands place's model, light variant (no props, no glow), built from its layout in tools/places.py.

    blender --background --python tools/models/place_wildlands_light.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import placekit  # noqa: E402

placekit.build("wildlands", light=True)
