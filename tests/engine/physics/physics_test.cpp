// Physics queries: layer masks, nearest-first order, what the query skips (inactive, disabled,
// destroyed colliders, colliders the cast starts inside), colliders that move or change
// between queries, and sphere casts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletPhysicsBackend.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Distances are floats from the collision library, so they are compared within a thousandth.
// Sphere casts and the turned box are given a wider 5e-3.
constexpr float kTol = 1e-3f;

// Passes everything to Bullet and counts what the service hands over.
class CountingBackend final : public PhysicsBackend {
public:
    // sets counts bodies added or updated and removes counts bodies taken out. Queries are passed
    // on uncounted, so a test can tell synchronising work apart from casting.
    int sets = 0;
    int removes = 0;
    void SetBody(PhysicsBodyId id, const PhysicsShape& shape) override { ++sets; inner_.SetBody(id, shape); }
    void RemoveBody(PhysicsBodyId id) override { ++removes; inner_.RemoveBody(id); }
    int bodyCount() const override { return inner_.bodyCount(); }
    void Cast(const PhysicsCast& cast, const PhysicsBodyFilter& accept, std::vector<PhysicsBackendHit>& out) override {
        inner_.Cast(cast, accept, out);
    }

private:
    BulletPhysicsBackend inner_;
};

// Keeps the order of the hits, so comparing the names also checks the sorting. The colliders must
// still exist, as each hit is asked for its object.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.gameObject()->name);
    return out;
}

}  // namespace

class PhysicsQueries : public ::testing::Test {
protected:
    // The position is in world space even when a parent is given, since it is set after the object
    // has been attached. The size is the full edge length, so a box of size 1 at z 5 has its near
    // face at z 4.5.
    GameObject* Box(const std::string& name, glm::vec3 position, int layer = 0, glm::vec3 size = glm::vec3(1.0f),
                    Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject* Sphere(const std::string& name, glm::vec3 position, float radius, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
    // A miss gives an empty string, so one comparison covers both whether something was hit and
    // what it was. Test objects must therefore have names that are not empty.
    std::string Nearest(const Ray& ray, float maxDistance = Physics::kInfinity, int mask = Physics::kDefaultRaycastLayers) {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, maxDistance, mask) ? hit.gameObject()->name : "";
    }

    Engine engine;
    // It starts at the origin with unit length along z, so a hit's distance equals the z of its
    // point.
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsQueries, LayerMaskChoosesWhichCollidersCount) {
    Box("Near", {0, 0, 5}, 0);
    Box("Ground", {0, 0, 10}, 8);
    Box("Wall", {0, 0, 15}, 9);
    // The closest box of all sits on the layer that the default mask leaves out, so "Near" wins by
    // default and "Hidden" only with all layers.
    Box("Hidden", {0, 0, 2}, Physics::kIgnoreRaycastLayer);
    // Bit n of the mask admits layer n. 1 << 10 names a layer without colliders and 0 names none,
    // so both miss. With bits 8 and 9 set, distance decides and not the order of the bits.
    struct Case {
        int mask;
        std::string nearest;
    } cases[] = {
        {Physics::kDefaultRaycastLayers, "Near"},
        {Physics::kAllLayers, "Hidden"},
        {1 << 8, "Ground"},
        {(1 << 9) | (1 << 8), "Ground"},
        {1 << 9, "Wall"},
        {1 << 10, ""},
        {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Nearest(forward, Physics::kInfinity, c.mask), c.nearest) << "mask " << c.mask;
    const LayerMask wallMask = 1 << 9;  // as a game keeps it in a field
    // The wall's near face is at 15 - 0.5 = 14.5, within reach of 20 but not of 14.
    EXPECT_TRUE(Physics::Raycast(forward, 20.0f, wallMask));
    EXPECT_FALSE(Physics::Raycast(forward, 14.0f, wallMask));
    EXPECT_EQ(Names(Physics::RaycastAll(forward, Physics::kInfinity, (1 << 8) | (1 << 9))),
              (std::vector<std::string>{"Ground", "Wall"}));
}

TEST_F(PhysicsQueries, RaycastAllIsNearestFirstAndHitsCarryTheirDetails) {
    // Made far to near, so the order cannot come from creation.
    Box("Far", {0, 0, 30}, 0, {2, 2, 2});
    Sphere("Mid", {0, 0, 20}, 1.0f);
    GameObject* nearBox = Box("Near", {0, 0, 10}, 0, {2, 2, 2});
    // Only this box gets a body, so the other hits must report a null rigidbody.
    nearBox->AddComponent<Rigidbody>();

    std::vector<RaycastHit> hits = Physics::RaycastAll(forward);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Near", "Mid", "Far"}));
    // Each near surface lies 1 before its centre, half of the box's edge of 2 or the sphere's
    // radius of 1: 10 - 1, 20 - 1 and 30 - 1.
    const float expected[] = {9.0f, 19.0f, 29.0f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, expected[i], kTol) << hits[i].gameObject()->name;
        EXPECT_NEAR(hits[i].point.z, expected[i], kTol);
        // The normal points out of the surface, back towards the start of the ray.
        EXPECT_NEAR(hits[i].normal.z, -1.0f, kTol);
    }
    EXPECT_EQ(hits[0].rigidbody(), nearBox->GetComponent<Rigidbody>());
    EXPECT_EQ(hits[1].rigidbody(), nullptr);
    EXPECT_EQ(hits[0].transform(), nearBox->transform());
    EXPECT_EQ(hits[0].collider.Get(), nearBox->GetComponent<BoxCollider>());

    // The nearest hit of Raycast is the first of RaycastAll; maxDistance cuts the list.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.gameObject(), nearBox);
    // A limit of 20 keeps the sphere at 19 and drops the box at 29.
    EXPECT_EQ(Names(Physics::RaycastAll(forward, 20.0f)), (std::vector<std::string>{"Near", "Mid"}));
    // 8.9 and 9.1 lie on either side of the near face at 9, so the limit is measured to the
    // surface and not to the centre.
    EXPECT_FALSE(Physics::Raycast(forward, 8.9f));
    EXPECT_TRUE(Physics::Raycast(forward, 9.1f));
}

TEST_F(PhysicsQueries, OffAxisAndRotatedShapesAreHitWhereTheirSurfaceIs) {
    Sphere("Ball", {3, 0, 10}, 0.5f);
    GameObject* diamond = Box("Diamond", {-3, 0, 10}, 0, {2, 2, 2});
    diamond->transform()->SetEulerAngles({0, 45, 0});

    RaycastHit hit;
    // Through the ball 0.2 above its centre: the entry is sqrt(0.25 - 0.04) before the centre.
    ASSERT_TRUE(Physics::Raycast(Ray({3, 0.2f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject()->name, "Ball");
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(0.21f), kTol);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, kTol);
    // A box turned 45 degrees presents its vertical edge, sqrt(2) before its centre.
    ASSERT_TRUE(Physics::Raycast(Ray({-3, 0, 0}, {0, 0, 2}), hit));
    EXPECT_EQ(hit.gameObject(), diamond);
    // The ray's direction has length 2, yet the distance is in world units: 10 - 1.414 is about
    // 8.586, not half of it.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 5e-3f);
    // Just past the turned corner the ray misses.
    EXPECT_FALSE(Physics::Raycast(Ray({-3 + 1.45f, 0, 0}, {0, 0, 1})));
    // A zero direction or a non-positive distance hits nothing.
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 0})));
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), 0.0f));
}

TEST_F(PhysicsQueries, InactiveDisabledAndDestroyedCollidersAreNotHit) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = Box("Child", {0, 0, 5}, 0, glm::vec3(1), parent->transform());
    GameObject* own = Box("Own", {0, 0, 10});
    GameObject* behind = Box("Behind", {0, 0, 15});
    ASSERT_EQ(Nearest(forward), "Child");

    // The child itself is never switched off; its collider drops out because an inactive parent
    // makes it inactive too.
    parent->SetActive(false);
    EXPECT_EQ(Nearest(forward), "Own");
    own->SetActive(false);
    EXPECT_EQ(Nearest(forward), "Behind");
    // Here only the component is disabled while its object stays active, and that is enough to
    // hide it from queries.
    behind->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Nearest(forward), "");

    // The boxes are restored from back to front, so each step puts a nearer one in front and its
    // return shows in the result.
    behind->GetComponent<BoxCollider>()->SetEnabled(true);
    own->SetActive(true);
    EXPECT_EQ(Nearest(forward), "Own");
    parent->SetActive(true);
    EXPECT_EQ(Nearest(forward), "Child");

    // DestroyImmediate takes effect before the next query, without a tick. Destroy, used next,
    // leaves the collider to be hit until the frame ends.
    DestroyImmediate(child);
    EXPECT_EQ(Nearest(forward), "Own");
    Destroy(own);  // at the end of the frame
    EXPECT_EQ(Nearest(forward), "Own");
    engine.Tick(0.016f);
    EXPECT_EQ(Nearest(forward), "Behind");
    // Destroyed colliders must also leave the service's own list. Of the three, only Behind
    // remains.
    EXPECT_EQ(engine.Get<PhysicsService>().colliderCount(), 1);
}

TEST_F(PhysicsQueries, MovedCollidersAreFoundWhereTheyAreNow) {
    GameObject* rig = GameObject::Create("Rig");
    // The rig stands at the origin, so the box's local and world positions are both z 10 to begin
    // with. The changes below build on each other, so each expected distance depends on the steps
    // before it.
    GameObject* box = Box("Box", {0, 0, 10}, 0, glm::vec3(1), rig->transform());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 9.5f, kTol);

    box->transform()->SetPosition({0, 0, 20});  // its own transform
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 19.5f, kTol);

    // The box keeps its local z of 20 and now stands at 20 - 5 = 15, with its face at 14.5.
    // Nothing on the box itself changed, so the service has to notice a parent's move.
    rig->transform()->localPosition = {0, 0, -5};  // a parent's
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 14.5f, kTol);

    rig->transform()->localScale = {1, 1, 2};  // scale through the parent: centre and size double on z
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    // The centre is at -5 + 2 * 20 = 35 and the half depth doubles from 0.5 to 1, which puts the
    // face at 34.
    EXPECT_NEAR(hit.distance, -5.0f + 40.0f - 1.0f, kTol);

    rig->transform()->localScale = glm::vec3(1);
    // With the scale back at 1 the centre is at 15 again, and a depth of 4 puts the face at 15 - 2
    // = 13.
    box->GetComponent<BoxCollider>()->size = {1, 1, 4};  // the collider's own set-up
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 13.0f, kTol);

    // The false keeps the local values instead of the world position, so the box jumps from z 15
    // to z 20. Its depth is still 4, so the face is at 18.
    box->transform()->SetParent(nullptr, false);  // re-parented with its local values: now at z 20
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 18.0f, kTol);

    box->transform()->SetPosition({5, 0, 10});  // moved off the ray
    EXPECT_FALSE(Physics::Raycast(forward));
}

TEST_F(PhysicsQueries, OnlyChangedCollidersAreHandedToTheBackend) {
    auto counting = std::make_unique<CountingBackend>();
    // The plain pointer is taken before ownership moves to the service. It stays usable for
    // reading the counters as long as the service keeps this backend.
    CountingBackend* backend = counting.get();
    // The backend is installed before the first collider is made, so the counts start from zero
    // with nothing handed over earlier.
    engine.Get<PhysicsService>().SetBackend(std::move(counting));
    GameObject* moving = Box("Moving", {0, 0, 10});
    Box("Still", {0, 0, 20});
    Sphere("Other", {10, 0, 0}, 1.0f);

    EXPECT_TRUE(Physics::Raycast(forward));
    // The first query hands over all three colliders, even the sphere that is off the ray.
    EXPECT_EQ(backend->sets, 3);
    EXPECT_TRUE(Physics::Raycast(forward));
    EXPECT_EQ(backend->sets, 3) << "nothing moved";

    moving->transform()->Translate({0, 0, 1});
    EXPECT_TRUE(Physics::Raycast(forward));
    EXPECT_EQ(backend->sets, 4) << "only the moved collider";

    moving->SetActive(false);
    // No query runs between switching off and this check, so the removal is done at once and not
    // left for the next synchronisation.
    EXPECT_EQ(backend->removes, 1);
    EXPECT_EQ(backend->bodyCount(), 2);
    moving->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(forward));
    // Switching on again costs one more hand-over for this collider alone, 4 + 1, and the two
    // others are left as they are.
    EXPECT_EQ(backend->sets, 5);
    EXPECT_EQ(backend->bodyCount(), 3);
}

TEST_F(PhysicsQueries, CastsIgnoreCollidersTheyStartInside) {
    // The room reaches from -2 to 2 on each axis, so the ray from the origin starts inside it and
    // would otherwise meet its far wall at z 2.
    Box("Room", {0, 0, 0}, 0, {4, 4, 4});
    Box("Beyond", {0, 0, 10});
    EXPECT_EQ(Nearest(forward), "Beyond");
    EXPECT_EQ(Names(Physics::RaycastAll(forward)), (std::vector<std::string>{"Beyond"}));
    // From outside, the same box is hit.
    EXPECT_EQ(Nearest(Ray({0, 0, -10}, {0, 0, 1})), "Room");

    RaycastHit hit;
    // A sphere overlapping the room where it starts skips it too.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 2.5f}, 1.0f, {0, 0, 1}, hit));
    // The sphere covers z 1.5 to 3.5 and the room ends at z 2, so overlapping is enough to skip it
    // even though the sphere's centre is outside.
    EXPECT_EQ(hit.gameObject()->name, "Beyond");
}

TEST_F(PhysicsQueries, SphereCastSweepsTheWholeSphere) {
    Box("Post", {1.4f, 0, 10}, 0, {1, 4, 1});  // x from 0.9: a ray along z misses it, a sphere of radius 1 does not
    // Its centre is 1.2 to the side, less than the summed radii 1 + 0.5, so the sweep touches it.
    // It has its own layer so that it can be tested without the post in front.
    Sphere("Body", {-1.2f, 0, 20}, 0.5f, 10);
    EXPECT_FALSE(Physics::Raycast(forward));

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(forward, 1.0f, hit));
    EXPECT_EQ(hit.gameObject()->name, "Post");
    // The sphere first touches the post's near vertical edge (x 0.9, z 9.5).
    EXPECT_NEAR(hit.distance, 9.5f - std::sqrt(1.0f - 0.81f), 5e-3f);
    // The point is where the surfaces touch, on the post's edge, and not the sphere's centre,
    // which has stopped at about z 9.06.
    EXPECT_NEAR(hit.point.x, 0.9f, 5e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 5e-3f);

    ASSERT_TRUE(Physics::SphereCast(forward, 1.0f, hit, Physics::kInfinity, 1 << 10));
    EXPECT_EQ(hit.gameObject()->name, "Body");
    // At contact the centres are 1.5 apart, with 1.2 of it sideways: the root of 2.25 - 1.44 is
    // 0.9, so the distance is 19.1.
    EXPECT_NEAR(hit.distance, 20.0f - std::sqrt(1.5f * 1.5f - 1.2f * 1.2f), 5e-3f);
    // The first contact is at about 9.06, beyond the limit of 5.
    EXPECT_FALSE(Physics::SphereCast(forward, 1.0f, hit, 5.0f));
    // The gap beside the axis is 0.9 to the post and 1.2 - 0.5 = 0.7 to the other sphere, so a
    // radius of 0.4 passes between them.
    EXPECT_FALSE(Physics::SphereCast(forward, 0.4f, hit));

    std::vector<RaycastHit> all = Physics::SphereCastAll(forward, 1.0f);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Post", "Body"}));

    // A ground without thickness stops rays and spheres alike.
    Box("Ground", {0, -3, 0}, 8, {50, 0, 50});
    // From y 5 down to the ground at y -3 is 8. The sphere stops one radius earlier, at 7, but its
    // contact point is still on the ground.
    const Ray down({4, 5, 4}, {0, -1, 0});
    ASSERT_TRUE(Physics::Raycast(down, hit, Physics::kInfinity, 1 << 8));
    EXPECT_NEAR(hit.distance, 8.0f, kTol);
    EXPECT_NEAR(hit.normal.y, 1.0f, kTol);
    ASSERT_TRUE(Physics::SphereCast(down, 1.0f, hit, Physics::kInfinity, 1 << 8));
    EXPECT_NEAR(hit.distance, 7.0f, 5e-3f);
    EXPECT_NEAR(hit.point.y, -3.0f, 5e-3f);
}

TEST(LayerMaskNames, NamesMapToLayersAndUnknownNamesWarn) {
    // Layer names are set through static calls and are not tied to a fixture, so this test puts
    // them back at the end.
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(9, "Wall");
    EXPECT_EQ(LayerMask::GetMask({"Ground"}), 256);
    // Each name adds the bit of its layer: 1 << 8 is 256, 1 << 9 is 512, and Default is layer 0,
    // which gives 1. Default and UI are known without being set here.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Wall", "Default"}), 256 | 512 | 1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::LayerToName(9), "Wall");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    {
        LogCapture log;
        // An unknown name adds no bit and logs a warning, while the known names in the same call
        // still count.
        EXPECT_EQ(LayerMask::GetMask({"Ground", "Lava"}), 256);
        EXPECT_EQ(log.Count(LogLevel::Warning, "LayerMask.GetMask: no layer is named \"Lava\""), 1);
        // Layers run from 0 to 31, one for each bit of the mask, so 32 is the first number
        // refused, with an error.
        LayerMask::SetLayerName(32, "Nowhere");
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    // Layer 31 uses the sign bit of the int, so its mask is a negative number; it must be tested
    // with a bitwise and, not with a comparison to 0.
    EXPECT_EQ(LayerMask::Bit(31), int(0x80000000u));
    EXPECT_EQ(LayerMask::Bit(-1), 0);
    LayerMask::ResetLayerNames();
    // The reset removes the names set above, and looking up an unknown name gives -1. Bit(-1) is
    // 0, so such a result turned into a mask matches no layer.
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
}

// With automatic syncing off, only the first query of a frame (or SyncTransforms) hands the
// moved colliders over; a collider moved after it is met at its old place until then.
TEST_F(PhysicsQueries, WithoutAutoSyncQueriesSeeTheCollidersAsOfTheFramesFirstQuery) {
    GameObject* box = Box("Box", {0, 0, 5});
    Physics::SetAutoSyncTransforms(false);
    const Ray ahead({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    // This is the frame's first query, so it hands the box over at z 5, and that state then holds
    // for the rest of the frame.
    ASSERT_TRUE(Physics::Raycast(ahead, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol);

    box->transform()->SetPosition({0, 0, 9});
    ASSERT_TRUE(Physics::Raycast(ahead, hit));
    EXPECT_NEAR(hit.distance, 4.5f, kTol) << "the same frame: where it stood";
    // The tick starts a new frame, whose first query picks up the move: 9 - 0.5 = 8.5.
    engine.Tick(0.016f);
    ASSERT_TRUE(Physics::Raycast(ahead, hit));
    EXPECT_NEAR(hit.distance, 8.5f, kTol) << "the next frame";

    box->transform()->SetPosition({0, 0, 3});
    // The frame's first query has already run, so without this call the box would still be met at
    // 8.5 and not at 2.5.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(ahead, hit));
    EXPECT_NEAR(hit.distance, 2.5f, kTol) << "at once after SyncTransforms";
}

// Casts `cast` in both backends and expects the same hits, body for body and bit for bit;
// `hit` tells whether there were any. Call through ASSERT_NO_FATAL_FAILURE.
void ExpectSameHits(BulletPhysicsBackend& scanned, BulletPhysicsBackend& tree, const PhysicsCast& cast, const PhysicsBodyFilter& filter,
                    const std::string& which, bool& hit) {
    std::vector<PhysicsBackendHit> got, expected;
    scanned.Cast(cast, filter, got);
    tree.Cast(cast, filter, expected);
    hit = !expected.empty();
    ASSERT_EQ(got.size(), expected.size()) << which;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].body, expected[k].body) << which;
        EXPECT_EQ(got[k].distance, expected[k].distance) << which;
    }
}

// A small world is scanned box by box before Bullet is asked. Rays and spheres aimed at the
// surfaces of turned boxes and of spheres, some grazing past an edge, some stopping just short,
// must find exactly what Bullet's tree finds alone, with a filter that turns some bodies away.
TEST(BulletBackend, ScanningTheBoxesFirstFindsWhatTheTreeFindsAlone) {
    BulletPhysicsBackend scanned, tree;
    tree.SetScanLimit(0);
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<PhysicsShape> shapes;
    for (int i = 0; i < 9; ++i) {
        PhysicsShape s;
        s.position = {uniform(-15, 15), uniform(-2, 2), uniform(-15, 15)};
        if (i < 6) {
            s.kind = PhysicsShape::Kind::Box;
            s.halfExtents = {uniform(0.1f, 1.5f), uniform(0.1f, 1.5f), uniform(0.1f, 1.5f)};
            if (i % 2) s.rotation = glm::quat(glm::vec3(uniform(0, 1.5f), uniform(0, 1.5f), uniform(0, 1.5f)));
        } else {
            s.kind = PhysicsShape::Kind::Sphere;
            s.radius = uniform(0.2f, 1.5f);
        }
        shapes.push_back(s);
    }
    // Ids 1..9, then one moved and one taken out again, so the scanned list is edited too.
    for (size_t i = 0; i < shapes.size(); ++i)
        for (BulletPhysicsBackend* b : {&scanned, &tree}) b->SetBody(i + 1, shapes[i]);
    shapes[2].position.x += 3.0f;
    for (BulletPhysicsBackend* b : {&scanned, &tree}) {
        b->SetBody(3, shapes[2]);
        b->RemoveBody(5);
    }
    const PhysicsBodyFilter notFour = [](PhysicsBodyId id) { return id != 4; };

    int hitting = 0;
    for (int i = 0; i < 600; ++i) {
        const PhysicsShape& target = shapes[size_t(i) % shapes.size()];
        // Aim at a point near the surface (inside, on, or a little beyond it) from a few units off.
        glm::vec3 aim = glm::normalize(glm::vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) + glm::vec3(1e-3f));
        if (target.kind == PhysicsShape::Kind::Box)
            aim = target.position + target.rotation * (target.halfExtents * glm::clamp(aim * 2.0f, -1.05f, 1.05f));
        else
            aim = target.position + aim * target.radius * uniform(0.9f, 1.1f);
        glm::vec3 from = glm::normalize(glm::vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) + glm::vec3(1e-3f));
        from = aim + from * uniform(4.0f, 12.0f);
        const PhysicsCast cast{.origin = from,
                               .direction = glm::normalize(aim - from),
                               .distance = glm::distance(from, aim) + uniform(-3.0f, 3.0f),
                               .radius = std::array<float, 3>{0.0f, 0.3f, 1.0f}[size_t(i) % 3],
                               .all = i % 2 == 0};
        bool hit = false;
        ASSERT_NO_FATAL_FAILURE(ExpectSameHits(scanned, tree, cast, notFour, "cast " + std::to_string(i), hit));
        hitting += hit;
    }
    EXPECT_GT(hitting, 100) << "most casts should meet something";
}

// A park-sized world (long fences, posts, spheres: enough bodies for the scan to sort them into
// columns over the ground) must answer the animals' short probes, and casts aimed at bodies from
// anywhere, exactly as Bullet's tree alone; bodies moved and taken out change the columns.
TEST(BulletBackend, ScanningAParkSizedWorldFindsWhatTheTreeFindsAlone) {
    BulletPhysicsBackend scanned, tree;
    tree.SetScanLimit(0);
    std::mt19937 rng(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<PhysicsShape> shapes;
    for (int pen = 0; pen < 8; ++pen) {  // eight pens of four fences, 24 units apart
        const glm::vec3 centre(float(pen % 4) * 24.0f - 36.0f, 1.0f, float(pen / 4) * 24.0f - 12.0f);
        for (int side = 0; side < 4; ++side) {
            PhysicsShape s;
            const bool alongX = side < 2;
            s.position = centre + (alongX ? glm::vec3(0, 0, side ? 10.5f : -10.5f) : glm::vec3(side == 3 ? 10.5f : -10.5f, 0, 0));
            s.halfExtents = alongX ? glm::vec3(10.5f, 1.0f, 0.2f) : glm::vec3(0.2f, 1.0f, 10.5f);
            shapes.push_back(s);
        }
    }
    for (int i = 0; i < 40; ++i) {  // posts, turned boxes and spheres all over
        PhysicsShape s;
        s.position = {uniform(-50, 50), uniform(-1, 3), uniform(-25, 25)};
        if (i % 3 == 2) {
            s.kind = PhysicsShape::Kind::Sphere;
            s.radius = uniform(0.2f, 2.0f);
        } else {
            s.halfExtents = {uniform(0.1f, 3.0f), uniform(0.1f, 2.0f), uniform(0.1f, 3.0f)};
            if (i % 2) s.rotation = glm::quat(glm::vec3(uniform(0, 1.5f), uniform(0, 3.0f), uniform(0, 1.5f)));
        }
        shapes.push_back(s);
    }
    for (size_t i = 0; i < shapes.size(); ++i)
        for (BulletPhysicsBackend* b : {&scanned, &tree}) b->SetBody(i + 1, shapes[i]);
    const PhysicsBodyFilter notSeven = [](PhysicsBodyId id) { return id != 7; };

    auto compare = [&](int round) {
        int hitting = 0;
        for (int i = 0; i < 1500; ++i) {
            PhysicsCast cast;
            if (i % 2 == 0) {
                // An animal's probe: up to five units straight ahead (+z), from anywhere in the park.
                cast.origin = {uniform(-55, 55), 1.0f, uniform(-30, 30)};
                cast.direction = {0, 0, 1};
                cast.distance = uniform(0.5f, 5.0f);
                cast.radius = i % 4 == 0 ? 0.0f : 1.0f;
            } else {
                // A cast from anywhere, aimed near a body's centre, some far across the park.
                const PhysicsShape& target = shapes[size_t(i) % shapes.size()];
                cast.origin = {uniform(-70, 70), uniform(-5, 10), uniform(-40, 40)};
                const glm::vec3 aim = target.position + glm::vec3(uniform(-2, 2), uniform(-1, 1), uniform(-2, 2));
                cast.direction = glm::normalize(aim - cast.origin);
                cast.distance = glm::distance(cast.origin, aim) + uniform(-3.0f, 3.0f);
                cast.radius = std::array<float, 3>{0.0f, 0.3f, 1.0f}[size_t(i / 2) % 3];
            }
            cast.all = i % 3 == 0;
            if (!(cast.distance > 0.0f)) continue;
            bool hit = false;
            ASSERT_NO_FATAL_FAILURE(
                ExpectSameHits(scanned, tree, cast, notSeven, "round " + std::to_string(round) + ", cast " + std::to_string(i), hit));
            hitting += hit;
        }
        EXPECT_GT(hitting, 200) << "round " << round << ": many casts should meet something";
        EXPECT_LT(hitting, 1300) << "round " << round << ": many casts should meet nothing";
    };
    compare(0);
    // Fences moved across the park and bodies taken out: the columns follow.
    for (size_t i : {0u, 9u, 33u}) {
        shapes[i].position += glm::vec3(30.0f, 0.0f, -7.0f);
        for (BulletPhysicsBackend* b : {&scanned, &tree}) b->SetBody(i + 1, shapes[i]);
    }
    for (BulletPhysicsBackend* b : {&scanned, &tree}) {
        b->RemoveBody(3);
        b->RemoveBody(40);
    }
    compare(1);
}
