/*
 * Turns measurements of horses, jockeys, small animals and a wasp into skinned models for a scene.
 * A build's numbers become a skeleton with rounded parts and paints, written in standing
 * coordinates; buildCreature meshes them, and clips are made for the skeleton that comes back with
 * the mesh. Finished assets sit in an array of slots, each filled once under its own flag and
 * shared by the models made from it. Those models vary by tint, texture and scale. Bones must be
 * added before the parts hung on them, and the order of parts and paints shows in the result.
 */
#include "game/content/creatures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"

using namespace engine;

namespace content {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The zebra's pattern coordinates run once round each bone and over its
// whole height (v = 1.5 * repeat * metres), so its stripes know legs from body.
constexpr float kZebraUvRepeat = 0.4f;
// The wasp's run once along it (v = 0.75 a metre), so its one band pattern
// covers it from sting to head without repeating.
constexpr float kWaspUvRepeat = 0.5f;

// ---- shape authoring in rest-pose coordinates ------------------------------------
// Parts are written where they sit on the standing creature (metres, feet at
// the origin, facing +z); the helper turns them into each bone's own space.
struct Author {
    ShapeDef def;
    // Runs parallel to the skeleton's bones: entry b belongs to bone b. That holds as long as
    // bones are added through bone() alone, which pushes one entry for each.
    std::vector<Mat4> inverse; // rest model matrix of each bone, inverted

    // Takes the joint's place on the standing creature and hands the skeleton an offset from the
    // parent. The jockey's Spine at height 1.1 under a Pelvis at 0.95 becomes 0.15 up. The parent
    // must already have been added; without one the position is used as it stands.
    int bone(const char* name, const char* parent, Vec3 at) {
        const int p = parent ? def.skeleton.find(parent) : -1;
        Vec3 local = at;
        if (p >= 0) local = Vec3(inverse[std::size_t(p)] * Vec4(at, 1.0f));
        const int b = def.skeleton.addBone(name, p, local);
        // Read back from the skeleton after adding, so the matrix includes the whole chain of
        // parents above the new bone.
        inverse.push_back(glm::inverse(def.skeleton.bindMatrices()[std::size_t(b)]));
        return b;
    }
    // The result goes straight into local() as an index, so the name must be that of a bone added
    // earlier.
    int id(const std::string& name) const { return def.skeleton.find(name); }
    Vec3 local(int b, Vec3 at) const { return Vec3(inverse[std::size_t(b)] * Vec4(at, 1.0f)); }

    // Each end is stored in its own bone's space, so when the two bones move apart in another pose
    // the cone spans the gap between them. This is how necks, tails and the wasp's waist stay
    // joined.
    void cone(const std::string& boneA, Vec3 a, float ra, const std::string& boneB, Vec3 b,
              float rb, float blend, int tint) {
        ShapePart p;
        p.kind = ShapePart::Kind::Cone;
        p.bone = id(boneA);
        p.boneB = id(boneB);
        p.a = local(p.bone, a);
        p.b = local(p.boneB, b);
        p.ra = ra;
        p.rb = rb;
        p.blend = blend;
        p.tint = tint;
        def.parts.push_back(p);
    }
    void cone(const std::string& bone, Vec3 a, float ra, Vec3 b, float rb, float blend, int tint) {
        cone(bone, a, ra, bone, b, rb, blend, tint);
    }
    // Only the centre is moved into the bone's space. The radii and rotation are stored as given,
    // which matches the model's axes because the bones are added here without any rotation.
    void blob(const std::string& bone, Vec3 centre, Vec3 radii, float blend, int tint,
              Quat rotation = Quat(1, 0, 0, 0)) {
        ShapePart p;
        p.kind = ShapePart::Kind::Ellipsoid;
        p.bone = id(bone);
        p.a = local(p.bone, centre);
        p.radii = radii;
        p.rotation = rotation;
        p.blend = blend;
        p.tint = tint;
        def.parts.push_back(p);
    }
    // Leaves the paint's `sink` at its default. The centre is converted to the bone's space but
    // `ontoSurface` isn't, since it is a direction in the model's space.
    void paint(const std::string& bone, Vec3 centre, Vec3 radii, int tint,
               Vec3 ontoSurface = Vec3(0.0f)) {
        const int b = id(bone);
        def.paints.push_back({b, local(b, centre), radii, tint, ontoSurface});
    }
};

// ---- four-legged creatures ---------------------------------------------------------

struct Quadruped {
    std::string name = "horse";
    // Grid spacing in metres, so it also limits the thinnest thing that can show. Eyes and antlers
    // are widened to a little over one cell where their own size would fall below it.
    float cell = 0.025f;
    float spread = 0.19f;             // half the distance between left and right legs
    // Doubles as the measure of size: blends, joints and small features are scaled by bodyY / 1.4,
    // and so are stride lengths and the body's bob in the clips. Changing it alone therefore
    // changes far more than the height of the barrel.
    float bodyY = 1.40f;              // barrel centre height
    // For barrel, chest and rump alike: half the width, half the height and half the length. The
    // elbow, stifle, mane, tail and saddle are placed from these, so they move along with a change
    // here.
    Vec3 barrel{0.32f, 0.37f, 0.62f}; // radii
    Vec3 chest{0.29f, 0.38f, 0.32f};
    Vec3 rump{0.31f, 0.36f, 0.36f};
    float chestZ = 0.55f, hipsZ = -0.55f; // where the legs hang
    // The angle is in degrees above level, measured from straight ahead. neckBase and neckTop are
    // radii at the two ends of the neck.
    float neckLength = 0.78f, neckAngle = 52.0f, neckBase = 0.26f, neckTop = 0.135f;
    // headAngle is in degrees below level, the opposite sense to neckAngle. poll and muzzle are
    // the head's radii at its back and front ends, and most features of the face are placed in
    // multiples of them.
    float headLength = 0.45f, headAngle = 48.0f, poll = 0.13f, muzzle = 0.085f;
    float earLength = 0.17f, earWidth = 0.035f, earTilt = 0.0f; // tilt: outwards, metres
    float legThickness = 1.0f;                                  // scales every limb radius
    float hoofSize = 1.0f;
    bool hooves = true; // else paws
    bool mane = true;
    float tailLength = 1.0f, tailThickness = 1.0f, tailLift = 0.0f; // lift: 0 hangs, 1 level
    bool cheek = true;
    // What sets the wild species apart (metres; 0 for none). The pale slot
    // (horse_tint::Blaze) paints the belly and rump patch, or the tusks,
    // when the face carries no blaze.
    bool blaze = true;
    // Uses the same tint slot as blaze, antlers and tusks, so a creature with several of these
    // shows them all in one colour.
    bool paleBelly = false;
    float hornLength = 0.0f; // swept back from the poll, tips turning up
    float antlers = 0.0f;    // a stag's branching antlers, their height
    float tuskLength = 0.0f; // curving up from the sides of the snout
    float maneHeight = 1.0f; // a standing mane stands higher and thicker
    float crest = 0.0f;      // a bristly ridge from the withers to the rump
    float tailTuft = 0.0f;   // a tuft's radius at the tail's end
    float eyeSize = 1.0f;    // of a horse's eye, at its size
    bool nostrils = true;    // painted dark (the eyes' slot); else the muzzle's
    // Has to agree with any texture drawn for particular places on the body, as the zebra's is.
    float uvRepeat = 2.0f;
};

// Works from the root outwards: all the bones first, then the parts, with the paints for legs,
// belly and face after them. Each part blends into the ones before it and later paints cover
// earlier ones, so moving a block can change the shape or the colours even though its numbers stay
// the same.
ShapeDef quadrupedShape(const Quadruped& q) {
    Author a;
    a.def.name = q.name;
    a.def.skeleton = Skeleton(q.name);
    a.def.cell = q.cell;
    a.def.uvRepeat = q.uvRepeat;
    const float by = q.bodyY;
    const float t = q.legThickness;
    const Vec3 chestAt{0, by + 0.02f * by, q.chestZ};
    const Vec3 hipsAt{0, by + 0.06f * by, q.hipsZ};
    a.bone("Root", nullptr, {0, 0, 0});
    a.bone("Body", "Root", {0, by, 0});
    a.bone("Hips", "Body", hipsAt);
    a.bone("Chest", "Body", chestAt);
    const float na = glm::radians(q.neckAngle);
    // Level ahead is +z, so the sine gives the climb and the cosine the reach. At 52 degrees and a
    // length of 0.78 the poll lies about 0.61 above and 0.48 ahead of the neck's base.
    const Vec3 neckDir{0, std::sin(na), std::cos(na)};
    const Vec3 neckBase{0, by + q.chest.y * 0.3f, q.chestZ + q.chest.z * 0.45f};
    const Vec3 neckMid = neckBase + neckDir * (q.neckLength * 0.55f);
    const Vec3 pollAt = neckBase + neckDir * q.neckLength;
    a.bone("Neck1", "Chest", neckBase);
    a.bone("Neck2", "Neck1", neckMid);
    a.bone("Head", "Neck2", pollAt);
    const float ha = glm::radians(q.headAngle);
    const Vec3 headDir{0, -std::sin(ha), std::cos(ha)};
    const Vec3 muzzleAt = pollAt + headDir * q.headLength;
    // The tail from the top of the rump, hanging back and down.
    const Vec3 tailRoot{0, by + q.rump.y * 0.85f, q.hipsZ - q.rump.z * 0.92f};
    const float tl = q.tailLength;
    // A lift of 0 gives (0, -0.8, -0.6), down and back; a lift of 1 cancels the downward share and
    // leaves straight back. The second direction does the same but hangs more steeply when the
    // lift is small. Normalising keeps the lift from changing the tail's length, which is 1.06 *
    // tl over its three pieces.
    const Vec3 tailDir1 = glm::normalize(Vec3(0, -0.8f + 0.8f * q.tailLift, -0.6f));
    const Vec3 tailDir2 = glm::normalize(Vec3(0, -1.0f + q.tailLift, -0.25f - 0.5f * q.tailLift));
    const Vec3 tail2 = tailRoot + tailDir1 * (0.32f * tl);
    const Vec3 tail3 = tail2 + tailDir2 * (0.42f * tl);
    const Vec3 tailEnd = tail3 + tailDir2 * (0.32f * tl);
    a.bone("Tail1", "Hips", tailRoot);
    a.bone("Tail2", "Tail1", tail2);
    a.bone("Tail3", "Tail2", tail3);

    // Legs: front from the elbow, hind from the stifle.
    const float elbowY = by - q.chest.y * 0.72f;
    const float stifleY = by - q.rump.y * 0.55f;
    // About a fifth of the elbow's height, but at least 3 cm. The rabbit needs that floor: its
    // elbow is at 0.16 - 0.07 * 0.72 = 0.11, which would put the fetlock at 0.02. The hoof joint
    // follows from the result, so it stays below the fetlock.
    const float fetlockY = std::max(0.2f * elbowY / 1.12f, 0.03f);
    const float hoofY = fetlockY * 0.42f;
    struct Leg {
        const char* name;
        float side;
        bool front;
    };
    // Side -1 is left and negative x. The names become the stems of the leg bones, FL1 to HR3,
    // which quadrupedClips looks up again, so the two lists must agree.
    const Leg legs[] = {{"FL", -1, true}, {"FR", 1, true}, {"HL", -1, false}, {"HR", 1, false}};
    struct Joints {
        Vec3 top, mid, low, foot;
    };
    // Called once for the bones and again for the parts, so flesh and joints can't drift apart.
    auto joints = [&](const Leg& l) {
        const float x = q.spread * l.side;
        // The foreleg's joints step gently forwards going down. In the hind leg the second joint
        // is set well back: at a body height of 1.4 the stifle is 0.11 ahead of the hips and the
        // hock 0.22 behind them, which gives the leg its backward angle.
        if (l.front)
            return Joints{{x, elbowY, q.chestZ + 0.03f * by},
                          {x, elbowY * 0.5f, q.chestZ + 0.05f * by},
                          {x, fetlockY, q.chestZ + 0.07f * by},
                          {x, hoofY, q.chestZ + 0.12f * by}};
        return Joints{{x, stifleY, q.hipsZ + 0.08f * by},
                      {x, stifleY * 0.57f, q.hipsZ - 0.16f * by},
                      {x, fetlockY, q.hipsZ - 0.1f * by},
                      {x, hoofY, q.hipsZ - 0.05f * by}};
    };
    for (const Leg& l : legs) {
        const Joints j = joints(l);
        const std::string n = l.name;
        // The upper bone hangs from the chest or the hips rather than from Body, so the legs
        // follow the small counter-turns the gaits give those two.
        a.bone((n + "1").c_str(), l.front ? "Chest" : "Hips", j.top);
        a.bone((n + "2").c_str(), (n + "1").c_str(), j.mid);
        a.bone((n + "3").c_str(), (n + "2").c_str(), j.low);
    }

    using namespace horse_tint;
    const float s = by / 1.4f; // size relative to a horse, for the small features
    // The trunk: barrel, chest and hindquarters, with the withers' ridge.
    a.blob("Body", {0, by, 0}, q.barrel, 0.0f, Coat);
    // Blend radii grow with s, so a dog's joints are rounded in the same proportion as a horse's.
    a.blob("Chest", {0, by - 0.02f * s, q.chestZ}, q.chest, 0.16f * s, Coat);
    a.blob("Hips", {0, by + 0.07f * s, q.hipsZ - 0.03f * s}, q.rump, 0.16f * s, Coat);
    a.blob("Chest", {0, by + q.chest.y * 0.82f, q.chestZ - 0.1f * s},
           {q.chest.x * 0.35f, q.chest.y * 0.3f, q.chest.z * 0.9f}, 0.1f * s, Coat);
    // Neck and head.
    a.cone("Neck1", neckBase, q.neckBase, "Neck2", neckMid, (q.neckBase + q.neckTop) * 0.5f,
           0.12f * s, Coat);
    // Starts at the radius the lower cone ended with, the mean of neckBase and neckTop, so the
    // neck has no step at its middle bone.
    a.cone("Neck2", neckMid, (q.neckBase + q.neckTop) * 0.5f, "Head", pollAt, q.neckTop, 0.06f * s,
           Coat);
    a.cone("Head", pollAt, q.poll, muzzleAt, q.muzzle, 0.05f * s, Coat);
    if (q.cheek)
        a.blob("Head", pollAt + headDir * (q.headLength * 0.22f) + Vec3(0, -q.poll * 0.45f, 0),
               {q.poll * 0.8f, q.poll, q.poll}, 0.05f * s, Coat);
    // Sits on the end of the head's cone and slightly wider than it, so the nose belongs to this
    // part and takes the Muzzle slot.
    a.blob("Head", muzzleAt + Vec3(0, -q.muzzle * 0.1f, 0),
           {q.muzzle * 1.08f, q.muzzle, q.muzzle * 1.2f}, 0.04f * s, Muzzle);
    for (float side : {-1.0f, 1.0f}) {
        // Placed in multiples of the poll's radius, which keeps the ears rooted in the skull on a
        // rabbit as on a horse. The tip leans back by a quarter of the ear's length and out by
        // earTilt.
        const Vec3 base = pollAt + Vec3(side * q.poll * 0.48f, q.poll * 0.45f, -q.poll * 0.2f);
        const Vec3 tip =
            base + Vec3(side * (0.02f * s + q.earTilt), q.earLength, -q.earLength * 0.25f);
        a.cone("Head", base, q.earWidth, tip, q.earWidth * 0.3f, 0.02f * s, Coat);
    }
    if (q.mane) {
        const Vec3 up{0, 1, 0};
        // A height of 1 gives no lift. The zebra's 1.7 raises the ridge by 0.7 * 0.05 * 0.714 =
        // 0.025 m and also thickens its cones by 1.7, so the mane grows both ways at once.
        const float mh = q.maneHeight, lift = (mh - 1.0f) * 0.05f * s;
        const Vec3 maneLow = neckBase + up * (q.neckBase * 0.95f + lift) + Vec3(0, 0, -0.06f * s);
        const Vec3 maneMid = neckMid + up * ((q.neckBase + q.neckTop) * 0.5f * 0.92f + lift);
        const Vec3 maneTop = pollAt + up * (q.neckTop * 0.95f + lift);
        a.cone("Neck1", maneLow, 0.06f * s * mh, "Neck2", maneMid, 0.055f * s * mh, 0.025f * s,
               Mane);
        a.cone("Neck2", maneMid, 0.055f * s * mh, "Head", maneTop, 0.045f * s * mh, 0.02f * s,
               Mane);
        // The forelock between the ears.
        a.blob("Head", pollAt + headDir * 0.06f * s + Vec3(0, q.poll * 0.75f, 0),
               Vec3(0.045f, 0.04f, 0.07f) * s, 0.02f * s, Mane);
    }
    // Tail.
    const float tt = q.tailThickness * s;
    // The tail's pieces share their radii where they meet and each end hangs on its own bone, so
    // the tail bends without a step. It is tinted as mane, so the two can't be coloured apart.
    a.cone("Tail1", tailRoot, 0.07f * tt, "Tail2", tail2, 0.085f * tt, 0.05f * s, Mane);
    a.cone("Tail2", tail2, 0.085f * tt, "Tail3", tail3, 0.08f * tt, 0.03f * s, Mane);
    a.cone("Tail3", tail3, 0.08f * tt, tailEnd, 0.04f * tt, 0.03f * s, Mane);
    if (q.tailTuft > 0.0f)
        a.blob("Tail3", tailEnd, Vec3(q.tailTuft, q.tailTuft * 1.8f, q.tailTuft), 0.03f * s, Mane);
    // Horns, tusks and the crest.
    if (q.hornLength > 0.0f)
        for (float side : {-1.0f, 1.0f}) {
            // The two pieces rise 0.55 and 0.45 of hornLength, so the length is really the height
            // reached. The first leans back by 0.35 of it and the second comes slightly forwards,
            // which makes the curve.
            const float h = q.hornLength;
            const Vec3 base = pollAt + Vec3(side * q.poll * 0.32f, q.poll * 0.7f, q.poll * 0.15f);
            const Vec3 mid = base + Vec3(side * 0.1f * h, 0.55f * h, -0.35f * h);
            const Vec3 tip = mid + Vec3(side * 0.04f * h, 0.45f * h, 0.05f * h);
            const float r = std::max(0.06f * h, 0.014f);
            // Horns take the Hoof slot, so tinting the hooves colours them too.
            a.cone("Head", base, r, mid, r * 0.7f, 0.015f * s, Hoof);
            a.cone("Head", mid, r * 0.7f, tip, r * 0.35f, 0.01f * s, Hoof);
        }
    if (q.antlers > 0.0f)
        for (float side : {-1.0f, 1.0f}) {
            // A beam up, out and back, with two tines reaching forwards.
            const float l = q.antlers, r = std::max(0.05f * l, q.cell * 1.1f);
            // The beam's radius is at least 1.1 cells so the grid can catch it. For the deer, 0.05
            // * 0.32 = 0.016 is less than 1.1 * 0.017 = 0.0187, so the larger is used.
            const Vec3 base = pollAt + Vec3(side * q.poll * 0.35f, q.poll * 0.75f, -q.poll * 0.1f);
            const Vec3 mid = base + Vec3(side * 0.3f * l, 0.5f * l, -0.2f * l);
            const Vec3 tip = mid + Vec3(side * 0.12f * l, 0.5f * l, 0.1f * l);
            a.cone("Head", base, r * 1.2f, mid, r, 0.01f * s, Blaze);
            a.cone("Head", mid, r, tip, r * 0.8f, 0.01f * s, Blaze);
            // The lower tine leaves the beam 45 percent of the way along its first piece, and the
            // upper one leaves from the bend.
            const Vec3 low = base + (mid - base) * 0.45f;
            a.cone("Head", low, r, low + Vec3(side * 0.05f * l, 0.25f * l, 0.3f * l), r * 0.8f,
                   0.01f * s, Blaze);
            a.cone("Head", mid, r, mid + Vec3(side * 0.05f * l, 0.3f * l, 0.25f * l), r * 0.8f,
                   0.01f * s, Blaze);
        }
    if (q.tuskLength > 0.0f)
        for (float side : {-1.0f, 1.0f}) {
            const float l = q.tuskLength;
            const Vec3 base =
                muzzleAt + Vec3(side * q.muzzle * 0.85f, -q.muzzle * 0.35f, -q.muzzle * 0.6f);
            const Vec3 tip = base + Vec3(side * 0.25f * l, 0.8f * l, 0.3f * l);
            // The base is held to at least 12 mm and the tip is a fixed 6 mm, whatever the tusk's
            // length. The small blend keeps the tusk a separate spike instead of melting it into
            // the snout.
            a.cone("Head", base, std::max(0.18f * l, 0.012f), tip, 0.006f, 0.008f, Blaze);
        }
    if (q.crest > 0.0f) {
        const float top = by + q.barrel.y * 0.92f;
        // The ridge runs through three points on Chest, Body and Hips, each just inside the top of
        // that part of the trunk, so it bends with the back and only its upper side stands out.
        const Vec3 withers{0, by + q.chest.y * 0.95f, q.chestZ};
        const Vec3 back{0, top, 0};
        const Vec3 rump{0, by + q.rump.y * 0.9f, q.hipsZ};
        a.cone("Chest", withers, q.crest, "Body", back, q.crest * 0.8f, 0.03f * s, Mane);
        a.cone("Body", back, q.crest * 0.8f, "Hips", rump, q.crest * 0.5f, 0.03f * s, Mane);
    }

    // Legs: three segments each, knee and fetlock joints, a hoof or a paw.
    for (const Leg& l : legs) {
        const Joints j = joints(l);
        const std::string n = l.name;
        const std::string b1 = n + "1", b2 = n + "2", b3 = n + "3";
        // The shoulder hangs on the chest and stays with the trunk as the foreleg swings. The
        // haunch below is on the leg's own upper bone and swings with it.
        if (l.front) {
            // The shoulder runs from the withers down to the elbow.
            a.blob("Chest", j.top + Vec3(-l.side * 0.02f * s, q.chest.y * 0.45f, 0.0f),
                   Vec3(0.1f * t * s, q.chest.y * 0.6f, 0.14f * s), 0.08f * s, Coat);
            a.cone(b1, j.top + Vec3(0, 0.05f * s, 0), 0.105f * t * s, j.mid, 0.065f * t * s,
                   0.1f * s, Coat);
        } else {
            a.blob(b1, j.top + Vec3(-l.side * 0.02f * s, 0.1f * s, -0.06f * s),
                   Vec3(0.12f * t, 0.28f, 0.2f) * s, 0.1f * s, Coat);
            a.cone(b1, j.top, 0.11f * t * s, j.mid, 0.07f * t * s, 0.06f * s, Coat);
        }
        // The knee is a rounded knob on the lower bone, wider than the cones that meet there, and
        // the fetlock below is made the same way.
        a.blob(b2, j.mid, Vec3(0.068f, 0.075f, 0.07f) * t * s, 0.03f * s, Coat);
        a.cone(b2, j.mid, 0.055f * t * s, j.low, 0.05f * t * s, 0.03f * s, Coat);
        a.blob(b3, j.low, Vec3(0.06f, 0.065f, 0.065f) * t * s, 0.02f * s, Coat);
        const float hs = q.hoofSize * t * s;
        if (q.hooves) {
            // The hoof's lower end is centred 0.025 * s above the ground with a radius of 0.076 *
            // hs, so it reaches below y = 0. The cut for flat soles, left on in this shape, then
            // slices it into a level underside.
            a.cone(b3, j.low, 0.048f * t * s, j.foot, 0.05f * hs, 0.02f * s, Coat);
            a.cone(b3, j.foot + Vec3(0, 0.005f * s, 0), 0.06f * hs,
                   j.foot + Vec3(0, -j.foot.y + 0.025f * s, 0.03f * s), 0.076f * hs, 0.015f * s,
                   Hoof);
        } else {
            a.cone(b3, j.low, 0.045f * t * s, j.foot, 0.045f * t * s, 0.02f * s, Coat);
            // The paw's centre is as high as its vertical radius, 0.045 * hs, so it rests on the
            // ground.
            a.blob(b3, {j.foot.x, 0.045f * hs, j.foot.z + 0.04f * s},
                   Vec3(0.06f, 0.045f, 0.09f) * hs, 0.03f * s, Coat);
        }
        // Socks: white from the hoof to below the knee, when the look asks.
        a.paint(b2, j.low + Vec3(0, (j.mid.y - j.low.y) * 0.25f, 0),
                Vec3(0.14f, (j.mid.y - j.low.y) * 0.6f, 0.14f) * Vec3(s, 1, s),
                l.front ? FrontSocks : HindSocks);
        // A second sock round the fetlock, because a paint belongs to one bone. The one above
        // covers the cannon, from 35 percent of its length below the fetlock joint to 85 percent
        // of the way up to the knee.
        a.paint(b3, j.low, Vec3(0.14f, 0.11f, 0.14f) * s, l.front ? FrontSocks : HindSocks);
        // Painted after the socks so that a white leg still ends in a hoof of its own colour.
        if (q.hooves)
            a.paint(b3, {j.foot.x, j.foot.y * 0.5f, j.foot.z + 0.02f * s},
                    Vec3(0.12f, j.foot.y * 0.75f + 0.005f, 0.12f) * Vec3(s, 1, s), Hoof);
    }
    // A pale belly, inside the legs and a patch round the tail.
    if (q.paleBelly) {
        // Each patch is centred low in its part of the trunk and reaches a little past its sides,
        // so the three overlap into one belly line from chest to rump.
        a.paint("Body", {0, by - q.barrel.y * 0.85f, 0},
                {q.barrel.x * 1.2f, q.barrel.y * 0.45f, q.barrel.z * 1.05f}, Blaze);
        a.paint("Chest", {0, by - q.chest.y * 0.85f, q.chestZ},
                {q.chest.x * 1.2f, q.chest.y * 0.4f, q.chest.z * 1.1f}, Blaze);
        a.paint("Hips", {0, by - q.rump.y * 0.8f, q.hipsZ},
                {q.rump.x * 1.2f, q.rump.y * 0.45f, q.rump.z * 1.1f}, Blaze);
        a.paint("Hips", {0, by + q.rump.y * 0.2f, q.hipsZ - q.rump.z * 0.95f},
                {q.rump.x * 0.55f, q.rump.y * 0.55f, q.rump.z * 0.3f}, Blaze);
    }
    // A blaze down the front of the face, the eyes and the nostrils.
    for (int k = 0; k < (q.blaze ? 4 : 0); ++k) {
        // Four overlapping patches at 0.15, 0.37, 0.59 and 0.81 of the way from poll to muzzle.
        const float f = 0.15f + 0.22f * float(k);
        const Vec3 c = pollAt + headDir * (q.headLength * f);
        // At right angles to headDir, so it points out of the brow. Moving by r, the head's radius
        // at that spot between poll and muzzle, brings the patch to the surface whatever the
        // head's slope.
        const Vec3 front = glm::normalize(Vec3(0, std::cos(ha), std::sin(ha)));
        const float r = q.poll + (q.muzzle - q.poll) * f;
        a.paint("Head", c + front * r, Vec3(0.035f * s, 0.06f * s, 0.05f * s), Blaze);
    }
    // The eyes sit on the sides of the head, whatever its breadth (or the
    // neck's, where it is the broader), never smaller than the surface's
    // detail can show.
    const float eyeR = std::max(0.03f * q.eyeSize * s, 1.2f * q.cell);
    for (float side : {-1.0f, 1.0f}) {
        // The eye's radius is the larger of its scaled size and 1.2 cells. On the horses, meshed
        // at 0.03, the cell decides and gives 0.036; on the enemy boar the eye's own 0.03 * 3 *
        // 0.371 = 0.033 is larger than 1.2 * 0.0145.
        const Vec3 eye = pollAt + headDir * (q.headLength * 0.2f) +
                         Vec3(side * q.poll * 0.78f, q.poll * 0.1f, q.poll * 0.25f);
        // The last argument pushes the centre sideways until it meets the surface, so the starting
        // point needs to be right in height and length but not in breadth.
        a.paint("Head", eye, Vec3(eyeR), Eyes, Vec3(side, 0, 0));
        if (q.nostrils)
            a.paint("Head",
                    muzzleAt + headDir * (q.muzzle * 0.75f) + Vec3(side * q.muzzle * 0.5f, 0, 0),
                    Vec3(0.026f) * s, Eyes);
    }
    return a.def;
}

// Each case sets just what differs from the struct's defaults, and the common adjustments after
// the switch apply to all five builds. The numbers in the cases are therefore not the final ones.
Quadruped horseBuild(HorseBuild b) {
    Quadruped q;
    q.cell = 0.03f;
    switch (b) {
    // The racer keeps every default measurement; editing the defaults in Quadruped changes it
    // directly.
    case HorseBuild::Racer:
        q.name = "horse racer";
        break;
    case HorseBuild::Stocky:
        q.name = "horse stocky";
        q.barrel = {0.36f, 0.4f, 0.58f};
        q.chest = {0.33f, 0.4f, 0.32f};
        q.rump = {0.35f, 0.38f, 0.36f};
        q.neckLength = 0.66f;
        q.neckBase = 0.3f;
        q.neckTop = 0.16f;
        q.neckAngle = 46.0f;
        q.legThickness = 1.15f;
        q.spread = 0.21f;
        q.bodyY = 1.32f;
        q.headLength = 0.42f;
        q.tailThickness = 1.3f;
        break;
    case HorseBuild::Pony:
        q.name = "horse pony";
        q.bodyY = 1.08f;
        q.barrel = {0.3f, 0.33f, 0.5f};
        q.chest = {0.27f, 0.33f, 0.27f};
        q.rump = {0.29f, 0.32f, 0.3f};
        q.chestZ = 0.44f;
        q.hipsZ = -0.44f;
        q.spread = 0.17f;
        q.neckLength = 0.55f;
        q.neckBase = 0.24f;
        q.neckTop = 0.13f;
        q.headLength = 0.36f;
        q.poll = 0.12f;
        q.muzzle = 0.08f;
        q.earLength = 0.12f;
        q.legThickness = 1.1f;
        q.tailThickness = 1.4f;
        q.tailLength = 0.85f;
        break;
    case HorseBuild::Heavy:
        q.name = "horse heavy";
        q.bodyY = 1.48f;
        q.barrel = {0.4f, 0.42f, 0.66f};
        q.chest = {0.37f, 0.43f, 0.35f};
        q.rump = {0.39f, 0.4f, 0.38f};
        q.spread = 0.23f;
        q.neckLength = 0.72f;
        q.neckBase = 0.32f;
        q.neckTop = 0.17f;
        q.neckAngle = 44.0f;
        q.headLength = 0.5f;
        q.poll = 0.14f;
        q.muzzle = 0.1f;
        q.legThickness = 1.32f;
        q.hoofSize = 1.15f;
        q.tailThickness = 1.2f;
        break;
    case HorseBuild::Slender:
        q.name = "horse slender";
        q.bodyY = 1.42f;
        q.barrel = {0.29f, 0.34f, 0.58f};
        q.chest = {0.27f, 0.36f, 0.3f};
        q.rump = {0.28f, 0.33f, 0.33f};
        q.spread = 0.18f;
        q.neckLength = 0.8f;
        q.neckAngle = 60.0f;
        q.neckBase = 0.23f;
        q.neckTop = 0.12f;
        q.headLength = 0.4f;
        q.headAngle = 54.0f;
        q.poll = 0.12f;
        q.muzzle = 0.075f;
        q.legThickness = 0.9f;
        q.tailLift = 0.45f;
        break;
    }
    // A deep barrel on sturdy legs reads as a horse from far off; slimmer,
    // it reads as a deer.
    const float s = q.bodyY / 1.4f;
    // From here each build is deepened and its legs thickened. The racer's barrel goes from 0.37
    // to 0.4255 half height and its centre drops from 1.40 to 1.36. The scale s was taken before
    // bodyY changes, so the drop is in proportion to the build's stated height.
    q.barrel.y *= 1.15f;
    q.chest.y *= 1.15f;
    q.rump.y *= 1.12f;
    q.bodyY -= 0.04f * s;
    q.legThickness *= 1.12f;
    q.neckBase *= 1.08f;
    q.neckTop *= 1.1f;
    return q;
}

// ---- gaits ------------------------------------------------------------------------

struct LegSet {
    // Bone indices of one leg, from the body downwards.
    int upper, lower, foot;
    bool front;
};

// One leg's three joints (degrees about x: negative swings a hanging bone
// forwards) at phase p of a stride with the given share on the ground.
Vec3 legAngles(float p, float duty, float swing, float lift, bool front) {
    // Wraps any phase into 0..1, including the negative ones made by subtracting a leg's offset:
    // -0.25 becomes 0.75.
    p = p - std::floor(p);
    float upper, lower = 0.0f, foot = 0.0f;
    // On the ground the leg sweeps back at a steady rate, so the foot keeps pace with a body
    // moving at constant speed. With the walk's share of 0.62, phase 0.31 is halfway and the leg
    // is upright.
    if (p < duty) {
        const float s = p / duty;
        upper = -swing + 2.0f * swing * s; // forward to back on the ground
        foot = -12.0f * std::sin(kPi * s) * (swing / 30.0f);
    } else {
        const float s = (p - duty) / (1.0f - duty);
        // Smoothstep brings the leg forwards, slow at both ends. It starts at +swing, where the
        // ground part ended, and finishes at -swing, where the ground part begins, so there is no
        // jump at either change.
        const float e = s * s * (3.0f - 2.0f * s);
        upper = swing - 2.0f * swing * e;
        // Multiplying by 1.15 finishes the fold at about 87 percent of the swing, so the leg is
        // straight again before it lands.
        const float fold = std::sin(kPi * std::min(1.0f, s * 1.15f));
        // The hind leg's lower bone folds the other way and by a fifth less, because the hock
        // bends opposite to the knee.
        lower = lift * fold * (front ? 1.0f : -0.8f);
        foot = lift * 0.55f * fold;
    }
    return {upper, lower, foot};
}

struct GaitSpec {
    const char* name;
    float length;     // seconds a cycle, at the stride the gait is drawn for
    // The moment in the cycle, 0..1, at which each foot touches down. The order must match the
    // names array in quadrupedClips.
    float offsets[4]; // FL, FR, HL, HR
    // duty is the share of the cycle a foot spends on the ground, and must lie strictly between 0
    // and 1 since legAngles divides by it and by its remainder. swing and lift are degrees.
    float duty, swing, lift;
    float bob, pitch, nod, neck; // metres, degrees
    // Whole numbers, so that bob and nod come back to where they started when the cycle loops.
    int beats;                   // body bobs a cycle
};

// Makes the same named clips for any skeleton from quadrupedShape. Turns are added to the pose the
// clip function is handed, so they are departures from the rest pose and fit every build; only the
// bob is in metres and needs scaling. `bounds` changes the footfall of the faster gaits.
std::vector<std::shared_ptr<const SkeletalClip>> quadrupedClips(const Skeleton& sk, bool bounds) {
    const int body = sk.find("Body"), neck1 = sk.find("Neck1"), neck2 = sk.find("Neck2"),
              head = sk.find("Head"), tail1 = sk.find("Tail1"), tail2 = sk.find("Tail2"),
              tail3 = sk.find("Tail3"), chest = sk.find("Chest"), hips = sk.find("Hips");
    const char* names[4] = {"FL", "FR", "HL", "HR"};
    LegSet legs[4];
    for (int i = 0; i < 4; ++i)
        legs[i] = {sk.find(std::string(names[i]) + "1"), sk.find(std::string(names[i]) + "2"),
                   sk.find(std::string(names[i]) + "3"), i < 2};
    // The fourth column of the Body's bind matrix is its position, so this is its height measured
    // against a horse 1.4 m high at the barrel.
    const float scale = sk.bindMatrices()[std::size_t(body)][3].y / 1.4f;
    // The new turn is multiplied on the right, so it acts about the bone's axes as already turned,
    // and several calls on one bone add up in order. A bone that isn't found is skipped.
    auto turn = [](Pose& p, int b, float degrees, Vec3 axis = kRight) {
        if (b < 0) return;
        p[std::size_t(b)].rotation = p[std::size_t(b)].rotation * angleAxis(degrees, axis);
    };
    std::vector<std::shared_ptr<const SkeletalClip>> clips;
    // The walk sets down hind left, fore left, hind right, fore right, a quarter cycle apart. The
    // canter lands hind left, then hind right with fore left at 0.3, then fore right. The gallop
    // lands both hind feet close together, then both fore feet, and its duty of 0.32 leaves time
    // with no foot on the ground.
    const GaitSpec gaits[] = {
        {"Walk", 1.0f, {0.25f, 0.75f, 0.0f, 0.5f}, 0.62f, 16.0f, 38.0f, 0.02f, 1.5f, 4.0f, 0.0f, 2},
        {"Canter", 0.5f, {0.3f, 0.55f, 0.0f, 0.3f}, 0.4f, 27.0f, 72.0f, 0.05f, 5.0f, 7.0f, 4.0f, 1},
        {"Gallop",
         0.42f,
         {0.45f, 0.57f, 0.0f, 0.12f},
         0.32f,
         36.0f,
         100.0f,
         0.06f,
         4.0f,
         6.0f,
         12.0f,
         1},
    };
    // Taken by value, so the changes for bounding animals don't touch the table.
    for (GaitSpec g : gaits) {
        if (bounds && std::string(g.name) != "Walk") {
            // Small animals bound: the hind feet land together, then the fore.
            g.offsets[0] = 0.5f;
            g.offsets[1] = 0.55f;
            g.offsets[2] = 0.0f;
            g.offsets[3] = 0.04f;
        }
        // g is copied into the function, while the legs, bone indices and scale are held by
        // reference, so the function may run only while quadrupedClips is still active.
        clips.push_back(std::make_shared<SkeletalClip>(SkeletalClip::fromFunction(
            g.name, sk, g.length, true, 25, [&, g](float phase, Pose& p) {
                for (int i = 0; i < 4; ++i) {
                    const Vec3 a =
                        legAngles(phase - g.offsets[i], g.duty, g.swing, g.lift, legs[i].front);
                    turn(p, legs[i].upper, a.x);
                    turn(p, legs[i].lower, a.y);
                    turn(p, legs[i].foot, a.z);
                }
                const float w = 2.0f * kPi * phase;
                const float beat = std::sin(w * float(g.beats));
                p[std::size_t(body)].position.y += g.bob * scale * beat;
                turn(p, body, g.pitch * std::sin(w + 0.6f));
                // Chest and hips each turn back 30 percent of the body's pitch, so neck and legs
                // rock less than the barrel does.
                turn(p, chest, -g.pitch * 0.3f * std::sin(w + 0.6f));
                turn(p, hips, -g.pitch * 0.3f * std::sin(w + 0.6f));
                turn(p, neck1, g.neck - g.nod * std::sin(w * float(g.beats) + 1.2f));
                turn(p, neck2, g.neck * 0.4f);
                // The head gives back part of the neck's stretch. In the gallop the neck bones
                // lean 12 and 4.8 degrees and the head returns 7.2, which leaves it 9.6 degrees
                // lower than at rest before the nod is counted.
                turn(p, head, g.nod * 0.6f * std::sin(w * float(g.beats) + 1.6f) - g.neck * 0.6f);
                // A positive turn swings a hanging tail backwards and up. The neck value raises it
                // with speed: 15 degrees in the walk, 15 + 12 * 2.5 = 45 in the gallop, both
                // before the small sway.
                turn(p, tail1, 15.0f + g.neck * 2.5f + 4.0f * std::sin(w));
                turn(p, tail2, g.neck * 0.8f + 5.0f * std::sin(w + 0.8f));
                turn(p, tail3, 6.0f * std::sin(w + 1.6f));
                // Half a sine wave per cycle, which is zero at both ends, so the loop still
                // closes.
                turn(p, tail2, 6.0f * std::sin(w * 0.5f), kForward);
            })));
    }
    // Standing: breathing, a slow look about, the tail swishing.
    clips.push_back(std::make_shared<SkeletalClip>(
        SkeletalClip::fromFunction("Stand", sk, 4.0f, true, 33, [&](float phase, Pose& p) {
            const float w = 2.0f * kPi * phase;
            // Two breaths for each slow look about, or one every two seconds in this four-second
            // clip.
            p[std::size_t(body)].position.y += 0.006f * scale * std::sin(2.0f * w);
            turn(p, neck1, 3.0f * std::sin(w));
            turn(p, head, 5.0f * std::sin(w + 1.0f));
            turn(p, head, 8.0f * std::sin(w), kUp);
            turn(p, tail1, 4.0f);
            turn(p, tail2, 14.0f * std::sin(w * 2.0f), kForward);
            turn(p, tail3, 10.0f * std::sin(w * 2.0f + 0.8f), kForward);
        })));
    // The jump: pushing off with the forelegs folded, then reaching for the
    // ground with the hind legs tucked.
    auto still = [&](const char* name, auto&& poseFn) {
        // A held pose: the functions passed in ignore the phase, so two keys are enough and
        // nothing needs to loop.
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction(name, sk, 0.5f, false, 2, poseFn)));
    };
    still("TakeOff", [&](float, Pose& p) {
        // A negative turn raises the forehand. The neck turns the other way by about as much, so
        // the neck stays near its usual slope while the body tips up.
        turn(p, body, -13.0f);
        turn(p, neck1, 14.0f);
        turn(p, head, -8.0f);
        for (const LegSet& l : legs)
            if (l.front) {
                turn(p, l.upper, -58.0f);
                turn(p, l.lower, 115.0f);
                turn(p, l.foot, 45.0f);
            } else {
                turn(p, l.upper, 28.0f);
                turn(p, l.lower, 8.0f);
                turn(p, l.foot, -15.0f);
            }
        turn(p, tail1, 40.0f);
    });
    still("Landing", [&](float, Pose& p) {
        turn(p, body, 9.0f);
        turn(p, neck1, -6.0f);
        turn(p, head, 10.0f);
        for (const LegSet& l : legs)
            if (l.front) {
                turn(p, l.upper, -32.0f);
                turn(p, l.lower, 4.0f);
                turn(p, l.foot, -12.0f);
            } else {
                // The hind legs swing forwards under the belly with the lower bone folded, while
                // the forelegs above reach out almost straight.
                turn(p, l.upper, -30.0f);
                turn(p, l.lower, -70.0f);
                turn(p, l.foot, 55.0f);
            }
        turn(p, tail1, 55.0f);
    });
    return clips;
}

// ---- the jockey -------------------------------------------------------------------

ShapeDef riderShape() {
    // The jockey standing with arms down, feet at the origin. Both rider assets are built from
    // this one shape; the crouch is applied later as a pose, so a change of proportions here
    // reaches both.
    Author a;
    a.def.name = "jockey";
    a.def.skeleton = Skeleton("jockey");
    a.def.cell = 0.016f;
    a.def.uvRepeat = 2.0f;
    a.def.lodPixels = 0.3f; // the silks' stripes and checks bend sooner than the shape
    a.bone("Root", nullptr, {0, 0, 0});
    a.bone("Pelvis", "Root", {0, 0.95f, 0});
    a.bone("Spine", "Pelvis", {0, 1.1f, 0});
    a.bone("Chest", "Spine", {0, 1.3f, 0});
    a.bone("Neck", "Chest", {0, 1.47f, 0});
    a.bone("Head", "Neck", {0, 1.56f, 0});
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "L" : "R";
        // Side -1 is left, as in the horse. The L and R endings are what ridingPose and riderClips
        // look the bones up by.
        a.bone(("Arm" + s).c_str(), "Chest", {0.185f * side, 1.42f, 0});
        a.bone(("Forearm" + s).c_str(), ("Arm" + s).c_str(), {0.205f * side, 1.15f, 0});
        a.bone(("Hand" + s).c_str(), ("Forearm" + s).c_str(), {0.215f * side, 0.92f, 0.01f});
        a.bone(("Thigh" + s).c_str(), "Pelvis", {0.09f * side, 0.9f, 0});
        a.bone(("Shin" + s).c_str(), ("Thigh" + s).c_str(), {0.095f * side, 0.5f, 0});
        a.bone(("Foot" + s).c_str(), ("Shin" + s).c_str(), {0.1f * side, 0.09f, 0});
    }
    using namespace rider_tint;
    a.blob("Pelvis", {0, 0.93f, -0.01f}, {0.155f, 0.11f, 0.11f}, 0.0f, Breeches);
    a.blob("Spine", {0, 1.1f, 0.0f}, {0.14f, 0.14f, 0.1f}, 0.07f, Silks);
    a.blob("Chest", {0, 1.3f, 0.0f}, {0.165f, 0.17f, 0.11f}, 0.07f, Silks);
    a.cone("Chest", {-0.15f, 1.4f, 0}, 0.07f, {0.15f, 1.4f, 0}, 0.07f, 0.06f, Silks);
    a.cone("Neck", {0, 1.42f, 0}, 0.055f, {0, 1.56f, 0.005f}, 0.05f, 0.04f, Skin);
    a.blob("Head", {0, 1.625f, 0.012f}, {0.085f, 0.108f, 0.098f}, 0.03f, Skin);
    a.blob("Head", {0, 1.612f, 0.102f}, {0.018f, 0.025f, 0.02f}, 0.02f, Skin); // nose
    // A narrow blend keeps the helmet's rim a visible edge; a wide one would melt it into the
    // head.
    a.blob("Head", {0, 1.668f, -0.006f}, {0.104f, 0.086f, 0.114f}, 0.012f, Helmet);
    a.blob("Head", {0, 1.668f, 0.1f}, {0.075f, 0.014f, 0.055f}, 0.015f, Helmet); // peak
    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side < 0 ? "L" : "R";
        a.cone("Arm" + s, {0.185f * side, 1.42f, 0}, 0.052f, {0.205f * side, 1.15f, 0}, 0.043f,
               0.04f, Silks);
        a.cone("Forearm" + s, {0.205f * side, 1.15f, 0}, 0.042f, {0.215f * side, 0.94f, 0.01f},
               0.034f, 0.025f, Silks);
        a.blob("Hand" + s, {0.217f * side, 0.885f, 0.015f}, {0.03f, 0.05f, 0.04f}, 0.02f, Gloves);
        a.cone("Thigh" + s, {0.09f * side, 0.92f, 0}, 0.085f, {0.095f * side, 0.51f, 0}, 0.06f,
               0.04f, Breeches);
        a.cone("Shin" + s, {0.095f * side, 0.5f, 0}, 0.058f, {0.1f * side, 0.11f, 0}, 0.047f,
               0.025f, Breeches);
        a.cone("Foot" + s, {0.1f * side, 0.065f, -0.03f}, 0.05f, {0.1f * side, 0.045f, 0.13f},
               0.043f, 0.03f, Boots);
        // Boots to just below the knee; the eyes.
        a.paint("Shin" + s, {0.1f * side, 0.25f, 0}, {0.1f, 0.2f, 0.1f}, Boots);
        a.paint("Head", {0.035f * side, 1.64f, 0.092f}, Vec3(0.014f), Eyes);
    }
    return a.def;
}

// The riding crouch: standing in short stirrups, knees out round the
// saddle, the back low and the head up, hands forward at the withers.
Pose ridingPose(const Skeleton& sk) {
    // Starts from the skeleton's current bind pose, so it must be given the standing skeleton. On
    // one already crouched the turns would be applied twice.
    Pose p = sk.bindPose();
    auto turn = [&](const char* bone, float degrees, Vec3 axis = kRight) {
        const int b = sk.find(bone);
        if (b >= 0)
            p[std::size_t(b)].rotation = p[std::size_t(b)].rotation * angleAxis(degrees, axis);
    };
    turn("Pelvis", 12.0f);
    turn("Spine", 28.0f);
    turn("Chest", 26.0f);
    // Pelvis, spine and chest lean forwards by 12 + 28 + 26 = 66 degrees in all. Neck and head
    // take back 58 of them, so the rider looks ahead, 8 degrees below level.
    turn("Neck", -34.0f);
    turn("Head", -24.0f);
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        turn(left ? "ArmL" : "ArmR", -100.0f);
        turn(left ? "ArmL" : "ArmR", 12.0f * side, kForward);
        turn(left ? "ForearmL" : "ForearmR", -35.0f);
        turn(left ? "ThighL" : "ThighR", -80.0f);
        turn(left ? "ThighL" : "ThighR", 40.0f * side, kForward);
        // Thigh, shin and foot turn by -80, 118 and -40 degrees. Leaving the sideways turns aside
        // these sum to -2, so the foot stays about level in the stirrup.
        turn(left ? "ShinL" : "ShinR", 118.0f);
        turn(left ? "ShinL" : "ShinR", -22.0f * side, kForward);
        turn(left ? "FootL" : "FootR", -40.0f);
    }
    return p;
}

// The two sets belong to different bind poses. Riding clips add small movements to a skeleton
// whose rest is already the crouch, and the others start from standing, so `riding` must match how
// the skeleton was built.
std::vector<std::shared_ptr<const SkeletalClip>> riderClips(const Skeleton& sk, bool riding) {
    auto turn = [&](Pose& p, const char* bone, float degrees, Vec3 axis = kRight) {
        const int b = sk.find(bone);
        if (b >= 0)
            p[std::size_t(b)].rotation = p[std::size_t(b)].rotation * angleAxis(degrees, axis);
    };
    std::vector<std::shared_ptr<const SkeletalClip>> clips;
    if (riding) {
        // Pumping with the stride: the back rocks, the hands push the neck on.
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Ride", sk, 0.5f, true, 17, [&](float phase, Pose& p) {
                const float w = 2.0f * kPi * phase;
                turn(p, "Spine", 3.0f * std::sin(w));
                turn(p, "Neck", -3.0f * std::sin(w));
                // Upper arm and forearm turn opposite ways at nearly the same size, so the hands
                // slide forwards and back without rising much.
                for (const char* arm : {"ArmL", "ArmR"})
                    turn(p, arm, -9.0f * std::sin(w + 0.5f));
                for (const char* arm : {"ForearmL", "ForearmR"})
                    turn(p, arm, 8.0f * std::sin(w + 0.5f));
            })));
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Cheer", sk, 1.2f, true, 13, [&](float phase, Pose& p) {
                const float w = 2.0f * kPi * phase;
                // Takes 32 degrees off the crouch's lean so the rider sits up, then lifts the
                // right arm and waves it twice a cycle.
                turn(p, "Spine", -18.0f);
                turn(p, "Chest", -14.0f);
                turn(p, "Neck", 20.0f);
                turn(p, "ArmR", -95.0f + 10.0f * std::sin(w));
                turn(p, "ForearmR", -20.0f);
                turn(p, "ArmR", 25.0f * std::sin(w * 2.0f), kForward);
            })));
    } else {
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Stand", sk, 3.5f, true, 17, [&](float phase, Pose& p) {
                const float w = 2.0f * kPi * phase;
                turn(p, "Chest", 1.5f * std::sin(w));
                turn(p, "Head", 6.0f * std::sin(w * 0.5f), kUp);
                turn(p, "ArmL", 2.0f * std::sin(w));
                turn(p, "ArmR", -2.0f * std::sin(w));
            })));
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Walk", sk, 1.1f, true, 17, [&](float phase, Pose& p) {
                const float w = 2.0f * kPi * phase;
                const float s = std::sin(w);
                turn(p, "ThighL", -24.0f * s);
                turn(p, "ThighR", 24.0f * s);
                // Cutting the sine off at zero lets the shin fold back but never bend forwards
                // past straight. The right leg uses the negative half and so folds half a cycle
                // later.
                turn(p, "ShinL", 30.0f * std::max(0.0f, std::sin(w - 1.2f)));
                turn(p, "ShinR", 30.0f * std::max(0.0f, -std::sin(w - 1.2f)));
                // Each arm turns against the thigh on its own side, as in a natural walk.
                turn(p, "ArmL", 18.0f * s);
                turn(p, "ArmR", -18.0f * s);
                turn(p, "ForearmL", -12.0f);
                turn(p, "ForearmR", -12.0f);
                const int pelvis = sk.find("Pelvis");
                // The hips rise twice a cycle, once for each step: highest at phase 0, when the
                // legs pass each other, and lowest at a quarter, when they are furthest apart.
                p[std::size_t(pelvis)].position.y += 0.015f * std::cos(2.0f * w);
            })));
        // Running: a longer stride with the knees high, arms bent and
        // pumping, leaning into it.
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Run", sk, 0.7f, true, 17, [&](float phase, Pose& p) {
                const float w = 2.0f * kPi * phase;
                const float s = std::sin(w);
                turn(p, "Spine", 12.0f);
                turn(p, "Neck", -8.0f);
                // The constant -10 shifts the whole swing forwards, from 50 degrees ahead to 30
                // behind, which lifts the knees in front.
                turn(p, "ThighL", -10.0f - 40.0f * s);
                turn(p, "ThighR", -10.0f + 40.0f * s);
                turn(p, "ShinL", 15.0f + 70.0f * std::max(0.0f, std::sin(w - 1.4f)));
                turn(p, "ShinR", 15.0f + 70.0f * std::max(0.0f, -std::sin(w - 1.4f)));
                turn(p, "ArmL", 35.0f * s);
                turn(p, "ArmR", -35.0f * s);
                turn(p, "ForearmL", -75.0f);
                turn(p, "ForearmR", -75.0f);
                const int pelvis = sk.find("Pelvis");
                // Runs from 0.065 below the standing height to 0.005 above it, so the runner stays
                // low on bent knees.
                p[std::size_t(pelvis)].position.y += -0.03f + 0.035f * std::cos(2.0f * w);
            })));
        // A swing of the right arm from over the head down across the body,
        // the shoulders turning with it (played through once, 0..1).
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Swing", sk, 0.45f, false, 13, [&](float phase, Pose& p) {
                const float e = phase * phase * (3.0f - 2.0f * phase);
                turn(p, "Chest", 25.0f - 50.0f * e, kUp);
                turn(p, "Spine", 18.0f * e);
                // Eased from 170 degrees, with the arm raised overhead, through to 15 degrees
                // behind the body. The chest, spine and elbow follow the same eased value and so
                // finish together.
                turn(p, "ArmR", -170.0f + 185.0f * e);
                turn(p, "ArmR", 20.0f * (1.0f - e), kForward);
                turn(p, "ForearmR", -25.0f * (1.0f - e));
                turn(p, "ArmL", -30.0f);
                turn(p, "ThighL", -20.0f);
                turn(p, "ShinL", 15.0f);
            })));
        // The shot: the right arm straight at the target, the left steadying it.
        clips.push_back(std::make_shared<SkeletalClip>(
            SkeletalClip::fromFunction("Shoot", sk, 0.3f, false, 2, [&](float, Pose& p) {
                // The body turns side-on to the target and the arm points a
                // little wide of the chest, so it shows from behind.
                turn(p, "Chest", 35.0f, kUp);
                // Takes back most of the chest's turn, so the face ends 5 degrees off the target
                // while the body stands side-on.
                turn(p, "Head", -30.0f, kUp);
                // Turned sideways first and raised second. Each turn acts about the axes the
                // previous one left, so swapping these two lines would aim the arm elsewhere.
                turn(p, "ArmR", -10.0f, kUp);
                turn(p, "ArmR", -100.0f);
                turn(p, "ArmL", -70.0f);
                turn(p, "ArmL", -25.0f, kUp);
                turn(p, "ForearmL", -30.0f);
                turn(p, "ThighR", -15.0f);
                turn(p, "ShinR", 12.0f);
            })));
        // In the saddle: the riding crouch.
        const Pose crouch = ridingPose(sk);
        // Replaces the whole pose instead of adding to it, and keeps its own copy of the crouch
        // because the local one ends with this function.
        clips.push_back(std::make_shared<SkeletalClip>(SkeletalClip::fromFunction(
            "Sit", sk, 1.0f, false, 2, [crouch](float, Pose& p) { p = crouch; })));
    }
    return clips;
}

// ---- small animals ------------------------------------------------------------------

Quadruped animalBuild(Animal kind) {
    Quadruped q;
    // The mane is off for animals unless their case turns it on again, as the zebra and the boars
    // do.
    q.mane = false;
    switch (kind) {
    case Animal::Deer:
        q.name = "deer";
        q.cell = 0.017f;
        q.bodyY = 0.92f;
        q.barrel = {0.19f, 0.22f, 0.42f};
        q.chest = {0.18f, 0.24f, 0.2f};
        q.rump = {0.19f, 0.22f, 0.22f};
        q.chestZ = 0.36f;
        q.hipsZ = -0.36f;
        q.spread = 0.11f;
        q.neckLength = 0.48f;
        q.neckAngle = 62.0f;
        q.neckBase = 0.14f;
        q.neckTop = 0.075f;
        q.headLength = 0.26f;
        q.headAngle = 40.0f;
        q.poll = 0.08f;
        q.muzzle = 0.045f;
        q.earLength = 0.15f;
        q.earWidth = 0.04f;
        q.earTilt = 0.06f;
        q.legThickness = 0.65f;
        q.tailLength = 0.3f;
        q.tailThickness = 0.7f;
        q.tailLift = 0.7f;
        q.antlers = 0.32f;
        q.blaze = false;
        q.paleBelly = true;
        break;
    case Animal::Dog:
        q.name = "dog";
        q.cell = 0.011f;
        q.bodyY = 0.42f;
        q.barrel = {0.12f, 0.13f, 0.27f};
        q.chest = {0.12f, 0.15f, 0.13f};
        q.rump = {0.115f, 0.12f, 0.13f};
        q.chestZ = 0.2f;
        q.hipsZ = -0.2f;
        q.spread = 0.075f;
        q.neckLength = 0.2f;
        q.neckAngle = 50.0f;
        q.neckBase = 0.085f;
        q.neckTop = 0.06f;
        q.headLength = 0.17f;
        q.headAngle = 12.0f;
        q.poll = 0.075f;
        q.muzzle = 0.038f;
        q.earLength = 0.08f;
        q.earWidth = 0.032f;
        q.earTilt = 0.03f;
        q.legThickness = 1.1f;
        q.hooves = false;
        q.tailLength = 0.9f;
        q.tailThickness = 0.5f;
        q.tailLift = 0.8f;
        break;
    case Animal::Rabbit:
        q.name = "rabbit";
        // The finest grid here, because the rabbit's ears and legs are only a few centimetres
        // thick.
        q.cell = 0.0065f;
        q.bodyY = 0.16f;
        q.barrel = {0.075f, 0.075f, 0.12f};
        q.chest = {0.065f, 0.07f, 0.07f};
        // Larger than the chest, so the weight sits over the haunches.
        q.rump = {0.085f, 0.085f, 0.085f};
        q.chestZ = 0.07f;
        q.hipsZ = -0.07f;
        q.spread = 0.045f;
        q.neckLength = 0.06f;
        q.neckAngle = 60.0f;
        q.neckBase = 0.05f;
        q.neckTop = 0.045f;
        q.headLength = 0.06f;
        q.headAngle = 20.0f;
        q.poll = 0.048f;
        q.muzzle = 0.03f;
        q.earLength = 0.11f;
        q.earWidth = 0.02f;
        q.earTilt = 0.01f;
        q.legThickness = 1.8f;
        q.hooves = false;
        q.cheek = false;
        q.tailLength = 0.12f;
        q.tailThickness = 0.9f;
        q.tailLift = 1.0f;
        break;
    case Animal::Sheep:
        q.name = "sheep";
        q.cell = 0.016f;
        q.bodyY = 0.62f;
        q.barrel = {0.3f, 0.29f, 0.44f};
        q.chest = {0.27f, 0.28f, 0.22f};
        q.rump = {0.28f, 0.28f, 0.24f};
        q.chestZ = 0.28f;
        q.hipsZ = -0.28f;
        q.spread = 0.12f;
        q.neckLength = 0.26f;
        q.neckAngle = 35.0f;
        q.neckBase = 0.15f;
        q.neckTop = 0.09f;
        q.headLength = 0.2f;
        q.headAngle = 55.0f;
        q.poll = 0.085f;
        q.muzzle = 0.055f;
        q.earLength = 0.09f;
        q.earWidth = 0.03f;
        q.earTilt = 0.08f;
        q.legThickness = 0.8f;
        q.tailLength = 0.25f;
        q.tailThickness = 1.2f;
        q.tailLift = 0.1f;
        break;
    case Animal::Zebra:
        // A stout little horse with a standing mane and a tufted tail; the
        // stripes are its texture (zebraTexture), laid out by height.
        q.name = "zebra";
        q.cell = 0.02f;
        q.bodyY = 1.0f;
        q.barrel = {0.25f, 0.3f, 0.46f};
        q.chest = {0.23f, 0.31f, 0.25f};
        q.rump = {0.25f, 0.29f, 0.28f};
        q.chestZ = 0.42f;
        q.hipsZ = -0.42f;
        q.spread = 0.14f;
        q.neckLength = 0.56f;
        q.neckAngle = 45.0f;
        q.neckBase = 0.2f;
        q.neckTop = 0.11f;
        q.headLength = 0.42f;
        q.headAngle = 52.0f;
        q.poll = 0.1f;
        q.muzzle = 0.075f;
        q.earLength = 0.16f;
        q.earWidth = 0.04f;
        q.earTilt = 0.02f;
        q.legThickness = 1.1f;
        q.mane = true;
        q.maneHeight = 1.7f;
        q.tailLength = 0.7f;
        q.tailThickness = 0.45f;
        q.tailTuft = 0.045f;
        q.blaze = false;
        // The texture turns pattern coordinates back into metres with this same constant. Setting
        // another value here alone would slide the stripes off the parts they were drawn for.
        q.uvRepeat = kZebraUvRepeat;
        break;
    case Animal::Antelope:
        // Slim and long-legged, tan over a white belly, with lyre horns.
        q.name = "antelope";
        q.cell = 0.014f;
        q.bodyY = 0.8f;
        q.barrel = {0.16f, 0.19f, 0.36f};
        q.chest = {0.15f, 0.21f, 0.17f};
        q.rump = {0.16f, 0.19f, 0.19f};
        q.chestZ = 0.3f;
        q.hipsZ = -0.3f;
        q.spread = 0.09f;
        q.neckLength = 0.42f;
        q.neckAngle = 58.0f;
        q.neckBase = 0.11f;
        q.neckTop = 0.06f;
        q.headLength = 0.23f;
        q.headAngle = 45.0f;
        q.poll = 0.065f;
        q.muzzle = 0.036f;
        q.earLength = 0.13f;
        q.earWidth = 0.032f;
        q.earTilt = 0.05f;
        q.legThickness = 0.62f;
        q.tailLength = 0.25f;
        q.tailThickness = 0.6f;
        q.tailLift = 0.5f;
        q.hornLength = 0.34f;
        q.blaze = false;
        q.paleBelly = true;
        break;
    case Animal::Boar:
        // Low and heavy in front, the head long and down, a bristly ridge
        // along the back and tusks up from the snout.
        q.name = "boar";
        q.cell = 0.0145f;
        q.bodyY = 0.52f;
        q.barrel = {0.2f, 0.24f, 0.42f};
        q.chest = {0.22f, 0.28f, 0.22f};
        q.rump = {0.18f, 0.21f, 0.2f};
        q.chestZ = 0.3f;
        q.hipsZ = -0.32f;
        q.spread = 0.1f;
        q.neckLength = 0.2f;
        q.neckAngle = 12.0f;
        q.neckBase = 0.2f;
        q.neckTop = 0.16f;
        q.headLength = 0.36f;
        q.headAngle = 30.0f;
        q.poll = 0.13f;
        q.muzzle = 0.065f;
        q.earLength = 0.1f;
        q.earWidth = 0.035f;
        q.earTilt = 0.05f;
        q.legThickness = 1.25f;
        q.mane = true;
        q.maneHeight = 1.3f;
        q.crest = 0.05f;
        q.cheek = false;
        q.tailLength = 0.32f;
        q.tailThickness = 0.55f;
        q.tailLift = 0.2f;
        q.tailTuft = 0.02f;
        q.tuskLength = 0.09f;
        q.blaze = false;
        break;
    case Animal::EnemyBoar:
        // The wild boar's fighting cousin: heavier in the shoulders, the
        // head lower, longer tusks, a taller ridge and big (red) eyes.
        q = animalBuild(Animal::Boar);
        // q was just replaced by the whole wild boar, so these lines must follow that call, and
        // any change to the boar is passed on here unless a line below overrides it.
        q.name = "enemy boar";
        q.chest = {0.24f, 0.3f, 0.23f};
        q.headAngle = 36.0f;
        q.legThickness = 1.35f;
        q.maneHeight = 1.6f;
        q.crest = 0.075f;
        q.tuskLength = 0.14f;
        q.eyeSize = 3.0f;
        q.nostrils = false;
        break;
    // make and animalShape turn to waspShape before they get here, so this case just completes the
    // switch.
    case Animal::Wasp: // not four-legged: waspShape
        break;
    }
    return q;
}

// ---- the wasp ------------------------------------------------------------------------
// Seen mostly from a racer's camera several metres off, so it is drawn
// coarse: a black thorax, a yellow head with big black eyes, a banded
// abdomen tapering to the sting, a pale lobe of a wing each side and its
// legs folded under.

ShapeDef waspShape() {
    Author a;
    a.def.name = "wasp";
    a.def.skeleton = Skeleton("wasp");
    a.def.cell = 0.02f;
    a.def.flatSoles = false; // it hovers
    // Its bands are a texture (waspTexture) laid out along its length, so
    // they stay sharp on the coarsest level.
    a.def.uvRepeat = kWaspUvRepeat;
    // Lays the pattern out along the body instead of up it. From sting to feelers the wasp is
    // about 1.35 m, which at 0.75 a metre is close to one run of the texture.
    a.def.patternAxis = 2;
    a.bone("Root", nullptr, {0, 0, 0});
    a.bone("Thorax", "Root", {0, 0.02f, 0.12f});
    a.bone("Head", "Thorax", {0, 0.04f, 0.33f});
    // The abdomen is a chain of three bones hung one from the next, so a turn of the first carries
    // the rest and waspClips can send a wave down to the sting.
    a.bone("Abdomen1", "Thorax", {0, 0.0f, -0.06f});
    a.bone("Abdomen2", "Abdomen1", {0, -0.05f, -0.3f});
    a.bone("Abdomen3", "Abdomen2", {0, -0.1f, -0.5f});
    a.bone("WingL", "Thorax", {-0.06f, 0.13f, 0.15f});
    a.bone("WingR", "Thorax", {0.06f, 0.13f, 0.15f});
    using namespace wasp_tint;
    a.blob("Thorax", {0, 0.02f, 0.12f}, {0.15f, 0.14f, 0.17f}, 0.0f, Black);
    a.blob("Head", {0, 0.04f, 0.37f}, {0.14f, 0.13f, 0.1f}, 0.04f, Yellow);
    // Joins two bones, so the waist stretches between thorax and abdomen when the abdomen pumps.
    a.cone("Thorax", {0, 0.0f, -0.02f}, 0.06f, "Abdomen1", {0, -0.01f, -0.09f}, 0.05f, 0.03f,
           Black); // the waist
    a.blob("Abdomen1", {0, -0.03f, -0.2f}, {0.15f, 0.14f, 0.14f}, 0.04f, Yellow);
    a.blob("Abdomen2", {0, -0.07f, -0.36f}, {0.145f, 0.13f, 0.13f}, 0.06f, Yellow);
    a.blob("Abdomen3", {0, -0.12f, -0.52f}, {0.1f, 0.09f, 0.11f}, 0.06f, Yellow);
    a.cone("Abdomen3", {0, -0.14f, -0.6f}, 0.05f, {0, -0.18f, -0.73f}, 0.012f, 0.03f, Black);
    for (float side : {-1.0f, 1.0f}) {
        a.blob("Head", {side * 0.095f, 0.07f, 0.39f}, {0.06f, 0.085f, 0.065f}, 0.02f, Eyes);
        // Antennae, bent forwards at the elbow.
        const Vec3 root{side * 0.04f, 0.13f, 0.44f}, elbow{side * 0.08f, 0.22f, 0.49f};
        a.cone("Head", root, 0.02f, elbow, 0.017f, 0.015f, Black);
        a.cone("Head", elbow, 0.017f, elbow + Vec3(side * 0.03f, 0.02f, 0.1f), 0.015f, 0.01f,
               Black);
        // Wings: thin lobes swept a little back, rooted in the thorax's top.
        const std::string wing = side < 0 ? "WingL" : "WingR";
        // Half the wing's thickness is 0.026, just over one cell of 0.02; much thinner and the
        // grid could miss it. Its inner end reaches to about x = 0.05, inside the thorax, so the
        // two surfaces join.
        a.blob(wing, {side * 0.29f, 0.145f, 0.08f}, {0.25f, 0.026f, 0.095f}, 0.04f, Wings,
               angleAxis(side * 14.0f, kUp));
        // Three legs a side, folded up under the thorax.
        for (int k = 0; k < 3; ++k) {
            // Three rows at z = 0.2, 0.11 and 0.02. The legs belong wholly to the thorax bone and
            // have no movement of their own.
            const float z = 0.2f - 0.09f * float(k);
            const Vec3 hip{side * 0.06f, -0.08f, z}, knee{side * 0.12f, -0.14f, z - 0.02f};
            const Vec3 foot{side * 0.07f, -0.18f, z - 0.08f};
            a.cone("Thorax", hip, 0.024f, knee, 0.02f, 0.02f, Black);
            a.cone("Thorax", knee, 0.02f, foot, 0.017f, 0.015f, Black);
        }
    }
    a.paint("Abdomen3", {0, -0.15f, -0.63f}, {0.15f, 0.15f, 0.06f}, Black); // the sting's end
    a.paint("Head", {0, 0.16f, 0.34f}, {0.08f, 0.05f, 0.07f}, Black);       // the crown
    return a.def;
}

std::vector<std::shared_ptr<const SkeletalClip>> waspClips(const Skeleton& sk) {
    // These indices are used below without the test for missing bones that quadrupedClips has, so
    // the skeleton must be one from waspShape.
    const int wingL = sk.find("WingL"), wingR = sk.find("WingR"), a1 = sk.find("Abdomen1"),
              a2 = sk.find("Abdomen2"), a3 = sk.find("Abdomen3"), head = sk.find("Head");
    auto turn = [](Pose& p, int b, float degrees, Vec3 axis) {
        p[std::size_t(b)].rotation = p[std::size_t(b)].rotation * angleAxis(degrees, axis);
    };
    // Eight keys a beat: up, level, down and back through the cycle.
    constexpr int keys = kWaspBeatsPerFly * 8 + 1;
    std::vector<std::shared_ptr<const SkeletalClip>> clips;
    clips.push_back(std::make_shared<SkeletalClip>(SkeletalClip::fromFunction(
        "Fly", sk, float(kWaspBeatsPerFly) / 18.0f, true, keys, [&](float phase, Pose& p) {
            // The clip lasts kWaspBeatsPerFly / 18 seconds and holds that many beats, so the wings
            // beat 18 times a second at normal speed while the abdomen pumps once per clip.
            const float w = 2.0f * kPi * phase;
            // Up 55 degrees and down 25 about the body's long axis; the
            // left wing's tip rises turning the other way than the right's.
            const float beat = 15.0f + 40.0f * std::sin(w * float(kWaspBeatsPerFly));
            turn(p, wingL, -beat, kForward);
            turn(p, wingR, beat, kForward);
            // A cosine against the beat's sine, so the wing is furthest forwards or back as it
            // passes the middle of its stroke and the tip traces an oval rather than a line.
            const float sweep = 12.0f * std::cos(w * float(kWaspBeatsPerFly));
            turn(p, wingL, sweep, kUp);
            turn(p, wingR, -sweep, kUp);
            // The abdomen pumps once a cycle, the sting lagging.
            turn(p, a1, 2.0f + 3.0f * std::sin(w), kRight);
            turn(p, a2, 2.5f * std::sin(w - 0.6f), kRight);
            turn(p, a3, 3.0f * std::sin(w - 1.2f), kRight);
            turn(p, head, 3.0f * std::sin(w + 1.0f), kRight);
        })));
    return clips;
}

// ---- caches ---------------------------------------------------------------------------
// Every creature is built once. The first request builds them all, each on
// its own thread, so the game waits for the slowest one rather than the sum.

std::mutex cacheMutex; // the silks textures

// `pose` is the one the surface is built in and `uvPose` the one its pattern is laid out in; null
// means the rest pose for either.
CreatureAsset makeAsset(const ShapeDef& def, const Pose* pose, const Pose* uvPose) {
    CreatureAsset a;
    a.name = def.name;
    a.surface = buildCreature(def, pose, uvPose);
    // Copied from the finished surface and not from the def, because its bind pose is the one the
    // mesh was built in. With the def's skeleton a crouching rider would be skinned against the
    // standing pose.
    a.skeleton = std::make_shared<Skeleton>(a.surface.skeleton);
    return a;
}

// Builds cloth and seat as a second small creature on a copy of the horse's skeleton, so the
// horse's own animation can drive it. The horse's surface and skeleton must be filled in first.
void tack(CreatureAsset& horse, const Quadruped& q) {
    // The saddle cloth and seat, skinned to the horse's back.
    ShapeDef def;
    def.name = q.name + " tack";
    def.skeleton = *horse.skeleton;
    def.cell = 0.02f;
    def.flatSoles = false;
    const int body = def.skeleton.find("Body");
    // The parts below are written in standing coordinates and brought into the Body bone's space,
    // as Author does for whole creatures.
    const Mat4 inv = glm::inverse(def.skeleton.bindMatrices()[std::size_t(body)]);
    auto part = [&](Vec3 centre, Vec3 radii, int tint, float blend) {
        ShapePart p;
        p.kind = ShapePart::Kind::Ellipsoid;
        p.bone = body;
        p.a = Vec3(inv * Vec4(centre, 1.0f));
        p.radii = radii;
        p.blend = blend;
        p.tint = tint;
        def.parts.push_back(p);
    };
    const float by = q.bodyY;
    const float z = q.chestZ * 0.22f;
    // The cloth is 7 percent wider than the barrel, which lets it show about 2 cm outside the
    // racer's sides of 0.32. Tint 0 is the cloth and 1 the leather, as horseModel colours them.
    part({0, by + q.barrel.y * 0.5f, z}, {q.barrel.x * 1.07f, q.barrel.y * 0.45f, 0.34f}, 0, 0.0f);
    part({0, by + q.barrel.y * 0.98f, z - 0.02f}, {0.17f, 0.065f, 0.27f}, 1, 0.04f);
    part({0, by + q.barrel.y * 1.0f, z + 0.22f}, {0.12f, 0.07f, 0.06f}, 1, 0.04f); // pommel
    CreatureMesh built = buildCreature(def);
    horse.tack = std::move(built.mesh);
    // The tack changes level with the horse it lies on, so the two surfaces
    // always match.
    horse.tackLods = std::move(built.lods);
    // Stops at the shorter list, so any further tack levels keep the distances the mesher gave
    // them.
    for (std::size_t l = 0; l < horse.tackLods.size() && l < horse.surface.lods.size(); ++l)
        horse.tackLods[l].fromDistance = horse.surface.lods[l].fromDistance;
}

// Must stay in the order of the enum's values: horseAsset uses the value itself as the slot, and
// make reads the build back from this table by that slot.
constexpr HorseBuild kBuilds[] = {HorseBuild::Racer, HorseBuild::Stocky, HorseBuild::Pony,
                                  HorseBuild::Heavy, HorseBuild::Slender};
// The same rule holds here, counted from kHorseSlots. A new animal needs an entry in this table
// and a higher kAnimalSlots.
constexpr Animal kAnimals[] = {Animal::Deer,  Animal::Dog,       Animal::Rabbit,
                               Animal::Sheep, Animal::Zebra,     Animal::Antelope,
                               Animal::Boar,  Animal::EnemyBoar, Animal::Wasp};
// Slots 0 to 4 are horses, 5 to 13 animals, 14 the riding jockey and 15 the standing one: 5 + 9 +
// 2 = 16.
constexpr int kHorseSlots = 5, kAnimalSlots = 9, kSlots = kHorseSlots + kAnimalSlots + 2;

// Builds the asset of one slot from nothing. It runs through built(), often on a worker thread
// beside other slots, so it should keep to its own locals.
CreatureAsset make(int slot) {
    if (slot < kHorseSlots) {
        const Quadruped q = horseBuild(kBuilds[slot]);
        CreatureAsset a = makeAsset(quadrupedShape(q), nullptr, nullptr);
        a.clips = quadrupedClips(*a.skeleton, false);
        const float s = q.bodyY / 1.4f;
        // Metres covered in one cycle of each gait, scaled by height: the racer at 1.36 gets 0.971
        // of these, a gallop stride of about 6.3.
        a.walkStride = 1.8f * s;
        a.canterStride = 4.5f * s;
        a.gallopStride = 6.5f * s;
        // On top of the barrel plus 2 cm, in the model's space. For the racer that is 1.36 +
        // 0.4255 + 0.02, or about 1.81.
        a.seat = {0.0f, q.bodyY + q.barrel.y + 0.02f, q.chestZ * 0.22f - 0.05f};
        tack(a, q);
        return a;
    }
    if (slot < kHorseSlots + kAnimalSlots) {
        const Animal animal = kAnimals[slot - kHorseSlots];
        // The wasp has no gaits, so its stride lengths are left as CreatureAsset sets them up.
        if (animal == Animal::Wasp) {
            CreatureAsset a = makeAsset(waspShape(), nullptr, nullptr);
            a.clips = waspClips(*a.skeleton);
            return a;
        }
        const Quadruped q = animalBuild(animal);
        CreatureAsset a = makeAsset(quadrupedShape(q), nullptr, nullptr);
        a.clips = quadrupedClips(*a.skeleton, animal == Animal::Rabbit);
        const float s = q.bodyY / 1.4f;
        a.walkStride = 1.8f * s;
        a.canterStride = 4.5f * s;
        a.gallopStride = (animal == Animal::Rabbit ? 9.0f : 6.5f) * s;
        return a;
    }
    const bool riding = slot == kHorseSlots + kAnimalSlots;
    const ShapeDef def = riderShape();
    const Pose rest = def.skeleton.bindPose();
    const Pose crouch = ridingPose(def.skeleton);
    // The riding jockey is meshed in the crouch but patterned as if standing, so the silks look
    // alike on both.
    CreatureAsset a = riding ? makeAsset(def, &crouch, &rest) : makeAsset(def, nullptr, nullptr);
    // Both come from a shape named "jockey", so they are renamed to tell them apart.
    a.name = riding ? "jockey riding" : "jockey standing";
    // Uses the asset's skeleton, whose rest is the crouch for the riding slot; the def's skeleton
    // still stands.
    a.clips = riderClips(*a.skeleton, riding);
    return a;
}

// The flag guards the asset. A once_flag can be neither copied nor moved, which is why the slots
// live in a fixed array and not in a growing container.
struct Slot {
    std::once_flag once;
    std::unique_ptr<CreatureAsset> asset;
};
Slot slots[kSlots];

// The first caller of a slot builds it and others asking for the same one wait, while different
// slots can build at the same time. The returned reference stays good because nothing here resets
// an asset once made.
const CreatureAsset& built(int slot) {
    std::call_once(slots[slot].once,
                   [slot] { slots[slot].asset = std::make_unique<CreatureAsset>(make(slot)); });
    return *slots[slot].asset;
}

// Horses and riders come together (a race or the shop needs most of them),
// built side by side on first use; each animal is built when first asked for.
const CreatureAsset& asset(int slot) {
    // Separate from the flags in the slots: it covers the whole batch of seven, so a second caller
    // waits until all of them are done.
    static std::once_flag riders;
    const bool animal = slot >= kHorseSlots && slot < kHorseSlots + kAnimalSlots;
    if (!animal)
        std::call_once(riders, [] {
            const auto started = std::chrono::steady_clock::now();
            std::vector<std::thread> workers;
            // The workers call built() and not asset(). Going through asset() would wait on the
            // flag this very call is holding, and never return.
            for (int i = 0; i < kSlots; ++i)
                if (i < kHorseSlots || i >= kHorseSlots + kAnimalSlots)
                    workers.emplace_back([i] { built(i); });
            // Each thread must be joined before the vector goes, since destroying a running
            // std::thread ends the program. It also means the time below covers the slowest build.
            for (std::thread& w : workers)
                w.join();
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            Log::line("creatures: horses and riders built in ", int(std::lround(ms)), " ms");
        });
    // For horses and riders this merely looks up what the batch made; an animal is built here, on
    // the calling thread.
    const CreatureAsset& a = built(slot);
    return a;
}

} // namespace

// The first request for any horse waits for all horses and both riders.
const CreatureAsset& horseAsset(HorseBuild build) {
    return asset(static_cast<int>(build));
}

const CreatureAsset& animalAsset(Animal animal) {
    return asset(kHorseSlots + static_cast<int>(animal));
}

const CreatureAsset& riderAsset(RiderPose pose) {
    // The riding jockey comes first of the last two slots, which is what make tests for.
    return asset(kHorseSlots + kAnimalSlots + (pose == RiderPose::Riding ? 0 : 1));
}

// ---- silks ------------------------------------------------------------------------------

const std::vector<std::string>& silksPatterns() {
    // The position in this list is the pattern number that silksTexture switches on, so the two
    // must be kept in step.
    static const std::vector<std::string> names{"stripes", "hoops", "checks", "halves", "plain"};
    return names;
}

// Hands out one shared texture for each pattern and pair of colours. Numbers 0 to 3 have drawings
// of their own; 4 and above give the plain first colour.
std::shared_ptr<const Texture> silksTexture(int pattern, const Color& a, const Color& b) {
    static std::map<std::string, std::shared_ptr<const Texture>> cache;
    char key[128];
    // Colours are written to three decimals, so shades that differ by less than that share a
    // texture.
    std::snprintf(key, sizeof key, "%d|%.3f,%.3f,%.3f|%.3f,%.3f,%.3f", pattern, a.r, a.g, a.b, b.r,
                  b.g, b.b);
    // Held to the end of the function, so two threads asking for the same silks can't both draw
    // them.
    std::lock_guard lock(cacheMutex);
    // A reference into the map: an empty entry is made for a new key, and assigning to t below
    // stores the texture in the cache.
    auto& t = cache[key];
    if (t) return t;
    const int count = static_cast<int>(silksPatterns().size());
    const std::string name =
        "silks_" + silksPatterns()[std::size_t(std::clamp(pattern, 0, count - 1))];
    switch (pattern) {
    case 0:
        t = Texture::stripes(name, 64, 64, 4, a, b);
        break;
    case 1:
        t = Texture::stripes(name, 64, 64, 4, a, b, false);
        break;
    case 2:
        t = Texture::checker(name, 64, 64, 4, 4, a, b);
        break;
    case 3:
        t = Texture::checker(name, 64, 64, 2, 1, a, b);
        break;
    default:
        t = Texture::solid(name, a);
        break;
    }
    return t;
}

// ---- models -----------------------------------------------------------------------------

namespace {
// Hangs a new child object under `parent` and gives it the shared mesh and its levels. Tints are
// set on the renderer it returns, so models can share mesh and material and still differ in
// colour.
SkinnedMeshRenderer& skin(GameObject& parent, const std::string& name,
                          const std::shared_ptr<Mesh>& mesh,
                          const std::vector<SkinnedMeshRenderer::Lod>& lods,
                          std::shared_ptr<Material> material) {
    GameObject& g = createObject(name, &parent.transform());
    auto& r = g.addComponent<SkinnedMeshRenderer>(mesh, std::move(material));
    r.setLods(lods);
    return r;
}

// Gives the root its own animation state over the shared skeleton and clips. `firstClip` must be
// the name of one of the asset's clips, and it alone gets a weight.
SkeletalAnimation& animate(GameObject& root, const CreatureAsset& a, const char* firstClip) {
    auto& anim = root.addComponent<SkeletalAnimation>(a.skeleton);
    for (const auto& c : a.clips)
        anim.addClip(c);
    anim.setWeight(firstClip, 1.0f);
    return anim;
}

std::shared_ptr<Material> plainCreatureMaterial() {
    // Made once and shared by every creature without a texture of its own. Altering it for one
    // model would alter them all.
    static const auto m = [] {
        auto mat = std::make_shared<Material>("standard", "creature");
        mat->setColor(Color::white());
        return mat;
    }();
    return m;
}
} // namespace

GameObject& horseModel(GameObject& parent, const HorseLook& look) {
    const CreatureAsset& a = horseAsset(look.build);
    GameObject& model = createObject("Model", &parent.transform());
    auto& anim = animate(model, a, "Stand");
    auto& body = skin(model, "Body", a.surface.mesh, a.surface.lods, plainCreatureMaterial());
    using namespace horse_tint;
    const Color white{0.95f, 0.94f, 0.9f, 1.0f};
    body.setTint(Coat, look.coat);
    body.setTint(Mane, look.mane);
    body.setTint(Hoof, {0.16f, 0.13f, 0.11f, 1});
    // Socks and blaze are painted on every horse's mesh. Without them the slots simply take the
    // leg or coat colour, so no second mesh is needed.
    body.setTint(FrontSocks, look.frontSocks ? white : look.legs);
    body.setTint(HindSocks, look.hindSocks ? white : look.legs);
    body.setTint(Blaze, look.blaze ? white : look.coat);
    body.setTint(Eyes, {0.05f, 0.04f, 0.04f, 1});
    body.setTint(Muzzle, look.coat * 0.7f + Color{0.06f, 0.05f, 0.05f, 0.3f});
    anim.addTarget(body);
    if (a.tack) {
        auto& tack = skin(model, "Tack", a.tack, a.tackLods, plainCreatureMaterial());
        tack.setTint(0, {0.92f, 0.92f, 0.9f, 1});  // saddle cloth
        tack.setTint(1, {0.32f, 0.18f, 0.09f, 1}); // leather
        // Both surfaces are driven by the one animation, which keeps the tack on the moving back.
        anim.addTarget(tack);
    }
    // Comes last, when the targets are registered and the starting clip has its weight, so the
    // model is posed before it is returned.
    anim.evaluate();
    return model;
}

GameObject& riderModel(GameObject& parent, const RiderLook& look, RiderPose pose) {
    const CreatureAsset& a = riderAsset(pose);
    GameObject& root = createObject("Rider", &parent.transform());
    // The two assets carry different sets of clips, and the starting one must exist in the set
    // chosen by `pose`.
    auto& anim = animate(root, a, pose == RiderPose::Riding ? "Ride" : "Stand");
    auto material = std::make_shared<Material>("standard", "silks");
    material->setColor(Color::white());
    // A texture given in the look wins. Failing that a pattern number of 0 or more is drawn, and
    // with neither the silks are a plain tint.
    std::shared_ptr<const Texture> texture = look.texture;
    if (!texture && look.pattern >= 0)
        texture = silksTexture(look.pattern, look.silks, look.silks2);
    if (texture) material->setMainTexture(texture);
    auto& body = skin(root, "RiderBody", a.surface.mesh, a.surface.lods, material);
    using namespace rider_tint;
    // White under a texture, because the texture already holds the silks' colours and a tint would
    // colour them twice.
    body.setTint(Silks, texture ? Color::white() : look.silks);
    body.setTint(1, look.silks);
    body.setTint(Breeches, {0.95f, 0.94f, 0.9f, 1});
    body.setTint(Helmet, look.cap);
    body.setTint(Skin, {0.93f, 0.74f, 0.6f, 1});
    body.setTint(Gloves, {0.9f, 0.9f, 0.88f, 1});
    body.setTint(Boots, {0.1f, 0.08f, 0.07f, 1});
    body.setTint(Eyes, {0.1f, 0.07f, 0.05f, 1});
    anim.addTarget(body);
    anim.evaluate();
    return root;
}

namespace {
// Where the saddle's seat is on the horse model `horse` (rest pose).
Vec3 horseSeat(GameObject& horse) {
    // Found by the skeleton it carries: the builds differ in height.
    auto* anim = horse.getComponent<SkeletalAnimation>();
    // Compares pointers: animate hands the component the asset's own skeleton, so the same pointer
    // means the same build. A model that matches none gets the racer's seat.
    for (HorseBuild b : kBuilds) {
        const CreatureAsset& a = horseAsset(b);
        if (anim && a.skeleton == anim->skeleton()) return a.seat;
    }
    return horseAsset(HorseBuild::Racer).seat;
}
} // namespace

// Fastens the rider to the horse's Body bone so that it follows the gait. It needs the animated
// model object that horseModel returns, and does nothing without an animation, a skeleton or a
// Body.
void seatRider(GameObject& horse, GameObject& rider) {
    auto* anim = horse.getComponent<SkeletalAnimation>();
    if (!anim || !anim->skeleton()) return;
    const Skeleton& sk = *anim->skeleton();
    const int body = sk.find("Body");
    if (body < 0) return;
    // The rider's pelvis stands a hand above the seat, in the stirrups.
    const Mat4& b = sk.bindMatrices()[std::size_t(body)];
    // The seat becomes an offset from the Body bone, which has no rotation at rest. The rider's
    // pelvis is 0.95 above its own origin, so the origin goes 0.95 down and 0.16 up. For the racer
    // that is 0.4455 + 0.16 - 0.95 = -0.3445, and the pelvis ends 0.16 above the seat.
    const Vec3 seat = horseSeat(horse) - Vec3(b[3]) + Vec3(0.0f, 0.16f - 0.95f, -0.1f);
    anim->attach("Body", rider, glm::translate(Mat4(1.0f), seat));
    anim->evaluate();
}

// Gives out the shape alone, without meshing it or touching the cache.
ShapeDef animalShape(Animal animal) {
    if (animal == Animal::Wasp) return waspShape();
    return quadrupedShape(animalBuild(animal));
}

// Fills the cache ahead of use and returns when everything asked for is ready. An animal listed
// twice costs just a thread that waits for the other.
void prepareAnimals(const std::vector<Animal>& animals, bool withHorses) {
    std::vector<std::thread> workers;
    for (Animal animal : animals)
        workers.emplace_back([animal] { animalAsset(animal); });
    // The horses and riders build on threads of their own meanwhile.
    if (withHorses) horseAsset(HorseBuild::Racer);
    for (std::thread& w : workers)
        w.join();
}

namespace {
// Black stripes on white, in the zebra's pattern coordinates: upright bands
// round the barrel, rings on the legs, bands across the neck and face.
std::shared_ptr<const Texture> zebraTexture() {
    // A static local is initialised once even if several threads arrive together, so the pixels
    // are drawn a single time.
    static const auto texture = [] {
        const Quadruped q = animalBuild(Animal::Zebra);
        constexpr int w = 512, h = 256;
        // For the zebra these are heights of 0.76 and 1.345 m. Below lie the legs, above them the
        // neck and head, and each zone gets its own kind of stripe.
        const float belly = q.bodyY - q.barrel.y * 0.8f, back = q.bodyY + q.barrel.y * 1.15f;
        std::vector<Rgba8> pixels(std::size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
                // Undoes v = 1.5 * repeat * metres. With a repeat of 0.4 the texture's full height
                // stands for 1 / 0.6, or about 1.67 m.
                const float metres = v / (1.5f * kZebraUvRepeat);
                const float round = u / kZebraUvRepeat; // 0..1 once round a bone (0.5 ahead)
                float band;
                if (metres > belly && metres < back)
                    // About a dozen a flank, leaning back towards the top.
                    band = round * 26.0f + (metres - belly) * 1.2f +
                           0.25f * std::sin(metres * 9.0f + round * 11.0f);
                else
                    band = metres / (metres < belly ? 0.075f : 0.06f);
                // The fraction restarts at each whole band, and the first 42 percent of it is
                // black. On the legs, with a ring every 0.075 m, that is about 3 cm of black.
                const float f = band - std::floor(band);
                const bool dark = f < 0.42f;
                pixels[std::size_t(y) * w + std::size_t(x)] =
                    dark ? Rgba8{22, 20, 20, 255} : Rgba8{240, 238, 230, 255};
            }
        return std::make_shared<Texture>("zebra_stripes", w, h, std::move(pixels));
    }();
    return texture;
}

// A boar's coat: fine bristles of dark and lighter hair.
std::shared_ptr<const Texture> bristleTexture() {
    static const auto texture = Texture::noise("boar_bristles", 128, 128, {0.55f, 0.52f, 0.5f, 1},
                                               {1.0f, 1.0f, 1.0f, 1}, 61u, 2);
    return texture;
}

// The wasp's bands: black rings round the abdomen, in its pattern
// coordinates (v = 0.75 a metre forwards, wrapping at 1), white elsewhere.
std::shared_ptr<const Texture> waspTexture() {
    static const auto texture = [] {
        // Four pixels wide is enough, since the rings don't change across the texture.
        constexpr int w = 4, h = 256;
        std::vector<Rgba8> pixels(std::size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const float v = (float(y) + 0.5f) / float(h);
            // The upper half of v stands for what lies behind the origin. At v = 0.9 this gives
            // -0.1 / 0.75 = -0.133 m, then along = 0.22, which is under 0.4 and so black. Rings
            // begin 0.1, 0.25, 0.4 and 0.55 m back, each 6 cm long.
            const float z = (v > 0.5f ? v - 1.0f : v) / (1.5f * kWaspUvRepeat); // metres
            // From the waist back to the sting: a ring a segment.
            const float along = (-0.1f - z) / 0.15f;
            const bool dark = z < -0.1f && z > -0.62f && along - std::floor(along) < 0.4f;
            for (int x = 0; x < w; ++x)
                pixels[std::size_t(y) * w + std::size_t(x)] =
                    dark ? Rgba8{28, 24, 20, 255} : Rgba8{255, 255, 255, 255};
        }
        return std::make_shared<Texture>("wasp_bands", w, h, std::move(pixels));
    }();
    return texture;
}

// The first call makes all three textured materials, whichever animal it is for. Each is then
// shared by every animal of its kind, so individuals must differ by tint.
std::shared_ptr<Material> animalMaterial(Animal animal) {
    static const auto striped = [] {
        auto mat = std::make_shared<Material>("standard", "zebra");
        mat->setColor(Color::white());
        mat->setMainTexture(zebraTexture());
        return mat;
    }();
    static const auto bristly = [] {
        auto mat = std::make_shared<Material>("standard", "boar");
        mat->setColor(Color::white());
        mat->setMainTexture(bristleTexture());
        return mat;
    }();
    static const auto banded = [] {
        auto mat = std::make_shared<Material>("standard", "wasp");
        mat->setColor(Color::white());
        mat->setMainTexture(waspTexture());
        return mat;
    }();
    if (animal == Animal::Zebra) return striped;
    if (animal == Animal::Wasp) return banded;
    if (animal == Animal::Boar || animal == Animal::EnemyBoar) return bristly;
    return plainCreatureMaterial();
}
} // namespace

GameObject& animalModel(GameObject& parent, Animal animal, const Color& coat, float size) {
    const CreatureAsset& a = animalAsset(animal);
    GameObject& model = createObject("Model", &parent.transform());
    // Scales the object and not the mesh, so animals of different sizes still share one asset.
    model.transform().setLocalScale(Vec3(size));
    const bool wasp = animal == Animal::Wasp;
    auto& anim = animate(model, a, wasp ? "Fly" : "Stand");
    auto& body = skin(model, "Body", a.surface.mesh, a.surface.lods, animalMaterial(animal));
    // The wasp's tint slots have meanings of their own, so it is coloured and returned before the
    // four-legged slots come into use.
    if (wasp) {
        using namespace wasp_tint;
        body.setTint(Yellow, coat);
        body.setTint(Black, {0.07f, 0.06f, 0.05f, 1});
        body.setTint(Wings, {0.72f, 0.78f, 0.84f, 1}); // pale, as light shows through them
        body.setTint(Eyes, {0.1f, 0.05f, 0.03f, 1});
        anim.addTarget(body);
        anim.evaluate();
        return model;
    }
    using namespace horse_tint;
    const Color light = coat * 0.5f + Color{0.5f, 0.48f, 0.45f, 0.5f};
    // Colours that suit most animals come first; the sheep's block and the switch below then set
    // some slots again, and rely on the later tint winning. For rabbit and sheep the blaze on the
    // face needs this too, as their meshes carry the paint.
    body.setTint(Coat, coat);
    body.setTint(Mane, animal == Animal::Rabbit ? Color{0.95f, 0.95f, 0.93f, 1} : coat * 0.8f);
    body.setTint(Hoof, animal == Animal::Deer ? Color{0.12f, 0.1f, 0.09f, 1} : coat * 0.85f);
    body.setTint(FrontSocks, animal == Animal::Dog ? light : coat);
    body.setTint(HindSocks, animal == Animal::Dog ? light : coat);
    body.setTint(Blaze, animal == Animal::Dog ? light : coat);
    body.setTint(Eyes, {0.04f, 0.03f, 0.03f, 1});
    body.setTint(Muzzle, animal == Animal::Deer ? Color{0.2f, 0.16f, 0.14f, 1} : light);
    if (animal == Animal::Sheep) {
        // Wool over a dark face and dark legs.
        const Color dark{0.16f, 0.13f, 0.12f, 1};
        for (int slot : {FrontSocks, HindSocks, Blaze, Muzzle, Hoof})
            body.setTint(slot, dark);
        body.setTint(Mane, coat);
    }
    switch (animal) {
    case Animal::Zebra: // the texture paints black and white; the coat tints it
        body.setTint(Mane, coat);
        body.setTint(Hoof, {0.1f, 0.09f, 0.09f, 1});
        body.setTint(Muzzle, {0.12f, 0.11f, 0.11f, 1});
        break;
    case Animal::Deer:
        body.setTint(Blaze, {0.86f, 0.8f, 0.7f, 1}); // belly, rump and antlers
        break;
    case Animal::Antelope:
        body.setTint(Blaze, {0.96f, 0.94f, 0.9f, 1}); // belly and rump
        body.setTint(Hoof, {0.16f, 0.13f, 0.11f, 1}); // hooves and horns
        body.setTint(Muzzle, coat * 0.6f + Color{0.0f, 0.0f, 0.0f, 0.4f});
        body.setTint(Mane, coat * 0.5f + Color{0.0f, 0.0f, 0.0f, 0.5f});
        break;
    case Animal::EnemyBoar:
        // Sets the eyes and then falls through, so the enemy boar takes the rest of its colours
        // from the wild one. The two cases must stay in this order.
        body.setTint(Eyes, {0.9f, 0.12f, 0.05f, 1});
        [[fallthrough]];
    case Animal::Boar:
        body.setTint(Mane, coat * 0.55f + Color{0.0f, 0.0f, 0.0f, 0.45f}); // the bristly ridge
        body.setTint(Blaze, {0.92f, 0.88f, 0.78f, 1});                     // tusks
        body.setTint(Hoof, {0.1f, 0.08f, 0.07f, 1});
        body.setTint(Muzzle, {0.42f, 0.3f, 0.28f, 1});
        break;
    default:
        break;
    }
    anim.addTarget(body);
    anim.evaluate();
    return model;
}

} // namespace content
