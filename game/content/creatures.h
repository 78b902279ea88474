#pragma once
// The game's creatures, made in code and built once: horses of several
// builds with their saddle, the jockey (standing and in the riding crouch),
// and the animals the tracks and the yard show (deer, dog, rabbit, sheep,
// zebra, antelope, boar, and the wasp that stings riders). Each is one
// smooth skinned surface with its skeleton and clips; the models below put
// them in a scene with a SkeletalAnimation that MountGait (game/kit) drives
// by speed and by the racer's animator (the wasp's wings: WingBeat).
//
// Four-legged creatures share bone names, so one gait fits them all:
// Root, Body, Hips, Chest, Neck1, Neck2, Head, Tail1..Tail3, and per leg
// (FL, FR, HL, HR: front/hind, left/right) "<leg>1" (upper), "<leg>2"
// (cannon) and "<leg>3" (pastern and hoof or paw). Their clips: "Stand",
// "Walk", "Canter", "Gallop", "TakeOff", "Landing". The riding jockey's:
// "Ride", "Cheer"; the standing one's: "Stand", "Walk", "Run", "Swing" and
// "Shoot" (one-shots, 0..1 through), "Sit" (the riding crouch, held).
//
// The wasp hovers with its middle at the origin: Root, Thorax, Head,
// Abdomen1..Abdomen3 (the last carries the sting), WingL and WingR. Its one
// clip, "Fly", beats the wings kWaspBeatsPerFly times a cycle while the
// abdomen pumps once.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/skeletal_animation.h"
#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/content/creature_mesh.h"

namespace content {

using engine::Color;
using engine::GameObject;

// Horse builds: the racer is the lean thoroughbred; the others differ in
// height, girth, neck and legs as well as in how they are painted.
enum class HorseBuild { Racer, Stocky, Pony, Heavy, Slender };
// EnemyBoar and Wasp are the enemies' (game/content/enemy_models.h).
enum class Animal { Deer, Dog, Rabbit, Sheep, Zebra, Antelope, Boar, EnemyBoar, Wasp };
inline constexpr int kWaspBeatsPerFly = 8;

// A creature ready to place: its surface (with levels of detail), skeleton,
// clips, and for gaits the distance one cycle of each looping clip covers.
struct CreatureAsset {
    std::string name;
    std::shared_ptr<const engine::Skeleton> skeleton;
    CreatureMesh surface;
    std::shared_ptr<engine::Mesh> tack; // the horse's saddle and cloth, on the same skeleton
    std::vector<engine::SkinnedMeshRenderer::Lod> tackLods; // coarser tack, as the surface's
    std::vector<std::shared_ptr<const engine::SkeletalClip>> clips;
    float walkStride = 1.8f, canterStride = 4.5f, gallopStride = 6.5f; // metres a cycle
    engine::Vec3 seat{0.0f}; // a horse's saddle seat, in its model's rest space
};
const CreatureAsset& horseAsset(HorseBuild build);
const CreatureAsset& animalAsset(Animal animal);
enum class RiderPose { Riding, Standing };
const CreatureAsset& riderAsset(RiderPose pose);

// Tint slots of a horse's surface.
namespace horse_tint {
inline constexpr int Coat = 0, Mane = 1, Hoof = 2, FrontSocks = 3, HindSocks = 4, Blaze = 5,
                     Eyes = 6, Muzzle = 7;
}
// Tint slots of the wasp (its bands are painted yellow and black).
namespace wasp_tint {
inline constexpr int Yellow = 0, Black = 1, Wings = 2, Eyes = 3;
}
// Tint slots of the jockey.
namespace rider_tint {
inline constexpr int Silks = 0, Breeches = 2, Helmet = 3, Skin = 4, Gloves = 5, Boots = 6, Eyes = 7;
}

// How a horse and its rider look. Socks and blaze are white markings; a
// silks pattern of -1 is plain `silks`.
struct HorseLook {
    Color coat{0.55f, 0.33f, 0.18f, 1.0f};
    Color mane{0.15f, 0.10f, 0.07f, 1.0f};
    Color legs{0.55f, 0.33f, 0.18f, 1.0f}; // below the knees (black on a bay)
    bool frontSocks = false, hindSocks = false, blaze = false;
    HorseBuild build = HorseBuild::Racer;
};
struct RiderLook {
    Color silks{0.85f, 0.15f, 0.15f, 1.0f};
    Color silks2{1.0f, 1.0f, 1.0f, 1.0f};           // the pattern's second colour
    int pattern = -1;                               // index into silksPatterns(), -1 for plain
    std::shared_ptr<const engine::Texture> texture; // when set, worn as it is
    Color cap{1.0f, 1.0f, 1.0f, 1.0f};
};

// The five silks patterns, by name: "stripes", "hoops", "checks", "halves", "plain".
const std::vector<std::string>& silksPatterns();
// A pattern in two colours (cached per pattern and colours).
std::shared_ptr<const engine::Texture> silksTexture(int pattern, const Color& a, const Color& b);

// A horse facing +z, feet at the origin, under a new "Model" child of
// `parent`: its surface "Body" and saddle "Tack" skinned to one skeleton.
// Returns the model root, which carries the SkeletalAnimation.
GameObject& horseModel(GameObject& parent, const HorseLook& look);
// A jockey under `parent` ("Rider"): its body is the returned object's
// SkinnedMeshRenderer child "RiderBody"; the root carries the animation.
GameObject& riderModel(GameObject& parent, const RiderLook& look, RiderPose pose);
// Seats `rider` (made by riderModel with RiderPose::Riding) on `horse`'s saddle.
void seatRider(GameObject& horse, GameObject& rider);
// An animal facing +z, feet at the origin; animate it with MountGait (a
// wasp with WingBeat). Zebras wear their stripes and boars their bristles
// whatever `coat` says (it tints them; a wasp's is its yellow); small
// animals turn to their coarser levels sooner.
GameObject& animalModel(GameObject& parent, Animal animal, const Color& coat, float size = 1.0f);
// The shape an animal's asset is built from (for tools and benchmarks).
ShapeDef animalShape(Animal animal);
// Builds these animals now, side by side on threads, and with them the
// horses and riders when asked (a race about to place them all waits for
// the slowest rather than for all in turn).
void prepareAnimals(const std::vector<Animal>& animals, bool withHorses = false);

} // namespace content
