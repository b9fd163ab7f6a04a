#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class Skin;

/// Draws a mesh bent by joints: each vertex follows up to four `bones` (scene objects,
/// usually driven by an AnimationController) by its weights, in the vertex shader. The
/// object's own transform is not used: the bones place the mesh in the world.
///
/// `skin` names the bind pose, a part of a model file ("models/robot.glb#skin:Armature");
/// `bones` lists one object per joint of the skin, in its order. A missing bone or a count
/// that does not match draws nothing, with one log line.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::string skin;
    std::vector<Ref<SceneObject>> bones;

    static void describe(ClassBuilder<SkinnedMeshRenderer>& c);

    const Skin* skinData() const;
    /// Computes this frame's joint matrices from the bones (no allocation once sized);
    /// false when the skin, the mesh or a bone is missing (then it is not drawn).
    bool updatePose();
    /// Per joint the three rows of its world matrix times its inverse bind matrix (12 floats
    /// a joint), as the vertex shader reads them; valid after updatePose().
    const std::vector<float>& jointRows() const { return rows_; }
    /// The world box around the posed mesh; valid after updatePose().
    const Bounds& posedBounds() const { return posedBounds_; }

private:
    mutable std::string resolvedSkin_;
    mutable std::shared_ptr<const Skin> skin_;
    mutable bool skinReported_ = false;
    bool poseReported_ = false;
    std::vector<float> rows_;
    std::vector<Mat4> world_;
    std::vector<int> parentJoint_; ///< the joint whose bone is this bone's parent, or -1
    Bounds posedBounds_;
};

} // namespace engine
