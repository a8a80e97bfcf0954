/*
 * Exercises placement, lookup, copying, component queries and reordering of a node tree. The
 * geometry and component-query tests work on detached trees held by a local owner, because those
 * results need no scene. Tests that depend on scene paths, lifecycle or deferred destruction build
 * a TestWorld and place their nodes in its scene. There destruction has two stages: Destroy hides
 * the subtree from lookups at once, and Frame carries out the removal.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

TEST(NodeTest, WorldRectFollowsAnchorsPivotPositionAndSize) {
    // The root is placed against the screen, so the expected boxes depend on this size: the parent
    // covers x 160 to 560 and y 540 to 740. With bottom-right anchor and pivot, the child's pivot
    // sits at (560, 740), so its 100x50 box starts at (460, 690).
    SetDesignSize({720, 1280});
    struct Case {
        const char* name;
        RectTransform t;
        Rect expected;  // in a 400x200 parent centred on the screen
    } cases[] = {
        {"centred, default pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {310, 615, 100, 50}},
        {"top-left anchor and pivot", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {170, 560, 100, 50}},
        {"bottom-right anchor and pivot", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}}, {460, 690, 100, 50}},
        {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {170, 550, 380, 180}},
        {"stretched horizontally, pinned to the top",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 40}},
         {160, 545, 400, 40}},
        {"scaled about its pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {2, 2}},
         {360, 640, 200, 100}},
    };
    for (const Case& c : cases) {
        auto root = Node::Create("Parent");
        root->transform.sizeDelta = {400, 200};
        Node* child = root->AddChild("Child");
        child->transform = c.t;
        Rect r = child->WorldRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.name;
        EXPECT_NEAR(r.w, c.expected.w, 1e-3) << c.name;
        EXPECT_NEAR(r.h, c.expected.h, 1e-3) << c.name;
    }
}

// The rotations add up to -45 degrees, and the scale is equal on both axes because WorldXform only
// approximates unequal scale under rotation. Reusing one leaf also shows that the result doesn't
// depend on where the previous target left it.
TEST(NodeTest, SetWorldPositionLandsThereUnderRotatedAndScaledParents) {
    auto root = Node::Create("Root");
    root->transform.anchoredPosition = {30, -40};
    root->transform.rotation = 30;
    root->transform.scale = {1.5f, 1.5f};
    Node* mid = root->AddChild("Mid");
    mid->transform.rotation = -75;
    mid->transform.anchoredPosition = {12, 7};
    Node* leaf = mid->AddChild("Leaf");
    for (Vec2 target : {Vec2{0, 0}, Vec2{100, 900}, Vec2{-50.5f, 33}}) {
        leaf->SetWorldPosition(target);
        ExpectNear(leaf->WorldPosition(), target, "world position");
    }
}

TEST(NodeTest, RotatedRectangleContainsOnlyPointsInsideIt) {
    auto root = Node::Create("Root");
    // With both anchors at the screen's top-left corner, anchoredPosition is the pivot's screen
    // point, whatever the design size.
    root->transform.anchorMin = root->transform.anchorMax = {0, 0};
    root->transform.anchoredPosition = {100, 100};
    root->transform.sizeDelta = {100, 20};
    root->transform.rotation = 90;  // now 20 wide, 100 tall around (100, 100)
    // This point is 40 units from the pivot along the long side, within its half-length of 50; the
    // next is 40 units along the short side, beyond its half-length of 10.
    EXPECT_TRUE(root->ContainsScreenPoint({100, 140}));
    EXPECT_FALSE(root->ContainsScreenPoint({140, 100}));
    Rect r = root->WorldRect();
    EXPECT_NEAR(r.w, 20, 1e-3);
    EXPECT_NEAR(r.h, 100, 1e-3);
}

TEST(NodeTest, FindWalksNamesAndSkipsNodesBeingDestroyed) {
    TestWorld w;
    Node* root = w.scene->CreateRoot("UiLogin");
    Node* window = root->AddChild("Window");
    Node* ok = window->AddChild("BtnOkay");
    struct Case {
        const char* path;
        Node* expected;
    } cases[] = {{"Window/BtnOkay", ok},      {"Window", window},   {"", root},
                 {"Window/Missing", nullptr}, {"BtnOkay", nullptr}, {"Window//BtnOkay", ok}};
    // Each name is matched against direct children only, so "BtnOkay" alone fails from the root,
    // while the empty name in "Window//BtnOkay" is skipped.
    for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << c.path;
    EXPECT_EQ(ok->Path(), "Test/UiLogin/Window/BtnOkay");
    EXPECT_EQ(w.scenes.FindByPath("Test/UiLogin/Window/BtnOkay"), ok);

    Weak<Node> handle = ok;
    Destroy(window);
    EXPECT_EQ(root->Find("Window/BtnOkay"), nullptr);  // gone at once for lookups
    // Only the parent was passed to Destroy, so this shows that the mark reaches descendants and
    // kills their weak handles too.
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(w.scenes.FindAllByName("BtnOkay").empty());
    w.Frame();
    EXPECT_EQ(root->ChildCount(), 0u);
}

struct Payload : Component {
    int value = 0;
    Node* buddy = nullptr;  // a node of the same tree: the copy must point into the copy
    std::unique_ptr<Component> Clone() const override {
        // buddy stays null here, since the node it should refer to may not have been copied yet;
        // AfterClone fills it in once the whole tree exists.
        auto c = std::make_unique<Payload>();
        c->value = value;
        return c;
    }
    void AfterClone(const Component& original, const CloneMap& map) override {
        buddy = map.CopyOf(static_cast<const Payload&>(original).buddy);
    }
};

// Leaves Clone alone, so copying it covers the path for components that hold no data of their own.
struct Plain : Behaviour {};

TEST(NodeTest, InstantiateCopiesTheTreeWithComponentsAndBehaviours) {
    TestWorld w;
    auto tmpl = Node::Create("Row");
    tmpl->transform.sizeDelta = {300, 60};
    Node* label = tmpl->AddChild("Label");
    // Hidden on the template so that the test can tell a copied active flag from the default of
    // true.
    label->SetActive(false);
    auto* p = tmpl->AddComponent<Payload>();
    p->value = 7;
    p->buddy = label;
    tmpl->AddComponent<Plain>();

    Node* list = w.scene->CreateRoot("List");
    Node* a = Instantiate(*tmpl, list);
    Node* b = Instantiate(*tmpl, list);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(list->ChildCount(), 2u);
    EXPECT_EQ(a->transform.sizeDelta, (Vec2{300, 60}));
    auto* pa = a->GetComponent<Payload>();
    ASSERT_NE(pa, nullptr);
    EXPECT_EQ(pa->value, 7);
    // Comparing with the label inside this copy proves the reference was re-aimed and no longer
    // points into the template.
    EXPECT_EQ(pa->buddy, a->Find("Label"));
    EXPECT_FALSE(a->Find("Label")->activeSelf());
    auto* plain = a->GetComponent<Plain>();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isActiveAndEnabled());             // placed in a shown tree: awake and enabled
    EXPECT_FALSE(tmpl->GetComponent<Plain>()->awoken());  // the template never is
}

TEST(NodeTest, ComponentQueriesSkipInactiveNodesUnlessAsked) {
    auto root = Node::Create("Root");
    root->AddChild("A")->AddComponent<Plain>();
    Node* hidden = root->AddChild("B");
    hidden->SetActive(false);
    hidden->AddComponent<Plain>();
    hidden->AddChild("B1")->AddComponent<Plain>();
    // The detached root is never active in hierarchy, yet A is found, because these queries test
    // activeSelf. B1 is active itself but is skipped along with its hidden parent.
    EXPECT_EQ(root->GetComponentsInChildren<Plain>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Plain>(true).size(), 3u);
    // The upward search starts at the node itself and ignores activity, so B1 yields its own
    // component before B's.
    EXPECT_EQ(hidden->Child(0)->GetComponentInParent<Plain>(), hidden->Child(0)->GetComponent<Plain>());
    EXPECT_EQ(root->GetComponentInChildren<Plain>(), root->Child(0)->GetComponent<Plain>());
}

TEST(NodeTest, SiblingOrderAndReparenting) {
    TestWorld w;
    Node* root = w.scene->CreateRoot("Root");
    Node* a = root->AddChild("A");
    Node* b = root->AddChild("B");
    Node* c = root->AddChild("C");
    // The order becomes B, C, A; moving C to index 0 then gives C, B, A.
    a->SetAsLastSibling();
    EXPECT_EQ(root->Child(0), b);
    EXPECT_EQ(root->Child(2), a);
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0), c);
    c->SetParent(b);
    EXPECT_EQ(b->Child(0), c);
    EXPECT_EQ(c->Path(), "Test/Root/B/C");
    // Accepting this would make a cycle of B and C, cut off from the root.
    b->SetParent(c);  // its own descendant: refused
    EXPECT_EQ(b->parent(), root);
    Destroy(c);  // then its parent leaves the scene before the end of the frame
    auto detached = b->Detach();
    // c can still be read because the detached tree owns it through b; the reset below frees both,
    // so these checks must come first.
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_EQ(c->scene(), nullptr);
    detached.reset();
    w.Frame();  // the queued destroy must not touch the freed node
}

}  // namespace
}  // namespace engine
