/*
 * Turns the bones' transforms into the matrix rows the skinning shader reads and a world box
 * around the posed mesh. updatePose() gets the skin through skinData(), checks it against the bone
 * list, then walks the joints in order, filling world_, rows_ and the box together. A failed check
 * returns false before posedBounds_ is replaced, so the results hold only after a true return.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <limits>

#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Skin.h"

namespace engine {

void SkinnedMeshRenderer::describe(ClassBuilder<SkinnedMeshRenderer>& c) {
    c.fields(FIELD(skin), FIELD(bones));
}

const Skin* SkinnedMeshRenderer::skinData() const {
    // A failed load sets skinReported_, so the same bad name is neither retried nor logged again
    // each frame; a new name starts over.
    if (resolvedSkin_ != skin || (!skin_ && !skinReported_)) {
        resolvedSkin_ = skin;
        std::string error;
        skin_ = skin.empty() ? nullptr : AssetCache::load<Skin>(skin, error);
        skinReported_ = false;
        if (!skin_) {
            skinReported_ = true;
            Log::write("SkinnedMeshRenderer on " + object().path() + ": skin \"" + skin + "\": " +
                       (error.empty() ? "no skin named" : error) + "; nothing drawn");
        }
    }
    return skin_.get();
}

bool SkinnedMeshRenderer::updatePose() {
    const Skin* s = skinData();
    const Mesh* m = meshData();
    if (!s || !m) return false;
    const size_t n = s->jointCount();
    if (n > size_t(Skin::kMaxJoints)) {
        // One flag serves all the pose failures, so a component logs just the first of them.
        if (!poseReported_)
            Log::write("SkinnedMeshRenderer on " + object().path() + ": a skin of " + std::to_string(n) + " joints; the shader takes " +
                       std::to_string(Skin::kMaxJoints) + "; nothing drawn");
        poseReported_ = true;
        return false;
    }
    if (bones.size() != n) {
        if (!poseReported_)
            Log::write("SkinnedMeshRenderer on " + object().path() + ": " + std::to_string(bones.size()) + " bones for a skin of " +
                       std::to_string(n) + " joints; nothing drawn");
        poseReported_ = true;
        return false;
    }
    if (rows_.size() != n * 12) {
        rows_.assign(n * 12, 0.0f);
        world_.assign(n, Mat4(1));
        parentJoint_.assign(n, -2); // not looked up yet
    }
    const float big = std::numeric_limits<float>::max();
    Bounds box{Vec3(big), Vec3(-big)};
    for (size_t j = 0; j < n; ++j) {
        const SceneObject* bone = bones[j].get();
        if (!bone) {
            if (!poseReported_) Log::write("SkinnedMeshRenderer on " + object().path() + ": bone " + std::to_string(j) + " is gone; nothing drawn");
            poseReported_ = true;
            return false;
        }
        // A bone whose parent is an earlier joint reuses that joint's world matrix, so a
        // chain costs one multiply a joint rather than a walk to the root.
        int& p = parentJoint_[j];
        // Only earlier joints are searched, because world_ of a later one still holds the previous
        // pose. A cached parent is dropped when the bone has been reparented; with -1 the bone's
        // own localToWorld() is used.
        if (p == -2 || (p >= 0 && bones[size_t(p)].get() != bone->parent())) {
            p = -1;
            for (size_t k = 0; k < j; ++k)
                if (bones[k].get() == bone->parent()) p = int(k);
        }
        const Mat4 local = glm::translate(Mat4(1), bone->localPosition()) * glm::mat4_cast(bone->localRotation()) *
                           glm::scale(Mat4(1), bone->localScale());
        world_[j] = p >= 0 ? world_[size_t(p)] * local : bone->localToWorld();
        const Mat4 skinning = world_[j] * s->inverseBind[j];
        float* r = &rows_[j * 12];
        // glm indexes by column first, so this stores the matrix row by row: joint 2's x
        // translation, skinning[3][0], lands in rows_[27].
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) r[row * 4 + col] = skinning[col][row];
        if (j < s->jointBounds.size() && s->jointBounds[j].min.x <= s->jointBounds[j].max.x) {
            const Bounds b = s->jointBounds[j].transformed(world_[j]);
            box.min = glm::min(box.min, b.min);
            box.max = glm::max(box.max, b.max);
        }
    }
    // With no joint box to go by, the bounds shrink to a point at the first joint's origin, or the
    // world origin without joints.
    if (box.min.x > box.max.x) box = {Vec3(world_.empty() ? Vec3(0) : Vec3(world_[0][3])), Vec3(world_.empty() ? Vec3(0) : Vec3(world_[0][3]))};
    posedBounds_ = box;
    return true;
}

} // namespace engine
