/*
 * Checks that JSON text becomes object trees, as templates or as scenes, and that faults are
 * treated by their size. A bad field or unknown component is a warning and the rest still loads,
 * while text that is no tree is an error and registers nothing. Dump turns a built tree into one
 * line, so a whole hierarchy can be compared with an expected string. The fixture must register
 * the component types before a text is read, as they are looked up by name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/content/ComponentRegistry.h"
#include "foundation/content/EngineComponents.h"
#include "foundation/content/ObjectTreeData.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/TestSupport.h"

using namespace Engine;
using namespace Kelvo::Content;
using namespace Kelvo::JSON;

namespace
{

// A component with two plain fields whose defaults, 10 and none, show in a dump when the data did
// not set them.
class TestHealth : public Component
{
public:
    int maxHp = 10;
    std::string label = "none";
};

// Registered by hand here; mapped components register through the record mapping.
void RegisterTestHealth()
{
    // The factory adds the component first and then goes through the fields it was given, so a bad
    // field costs only that field and never the component.
    ComponentRegistry::Register("TestHealth", [](Object& o, const JSONNodePtr& fields,
                                                 const ComponentRegistry::FieldReport& report) -> Component* {
        auto* c = o.AddComponent<TestHealth>();
        for (const auto& [key, value] : *fields->AsObject())
        {
            // The key and the node type must both fit. For maxHp given as the text lots, the type
            // test fails, the label branch does not match, and the last branch reports a wrong
            // type because the key itself is known; maxHp stays 10.
            if (key == "maxHp" && value->Type() == NodeType::Number)
                c->maxHp = value->AsInt();
            else if (key == "label" && value->Type() == NodeType::String)
                c->label = value->AsString();
            else
                report(key, key == "maxHp" || key == "label" ? "wrong type" : "unknown field");
        }
        return c;
    });
}

// Reads the bytes unchanged, without newline translation. A file that cannot be opened gives an
// empty string, which registration then refuses as no tree.
std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tree as text: name, active flag, layer, position, components, children.
std::string Dump(const Object& o)
{
    // Only the object's own active flag and the local y are written, so x, z and the state of the
    // parents do not show. Head@0 2 means an active object on layer 0 at local height 2.
    std::string s = o.Name() + (o.ActiveSelf() ? "" : "(off)") + "@" + std::to_string(o.Layer()) + " " +
                    Numbers::General(o.LocalPosition().y) + "[";
    // Components other than TestHealth are passed over, so empty brackets do not mean an object
    // without components.
    for (int i = 0; i < o.ComponentCount(); ++i)
        if (auto* h = dynamic_cast<TestHealth*>(o.ComponentAt(i)))
            s += "TestHealth " + std::to_string(h->maxHp) + " " + h->label + ";";
    s += "]{";
    // A comma follows each child, the last one too, and expected strings have to carry it.
    for (int i = 0; i < o.ChildCount(); ++i)
        s += Dump(*o.Child(i)) + ",";
    return s + "}";
}

// Registers both the engine's types and the test's own before each test. Only TestHealth is taken
// out afterwards, so the engine's registration is repeated within one process and has to bear
// that.
struct TreeFixture : ::testing::Test
{
    Runtime runtime;
    void SetUp() override
    {
        Kelvo::Content::RegisterEngineComponents();
        RegisterTestHealth();
    }
    void TearDown() override { ComponentRegistry::Unregister("TestHealth"); }
};

} // namespace

TEST_F(TreeFixture, TheSampleTemplateBuildsItsTree)
{
    const auto file = RavikTest::SourceDir() / "content/Maelon/Templates/Misc/monster.json";
    LogCapture log;
    Object* t = ObjectTreeData::RegisterTemplate(runtime, "monster", Read(file), "Maelon/Templates/Misc/monster.json");
    ASSERT_TRUE(t);
    // Its component types are registered by the layers above (the engine's
    // and the battle's lists); here they are the only thing left out.
    for (const std::string& line : log.Texts())
        EXPECT_NE(line.find("unknown component type, left out"), std::string::npos) << line;
    EXPECT_EQ(runtime.FindTemplate("monster"), t);
    Object* copy = runtime.Instantiate("monster");
    ASSERT_TRUE(copy);
    // The root is on layer 11 while its children are on 0, so a layer is not handed down from
    // parent to child.
    EXPECT_EQ(Dump(*copy), "monster@11 0[]{Anchors@0 0[]{Head@0 2[]{HealthBar@0 0.4[]{Inner@0 0[]{Background@0 0[]{},"
                           "Fill@0 0[]{},Mana@0 0[]{},},},},Chest@0 1.2[]{},},EffectsBottom@0 0[]{},EffectsTop@0 2[]{},"
                           "Shadow@0 0[]{},Ring@0 0[]{},Numbers@0 2.1[]{Label@0 0[]{},},}");
}

TEST_F(TreeFixture, BadComponentsAndFieldsAreReportedAndTheRestLoads)
{
    // The root's own name, ignored, must lose to the name it is registered under; Eye mixes a good
    // x with a bad y.
    const char* text = R"({"name":"ignored","components":[{"type":"TestHealth","fields":{"maxHp":50}}],
        "children":[{"name":"Skin","components":[
            {"type":"NoSuchThing","fields":{"a":1}},
            {"type":"TestHealth","fields":{"maxHp":"lots","label":"skin"}}],
          "children":[{"name":"Eye","active":"yes","position":{"x":1,"y":"up"}}]}]})";
    LogCapture log;
    Object* t = ObjectTreeData::RegisterTemplate(runtime, "monster", text, "Maelon/Templates/Misc/monster.json");
    ASSERT_TRUE(t);
    // Each line gives the path from the root to the object. The faults of Skin come before those
    // of its child Eye, and the order is part of the check.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Maelon/Templates/Misc/monster.json: object [monster/Skin] component [NoSuchThing]: unknown component "
                  "type, left out",
                  "Maelon/Templates/Misc/monster.json: object [monster/Skin] component [TestHealth] field [maxHp]: wrong "
                  "type",
                  "Maelon/Templates/Misc/monster.json: object [monster/Skin/Eye] field [active]: expected true or false, "
                  "found a text",
                  "Maelon/Templates/Misc/monster.json: object [monster/Skin/Eye] field [position.y]: expected a number, "
                  "found a text",
              }));
    // Skin keeps maxHp 10 but takes its label, and Eye stays active because yes is no bool.
    EXPECT_EQ(Dump(*t), "monster@0 0[TestHealth 50 none;]{Skin@0 0[TestHealth 10 skin;]{Eye@0 0[]{},},}");
    // The parts of a position are read one by one: x is 1 although y was refused and stayed 0.
    EXPECT_EQ(t->Child(0)->Child(0)->LocalPosition().x, 1.0f);
}

TEST_F(TreeFixture, TheSampleSceneLoadsFromData)
{
    const auto file = RavikTest::SourceDir() / "content/Maelon/Scenes/Start.scene";
    ASSERT_TRUE(ObjectTreeData::RegisterScene(runtime, "Maelon/Scenes/Start.scene", Read(file), "Maelon/Scenes/Start.scene"));
    // Starts after registration, so it is the loading of the scene that has to be silent.
    LogCapture log;
    Scene* scene = runtime.LoadScene("Maelon/Scenes/Start.scene");
    ASSERT_TRUE(scene);
    EXPECT_TRUE(log.Entries().empty());
    ASSERT_EQ(scene->RootCount(), 2);
    EXPECT_EQ(Dump(*scene->Root(0)), "Main Camera@0 10[]{}");
    EXPECT_EQ(Dump(*scene->Root(1)), "Bootstrap@0 0[]{Loader@0 0[]{},}");
    // Loader is a child of Bootstrap, so the search by name goes below the roots.
    EXPECT_TRUE(runtime.FindObject("Loader"));
}

TEST_F(TreeFixture, AFileThatIsNoTreeIsAnError)
{
    // Nothing at all, valid JSON of the wrong kind, and JSON that breaks off inside a string.
    for (const char* text : {"", "[1,2]", "{\"a\":\"unclosed}"})
    {
        // A new capture in each round, so the count of one error holds for that text alone.
        LogCapture log;
        EXPECT_FALSE(ObjectTreeData::RegisterTemplate(runtime, "t", text, "t.json")) << text;
        EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << text;
    }
    LogCapture log;
    EXPECT_FALSE(ObjectTreeData::RegisterScene(runtime, "s.scene", R"({"objects":{}})", "s.scene"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, Format(ObjectTreeData::NotATreeText, "s.scene",
                                                     "\"objects\" is not an array of objects")));
    // A refused scene must leave no entry behind under its name.
    EXPECT_FALSE(runtime.IsSceneRegistered("s.scene"));
}

// Every engine component a template or scene may name builds from data, with its
// fields, and warns of nothing.
TEST_F(TreeFixture, EveryEngineComponentBuildsFromData)
{
    // Pairs of a component type and the JSON text of its fields. The type also serves as the
    // template name, which is how the checks after the loop find each one again.
    const std::vector<std::pair<std::string, std::string>> components = {
        {"Renderer", R"({"shadowCasting":0})"},
        {"SpriteRenderer", R"({"color":{"r":1,"g":0,"b":0,"a":1}})"},
        {"Camera", R"({"renderType":1,"fieldOfView":40,"clearFlags":2,"backgroundColor":{"r":0,"g":0,"b":0,"a":1}})"},
        {"TimelinePlayer", R"({"duration":2})"},
        {"Collider", R"({"localBounds":{"center":{"x":0,"y":1,"z":0},"extents":{"x":1,"y":1,"z":1}}})"},
        {"CapsuleCollider", R"({"radius":0.4})"},
        {"Collider2D", "{}"},
        {"PhysicsRaycaster", R"({"eventMask":2048})"},
        {"AudioSource", R"({"volume":0.5})"},
        {"NavAgent", R"({"speed":2,"avoidancePriority":10})"},
        {"NavObstacle", R"({"radius":1})"},
        {"NavSurface", "{}"},
        {"RectTransform", R"({"sizeDelta":{"x":100,"y":50}})"},
        {"Canvas", R"({"sortingOrder":3})"},
        {"CanvasScaler", R"({"uiScaleMode":1,"referenceResolution":{"x":1080,"y":1920}})"},
        {"CanvasGroup", R"({"alpha":0.5})"},
        {"GraphicRaycaster", "{}"},
        {"EventSystem", "{}"},
        {"Image", R"({"fillAmount":0.5,"raycastTarget":false})"},
        {"TextLabel", R"({"text":"Hi","fontSize":24})"},
        {"Mask", R"({"showMaskGraphic":false})"},
        {"RectMask2D", "{}"},
        {"Button", R"({"interactable":false})"},
        {"Toggle", R"({"isOn":true})"},
        {"ToggleGroup", R"({"allowSwitchOff":true})"},
        {"Slider", R"({"minValue":0,"maxValue":100,"wholeNumbers":true,"value":37})"},
        {"InputField", R"({"characterLimit":12,"text":"name"})"},
        {"ScrollRect", R"({"horizontal":false,"movementType":2})"},
        {"LayoutElement", R"({"preferredWidth":80})"},
        {"HorizontalLayoutGroup", R"({"spacing":4,"padding":{"left":2}})"},
        {"VerticalLayoutGroup", R"({"childAlignment":4})"},
        {"GridLayoutGroup", R"({"cellSize":{"x":64,"y":64},"constraintCount":3})"},
        {"ContentSizeFitter", R"({"verticalFit":2})"},
    };
    for (const auto& [type, fields] : components)
    {
        SCOPED_TRACE(type);
        LogCapture log;
        // The raw strings supply the quotes around the type. For Mask the result is
        // {"components":[{"type":"Mask","fields":{"showMaskGraphic":false}}]}.
        const std::string text = R"({"components":[{"type":")" + type + R"(","fields":)" + fields + "}]}";
        Object* t = ObjectTreeData::RegisterTemplate(runtime, type, text, "t.json");
        ASSERT_TRUE(t);
        EXPECT_TRUE(log.Entries().empty()) << log.Texts()[0];
        // Exactly one component means that building a type brings no second one along.
        EXPECT_EQ(t->ComponentCount(), 1);
    }
    // A few fields read back, so a wrong key mapping shows.
    auto* capsule = runtime.FindTemplate("CapsuleCollider")->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(capsule);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.4f);
    auto* label = runtime.FindTemplate("TextLabel")->GetComponent<TextLabel>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), "Hi");
    EXPECT_FLOAT_EQ(label->FontSize(), 24.0f);
    // Enums are stored as numbers: renderType 1 has to arrive as Overlay and clearFlags 2 as
    // SolidColor.
    EXPECT_EQ(runtime.FindTemplate("Camera")->GetComponent<Camera>()->RenderType(), CameraRenderType::Overlay);
    EXPECT_EQ(runtime.FindTemplate("Camera")->GetComponent<Camera>()->ClearFlags(), CameraClearFlags::SolidColor);
    EXPECT_EQ(runtime.FindTemplate("Camera")->GetComponent<Camera>()->BackgroundColor(), Color::Black());
    // 37 is whole and lies between 0 and 100, so neither wholeNumbers nor the range may alter it.
    EXPECT_EQ(runtime.FindTemplate("Slider")->GetComponent<Slider>()->Value(), 37) << "the range comes first";
    EXPECT_EQ(runtime.FindTemplate("GridLayoutGroup")->GetComponent<GridLayoutGroup>()->constraintCount, 3);
    EXPECT_TRUE(runtime.FindTemplate("Toggle")->GetComponent<Toggle>()->IsOn());
    EXPECT_EQ(runtime.FindTemplate("PhysicsRaycaster")->GetComponent<PhysicsRaycaster>()->EventMask(), 2048u);
}
