/*
 * Generates a test character as the bytes of one binary glTF file, entirely in memory. Numeric
 * data is appended to a single buffer while a JSON document describing it grows alongside, and the
 * accessor index returned for each block links the two. The joint tree comes first, because its
 * world positions place the skin and give the inverse bind matrices; the clips are added last,
 * before both parts are packed together.
 */
#pragma once
// A skinned character made in code as a .glb: `joints` joints in a tree (a spine with limbs
// branching off it), a tube of skin around each joint (about `triangles` in all, each vertex
// on its joint and its parent), and three clips (idle, run, attack) of 1 s with a rotation key
// every 1/30 s on every joint.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bench {

// Needs at least one joint, since the triangle budget is divided by the joint count, and joint
// numbers must fit the 16-bit skin indices. The triangle count is a target, cut down to whole
// rings with at least one per joint.
inline std::vector<unsigned char> syntheticRig(int joints, int triangles) {
    using nlohmann::json;
    json j = {{"asset", {{"version", "2.0"}}}};
    std::vector<unsigned char> bin;
    auto add = [&](const void* p, size_t bytes, int componentType, const char* type, size_t count) {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, so each block starts on a 4-byte boundary; an offset survives
        // the resize moving the storage.
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, p, bytes);
        j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        j["accessors"].push_back({{"bufferView", j["bufferViews"].size() - 1}, {"componentType", componentType}, {"type", type}, {"count", count}});
        return int(j["accessors"].size() - 1);
    };
    // The tree: joints 0..7 a spine, every later joint hangs off one of the spine joints or
    // off the joint before it, so chains of 3 branch from the spine.
    std::vector<int> parent(size_t(joints), -1);
    // A parent's number is below its child's, which the single pass over world positions relies
    // on. Joint 8 hangs off 1 + 8 % 7 = 2, joints 9 and 10 continue that chain, and joint 11
    // starts the next at 5.
    for (int i = 1; i < joints; ++i) parent[size_t(i)] = i < 8 ? i - 1 : ((i - 8) % 3 == 0 ? 1 + (i % 7) : i - 1);
    std::vector<float> world(size_t(joints) * 3);
    for (int i = 0; i < joints; ++i) {
        const float side = i < 8 ? 0.0f : ((i / 3) % 2 ? 0.25f : -0.25f);
        const float local[3] = {i < 8 ? 0.0f : side, i == 0 ? 1.0f : (i < 8 ? 0.12f : -0.15f), 0};
        for (int k = 0; k < 3; ++k) world[size_t(i) * 3 + size_t(k)] = local[k] + (i ? world[size_t(parent[size_t(i)]) * 3 + size_t(k)] : 0);
        json node = {{"name", "J" + std::to_string(i)}, {"translation", {local[0], local[1], local[2]}}};
        j["nodes"].push_back(node);
    }
    for (int i = 1; i < joints; ++i) j["nodes"][size_t(parent[size_t(i)])]["children"].push_back(i);
    // Skin tubes: rings x segments quads per joint.
    const int perJoint = std::max(triangles / joints, 8);
    // A ring of 10 quads is 20 triangles: 4000 triangles over 40 joints give 100 each, hence 5
    // rings.
    const int segments = 10, rings = std::max(perJoint / (2 * segments), 1);
    std::vector<float> pos, nrm, wts;
    std::vector<uint16_t> jts;
    std::vector<uint32_t> idx;
    for (int i = 0; i < joints; ++i) {
        const uint32_t first = uint32_t(pos.size() / 3);
        const int p = parent[size_t(i)] < 0 ? i : parent[size_t(i)];
        for (int r = 0; r <= rings; ++r)
            for (int s = 0; s <= segments; ++s) {
                const float a = 6.2831853f * float(s) / float(segments), t = float(r) / float(rings);
                const float c = std::cos(a), sn = std::sin(a);
                pos.insert(pos.end(), {world[size_t(i) * 3] + 0.05f * c, world[size_t(i) * 3 + 1] - 0.1f * t, world[size_t(i) * 3 + 2] + 0.05f * sn});
                nrm.insert(nrm.end(), {c, 0, sn});
                jts.insert(jts.end(), {uint16_t(i), uint16_t(p), 0, 0});
                // The weights sum to 1: wholly this joint at the top, shared equally with the
                // parent at the bottom. The root names itself twice.
                wts.insert(wts.end(), {1 - 0.5f * t, 0.5f * t, 0, 0});
            }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // A ring holds 11 vertices, the last repeating the first's position to close the
                // tube, so d lies directly below a on the next ring.
                const uint32_t a = first + uint32_t(r * (segments + 1) + s), b = a + 1, d = a + uint32_t(segments + 1), e = d + 1;
                idx.insert(idx.end(), {a, d, e, a, e, b});
            }
    }
    const size_t n = pos.size() / 3;
    const int aPos = add(pos.data(), pos.size() * 4, 5126, "VEC3", n);
    const int aNrm = add(nrm.data(), nrm.size() * 4, 5126, "VEC3", n);
    const int aJts = add(jts.data(), jts.size() * 2, 5123, "VEC4", n);
    const int aWts = add(wts.data(), wts.size() * 4, 5126, "VEC4", n);
    const int aIdx = add(idx.data(), idx.size() * 4, 5125, "SCALAR", idx.size());
    std::vector<float> ibm;
    // The bind pose has no rotation, so the inverse is the negated world position, in the last
    // column of a column-major matrix.
    for (int i = 0; i < joints; ++i)
        ibm.insert(ibm.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -world[size_t(i) * 3], -world[size_t(i) * 3 + 1], -world[size_t(i) * 3 + 2], 1});
    const int aIbm = add(ibm.data(), ibm.size() * 4, 5126, "MAT4", size_t(joints));
    j["meshes"] = {{{"name", "Skin"},
                    {"primitives", {{{"attributes", {{"POSITION", aPos}, {"NORMAL", aNrm}, {"JOINTS_0", aJts}, {"WEIGHTS_0", aWts}}}, {"indices", aIdx}}}}}};
    // The joints took nodes 0 to joints - 1, so Body gets index joints and Rig joints + 1; the
    // links below depend on this order.
    j["nodes"].push_back({{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
    json rigChildren = {0, joints};
    j["nodes"].push_back({{"name", "Rig"}, {"children", rigChildren}});
    j["scenes"] = {{{"nodes", {joints + 1}}}};
    json skinJoints = json::array();
    for (int i = 0; i < joints; ++i) skinJoints.push_back(i);
    j["skins"] = {{{"name", "RigSkin"}, {"joints", skinJoints}, {"inverseBindMatrices", aIbm}}};
    // Clips: every joint swings about x (and the limbs about z) with its own phase.
    const int keys = 31;
    std::vector<float> times(keys);
    for (int k = 0; k < keys; ++k) times[size_t(k)] = float(k) / 30.0f;
    const int aTimes = add(times.data(), times.size() * 4, 5126, "SCALAR", times.size());
    const char* names[] = {"idle", "run", "attack"};
    for (int c = 0; c < 3; ++c) {
        json anim = {{"name", names[c]}};
        for (int i = 0; i < joints; ++i) {
            std::vector<float> q;
            for (int k = 0; k < keys; ++k) {
                // The sine has a period of 1 s, so keys 0 and 30 hold the same pose and a clip can
                // loop without a jump. The swing is 0.1, 0.4 and 0.7 rad for the three clips.
                const float angle = (0.1f + 0.3f * float(c)) * std::sin(6.2831853f * (times[size_t(k)] + 0.05f * float(i)));
                q.insert(q.end(), {std::sin(angle / 2), 0, 0, std::cos(angle / 2)});
            }
            const int aRot = add(q.data(), q.size() * 4, 5126, "VEC4", size_t(keys));
            anim["samplers"].push_back({{"input", aTimes}, {"output", aRot}});
            anim["channels"].push_back({{"sampler", i}, {"target", {{"node", i}, {"path", "rotation"}}}});
        }
        j["animations"].push_back(anim);
    }
    // Must follow the last add and precede the dump, so that the JSON carries the final length.
    j["buffers"] = {{{"byteLength", bin.size()}}};
    while (bin.size() % 4) bin.push_back(0);
    std::string text = j.dump();
    while (text.size() % 4) text += ' ';
    std::vector<unsigned char> out = {'g', 'l', 'T', 'F'};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    u32(2);
    // 28 is the 12-byte file header plus two 8-byte chunk headers; both chunks are already padded
    // here.
    u32(uint32_t(28 + text.size() + bin.size()));
    u32(uint32_t(text.size()));
    u32(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    u32(uint32_t(bin.size()));
    u32(0x004E4942);
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

} // namespace bench
