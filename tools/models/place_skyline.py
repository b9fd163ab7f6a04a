"""The skyline place's model, built from its layout in tools/places.py.

    blender --background --python tools/models/place_skyline.py [-- OUT.glb]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import placekit  # noqa: E402

placekit.build("skyline", light=False)
