/*
 * Turns JSON text into object trees and checks the result from parsing through to Awake. SetUp
 * registers two component types, Template::Parse checks a text against them, and Instantiate
 * builds a tree from the parsed value in the harness's world. Probe copies some of its fields on
 * waking, which shows the order of set-up, and Marker shows whether a node woke at all. Other
 * tests go through resource paths and files on disk, or query the registry directly. The registry
 * is shared by all tests here, so SetUp registers both types afresh for each one.
 */
#include "engine/core/Template.h"
#include "engine/core/ComponentRegistry.h"

#include "engine/app/Harness.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Template;

/// Records what its fields held when it woke, so the test sees the order of set-up.
class Probe : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    engine::Vector3 offset;
    engine::Color tint;
    std::vector<int> points;
    std::vector<float> weights;
    std::vector<std::string> names;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> spawns;

    // Starts at -1, which is neither the default count of 0 nor the 7 in the template, so a missed
    // Awake and an Awake that ran too early give different failures.
    int countAtAwake = -1;
    // A raw copy of what the reference resolved to on waking, kept apart from the live field that
    // could be filled in later.
    GameObject* targetAtAwake = nullptr;
    void Awake() override {
        countAtAwake = count;
        targetAtAwake = target.Get();
    }
};

// Has no fields, so it can appear in a template without a "fields" entry. Its flag tells whether
// Awake has run.
class Marker : public engine::Component {
public:
    bool awoken = false;
    void Awake() override { awoken = true; }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registering a name again replaces its field list, so this restores all eleven fields
        // even after the registry test has cut Probe down to one. The fields cover scalars,
        // vectors, colours, lists and node references, each bound to the JSON key given here.
        engine::ComponentRegistry::Register<Probe>("Probe")
            .Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint)
            .Field("points", &Probe::points)
            .Field("weights", &Probe::weights)
            .Field("names", &Probe::names)
            .Field("target", &Probe::target)
            .Field("spawns", &Probe::spawns);
        engine::ComponentRegistry::Register<Marker>("Marker");
    }
    engine::Harness h;
};

// Node paths are relative to the template's root and leave out its name, so "Spawns/B" is the
// child B of Spawns. The root's component refers to nodes that appear later in the text, so its
// references can be resolved only once the children are known. B is inactive and yet a valid
// target.
constexpr const char* kLevel = R"({
  "name": "Level",
  "tag": "Stage", "layer": 3,
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{"type": "Probe", "fields": {
      "flag": true, "count": 7, "speed": 2.5, "label": "hi",
      "offset": [1, 0, -1], "tint": [1, 0.5, 0],
      "points": [10, 7, 5], "weights": [0.5, 1], "names": ["a", "b"],
      "target": "Spawns/B", "spawns": ["Spawns/A", "Spawns/B", ""]}}],
  "children": [
    {"name": "Spawns", "children": [
      {"name": "A", "position": [0, 0, 1]},
      {"name": "B", "position": [0, 0, 2], "active": false, "components": [{"type": "Marker"}]}]},
    {"name": "Goal", "tag": "Goal", "layer": 5}
  ]
})";

TEST_F(TemplateTest, BuildsTheTreeWithFieldsSetBeforeAwakeAndReferencesIntoTheInstance) {
    auto parsed = Template::Parse(kLevel, "level.json");
    ASSERT_TRUE(parsed) << parsed.error;
    // Counts the root as well: Level, Spawns, A, B and Goal.
    EXPECT_EQ(parsed.value->nodeCount(), 5);

    GameObject& parent = h.world().CreateObject("Parent");
    GameObject& root = parsed.value->Instantiate(&parent.transform());
    // The transform passed in becomes the parent of the new root, and the position, rotation and
    // scale in the template are local to it.
    EXPECT_EQ(root.transform().parent(), &parent.transform());
    EXPECT_EQ(root.name, "Level");
    EXPECT_EQ(root.tag, "Stage");
    EXPECT_EQ(root.layer, 3);
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_FLOAT_EQ(root.transform().localPosition().y, 2);
    EXPECT_NEAR(root.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_FLOAT_EQ(root.transform().localScale().x, 2);

    Probe* probe = root.GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->countAtAwake, 7) << "fields must be set before Awake";
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_FLOAT_EQ(probe->offset.z, -1);
    EXPECT_FLOAT_EQ(probe->tint.g, 0.5f);
    // The template gives tint three numbers, and alpha then defaults to 1.
    EXPECT_FLOAT_EQ(probe->tint.a, 1.0f);
    EXPECT_EQ(probe->points, (std::vector<int>{10, 7, 5}));
    EXPECT_EQ(probe->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));

    engine::Transform* b = root.transform().Find("Spawns/B");
    ASSERT_NE(b, nullptr);
    // The pointer was taken during Awake, so B already existed and the reference was resolved
    // before the root's component woke.
    EXPECT_EQ(probe->targetAtAwake, &b->gameObject());
    ASSERT_EQ(probe->spawns.size(), 3u);
    EXPECT_EQ(probe->spawns[0].Get(), &root.transform().Find("Spawns/A")->gameObject());
    EXPECT_EQ(probe->spawns[1].Get(), &b->gameObject());
    EXPECT_EQ(probe->spawns[2].Get(), &root) << "the empty path is the root";

    EXPECT_EQ(root.transform().Find("Goal")->gameObject().tag, "Goal");
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FALSE(b->gameObject().GetComponent<Marker>()->awoken) << "an inactive node's components sleep";

    // A second instance is independent: its references point into itself.
    GameObject& other = parsed.value->Instantiate();
    // Without a parent argument this makes a second tree from the same parsed value. Its target
    // must be its own B, not the one in the first tree.
    EXPECT_EQ(other.GetComponent<Probe>()->target.Get(), &other.transform().Find("Spawns/B")->gameObject());
}

// Waking is put off, not skipped: the component exists at once, but its Awake runs only when
// SetActive(true) makes the node active.
TEST_F(TemplateTest, AnInactiveRootStaysAsleep) {
    auto parsed =
        Template::Parse(R"({"name": "R", "active": false, "components": [{"type": "Marker"}]})", "r.json");
    ASSERT_TRUE(parsed) << parsed.error;
    GameObject& root = parsed.value->Instantiate();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_FALSE(root.GetComponent<Marker>()->awoken);
    root.SetActive(true);
    EXPECT_TRUE(root.GetComponent<Marker>()->awoken);
}

TEST_F(TemplateTest, BadTemplatesNameTheFileAndThePlaceAndBuildNothing) {
    struct Case {
        std::string text;
        const char* place;   // expected in the message
        const char* problem; // expected in the message
    };
    std::string deep; // 16,000 nested nodes: reading them recursively would overflow the stack
    for (int i = 0; i < 16000; ++i)
        deep += R"({"name": "N", "children": [)";
    deep += R"({"name": "Leaf"})";
    for (int i = 0; i < 16000; ++i)
        deep += "]}";
    const Case cases[] = {
        {"{\"name\": \"R\",\n  \"layer\": 1,,}", "line 2, column 14", "syntax error"},
        {"{\"name\": \"R\",\n  \"position\": [1e999, 0, 0]}", "line 2, column 20", "number overflow"},
        {deep, "line 1, column", "nested deeper than"},
        {R"([1, 2])", "root", "expected an object"},
        {R"({"layer": 1})", "root", "needs a \"name\""},
        {R"({"name": "R", "colour": 1})", "root", "unknown key \"colour\""},
        {R"({"name": "R", "position": [1, 2]})", "root.position", "[x, y, z]"},
        {R"({"name": "R", "layer": 40})", "root.layer", "0 to 31"},
        {R"({"name": "R", "children": [{"name": "Kid", "components": [{"type": "Nope"}]}]})",
         "node \"Kid\".components[0] (Nope)", "unknown component type \"Nope\""},
        {R"({"name": "R", "components": [{"type": "Probe", "fields": {"cuont": 1}}]})",
         "root.components[0] (Probe)", "no field \"cuont\""},
        {R"({"name": "R", "components": [{"type": "Probe", "fields": {"count": "7"}}]})",
         "root.components[0] (Probe).count", "expected an integer, got a string"},
        {R"({"name": "R", "components": [{"type": "Probe", "fields": {"points": [1, 2.5]}}]})",
         "(Probe).points[1]", "expected an integer"},
        {R"({"name": "R", "components": [{"type": "Probe", "fields": {"target": "Spawns/C"}}],
             "children": [{"name": "Spawns", "children": [{"name": "A"}]}]})",
         "root.components[0] (Probe).target", "no node at path \"Spawns/C\""},
        {R"({"name": "R", "children": [{"name": "S", "components": [{"type": "Probe",
             "fields": {"spawns": ["", "X"]}}]}]})",
         "node \"S\".components[0] (Probe).spawns[1]", "no node at path \"X\""},
        {R"({"name": "R", "components": [{"fields": {}}]})", "root.components[0]", "needs a \"type\""},
    };
    // Taken before any parsing, so the check after the loop shows that a failed parse adds no
    // objects to the world.
    const size_t before = h.world().objectCount();
    for (const Case& c : cases) {
        auto parsed = Template::Parse(c.text, "content/Levels/Bad.json");
        // The nested case is over 400,000 characters long, so only the start of the text goes into
        // a failure message.
        ASSERT_FALSE(parsed) << c.text.substr(0, 200);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the file name.
        EXPECT_EQ(parsed.error.rfind("content/Levels/Bad.json: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.place), std::string::npos) << parsed.error;
        EXPECT_NE(parsed.error.find(c.problem), std::string::npos) << parsed.error;
    }
    EXPECT_EQ(h.world().objectCount(), before);
}

TEST_F(TemplateTest, LoadsByResourcePathAndReportsAMissingOrBrokenFile) {
    namespace fs = std::filesystem;
    // The resource root is global state that is pointed at a temporary content folder below, so
    // the old value is kept to be put back at the end.
    const std::string savedRoot = engine::Resources::Root();
    const fs::path root = fs::path(h.dataDir()) / "content";
    fs::create_directories(root / "Levels");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before anything loads it.
    std::ofstream(root / "Levels" / "Small.json")
        << R"({"name": "Small", "components": [{"type": "Marker"}]})";
    std::ofstream(root / "Levels" / "Broken.json")
        << R"({"name": "Broken", "components": [{"type": "Nope"}]})";
    engine::Resources::SetRoot(root.string());

    // The resource path has no extension, yet it finds Small.json, as the source() check below
    // confirms.
    auto small = Template::Instantiate("Levels/Small", nullptr);
    ASSERT_TRUE(small) << small.error;
    EXPECT_TRUE(small.object->GetComponent<Marker>()->awoken);
    EXPECT_NE(Template::Load("Levels/Small").value->source().find("Small.json"), std::string::npos);

    // Counted after Small was built, so its object is part of the baseline and only the two
    // failing loads are measured.
    const size_t before = h.world().objectCount();
    auto missing = Template::Instantiate("Levels/Missing", nullptr);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("\"Levels/Missing\" not found"), std::string::npos) << missing.error;
    auto broken = Template::Instantiate("Levels/Broken", nullptr);
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.error.find("Broken.json: root.components[0] (Nope)"), std::string::npos) << broken.error;
    // A failure is reported twice: in the returned error and as an error line in the log.
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "unknown component type \"Nope\""));
    EXPECT_EQ(h.world().objectCount(), before);

    engine::Resources::SetRoot(savedRoot);
}

TEST_F(TemplateTest, RegistryFindsTypesByNameAndDescribesTheirFields) {
    const engine::ComponentDescriptor* probe = engine::ComponentRegistry::Find("Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->FindField("spawns")->kind, engine::FieldKind::NodeList);
    EXPECT_EQ(probe->FindField("target")->kind, engine::FieldKind::Node);
    EXPECT_EQ(probe->FindField("tint")->kind, engine::FieldKind::Color);
    EXPECT_EQ(probe->FindField("nothing"), nullptr);
    EXPECT_EQ(engine::ComponentRegistry::Find("Unregistered"), nullptr);

    // Registering again replaces the description.
    engine::ComponentRegistry::Register<Probe>("Probe").Field("count", &Probe::count);
    // The descriptor keeps its address and is changed in place, so a pointer obtained before the
    // second registration still sees the current fields.
    EXPECT_EQ(engine::ComponentRegistry::Find("Probe"), probe);
    EXPECT_EQ(probe->fields().size(), 1u);
}

} // namespace
