// Component symbols: the registry of prefixes, the controls built from content sprites with
// their skins and label style (missing skins skipped and traced), editable properties read
// and written from package data, and a picture of the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymFixture.h"
#include "engine/display/Quad.h"
#include "host/core/Error.h"
#include "host/core/JSON.h"
#include "host/core/Trace.h"
#include "host/text/TextFormat.h"
#include "support/Golden.h"
#include "tovan/StageFixture.h"
#include "tovan/engine/sym/components/ComponentConfig.h"
#include "tovan/engine/sym/components/widgets/WidgetButton.h"
#include "tovan/engine/sym/components/widgets/WidgetCheck.h"
#include "tovan/engine/sym/components/widgets/WidgetProgressBar.h"
#include "tovan/engine/sym/components/widgets/WidgetTextInput.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "widgets/StubTextEditor.h"
#include "widgets/StubTextRenderer.h"
#include "widgets/core/PropertyProxy.h"

namespace symtest {
namespace {

using host::Value;
using tovan::engine::sym::components::ComponentConfig;
using tovan::engine::sym::components::ISymComponent;
using tovan::engine::sym::components::widgets::WidgetButton;
using tovan::engine::sym::components::widgets::WidgetCheck;
using tovan::engine::sym::components::widgets::WidgetProgressBar;
using tovan::engine::sym::components::widgets::WidgetTextInput;
using tovan::engine::sym::display::SymSprite;

// Component symbols over the fixture's textures: 30 × 30 nine-slice boxes and 10 × 10 or
// 8 × 6 images.
constexpr const char* kComponents = R"({
  "spr": {"spr_panel": [
    ["comp_widgets_check_ok", "comp", 5, 6, 1, 1, 0, 0, 0.5, "agree", {"isSelected": true},
     {"host.filters::BlurFilter": {"blurX": 10, "blurY": 10}}, "add"],
    ["comp_plain", "comp", 7, 8, 1, 1, 0, 0, 1, "plain", {"x": 1}, null, "add"]]},
  "img": {"img_red": [0, 0], "img_blue": [0, 0]},
  "s9": {"s9_box": [10, 10, 10, 10]},
  "comp": {
    "comp_widgets_button_up": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_upSkin", null, null]],
    "comp_widgets_button_label": [
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_upSkin", null, null],
      ["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "_downSkin", null, null],
      ["", "text", 0, 0, 1, 1, 0, 0, 1, "_labelTextField", 60, 30, "Georgia", 1122867, 24,
       "center", false, true, "OK", null, null]],
    "comp_widgets_check_ok": [
      ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_defaultSkin", 30, 30, null, null],
      ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_downSkin", 30, 30, null, null],
      ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_disabledSkin", 30, 30, null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_defaultSelectedSkin", null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_downSelectedSkin", null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_disabledSelectedSkin", null, null]],
    "comp_widgets_check_bare": [
      ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_defaultSkin", 30, 30, null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_downSkin", null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_defaultSelectedSkin", null, null]],
    "comp_widgets_progressbar_full": [
      ["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "_backgroundSkin", null, null],
      ["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "_backgroundDisabledSkin", null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_fillSkin", null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_fillDisabledSkin", null, null]],
    "comp_widgets_progressbar_nofill": [
      ["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "_backgroundSkin", null, null],
      ["img_blue", "img", 0, 0, 1, 1, 0, 0, 1, "_backgroundDisabledSkin", null, null],
      ["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_fillDisabledSkin", null, null]],
    "comp_widgets_input_name": [
      ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_backgroundSkin", 120, 30, null, null],
      ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_backgroundFocusedSkin", 120, 30, null, null],
      ["", "text", 0, 0, 1, 1, 0, 0, 1, "_textFormat", 100, 20, "Georgia", 255, 18,
       "left", true, true, "Your name", null, null]],
    "comp_plain": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "pic", null, null]],
    "comp_custom_one": [["img_red", "img", 0, 0, 1, 1, 0, 0, 1, "_upSkin", null, null]]
  }
})";

// Unwraps a value to the wanted class and gives null for an object of another class, so a test can
// check which class a component was built as.
template <class T>
Ref<T> as(const host::Value& v) {
  auto object = v.as<host::Object>();
  return Ref<T>(dynamic_cast<T*>(object.get()));
}

// Loads the component package once per test and records traces. Each test builds its controls from
// the package and then compares the skins, the properties and the exact trace lines.
class SymComponentTest : public SymTest {
 protected:
  void SetUp() override {
    SymTest::SetUp();
    if (HasFatalFailure()) return;
    // Installed before any control is built, so that labels get the stub renderer.
    widgetstest::StubTextRenderer::install();
    sym = load(kComponents);
    // The capture starts when the fixture is constructed, so lines traced while loading are
    // dropped and the tests see only their own.
    traces.clear();
  }
  void TearDown() override {
    // Releases the package before the base fixture takes down what it was loaded with.
    sym = nullptr;
    SymTest::TearDown();
  }
  Ref<Sym> sym;
  host::TraceCapture traces;
};

// Matching looks only at the start of the name and ignores the rest, so
// "comp_widgets_progressbar2" matches without a separator, while "xcomp_widgets_button" holds a
// prefix in the wrong place and matches nothing.
TEST_F(SymComponentTest, APrefixAtTheStartOfTheNamePicksTheClass) {
  struct Case {
    const char* name;
    // The expected class, or null when no prefix fits.
    const host::ClassInfo* cls;
  };
  const std::vector<Case> cases = {
      {"comp_widgets_button", &WidgetButton::staticClassInfo()},
      {"comp_widgets_check_big", &WidgetCheck::staticClassInfo()},
      {"comp_widgets_progressbar2", &WidgetProgressBar::staticClassInfo()},
      {"comp_widgets_inputx", &WidgetTextInput::staticClassInfo()},
      {"xcomp_widgets_button", nullptr},
      {"comp_other", nullptr},
  };
  for (const Case& c : cases) {
    // Class infos are compared by address, as each class has one static instance.
    EXPECT_EQ(ComponentConfig::currentGetComponentClass(c.name), c.cls) << c.name;
  }
  // Comparing the addresses shows that both calls return the same registry.
  EXPECT_EQ(&ComponentConfig::getInstance(), &ComponentConfig::getInstance());
}

// The class is looked up when a component is created, so a change to the registry affects symbols
// of a package that is already loaded.
TEST_F(SymComponentTest, PrefixesAddedOrRemovedAffectLaterSymbols) {
  // No prefix fits this name yet, so the component is the plain content sprite.
  EXPECT_NE(as<SymSprite>(sym->createComponent("comp_custom_one")), nullptr);
  ComponentConfig::currentAddComponentClass("comp_custom", WidgetCheck::staticClassInfo());
  ComponentConfig::currentAddComponentClass("comp_custom", WidgetButton::staticClassInfo());
  auto button = as<WidgetButton>(sym->createComponent("comp_custom_one"));
  ASSERT_NE(button, nullptr) << "the later registration replaced the earlier one";
  // The registry is shared by the whole process, so the prefix must be removed again or it would
  // leak into other tests.
  ComponentConfig::currentRemoveComponentClass("comp_custom");
  EXPECT_NE(as<SymSprite>(sym->createComponent("comp_custom_one")), nullptr);
  EXPECT_NE(as<WidgetButton>(Value(button)), nullptr) << "a built component stays what it is";
}

// The control is built from a content sprite: children with known names such as "_upSkin" become
// skins, and the text child gives both the caption and its style.
TEST_F(SymComponentTest, AButtonTakesItsSkinsAndLabelStyleFromTheContent) {
  auto up = as<WidgetButton>(sym->createComponent("comp_widgets_button_up"));
  ASSERT_NE(up, nullptr);
  ASSERT_NE(up->defaultSkin(), nullptr);
  EXPECT_EQ(up->defaultSkin()->name(), "_upSkin");
  EXPECT_EQ(up->downSkin(), nullptr);
  EXPECT_EQ(up->label(), "");
  // Skins are only attached to the button when it validates, so the parent can be checked only
  // after this call.
  up->validate();
  EXPECT_EQ(up->defaultSkin()->parent(), up.get()) << "the skin left the disposed content";

  auto labelled = as<WidgetButton>(sym->createComponent("comp_widgets_button_label"));
  ASSERT_NE(labelled, nullptr);
  // The caption is the text of the "_labelTextField" record.
  EXPECT_EQ(labelled->label(), "OK");
  EXPECT_EQ(labelled->downSkin()->name(), "_downSkin");
  auto format =
      labelled->defaultLabelProperties()->getProperty("textFormat").as<host::text::TextFormat>();
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->font(), "Georgia");
  EXPECT_EQ(format->size(), 24);
  // The record stores the colour in decimal: 1122867 = 0x11 × 65536 + 0x22 × 256 + 0x33.
  EXPECT_EQ(format->color(), 0x112233u);
  // The record has false and then true after the alignment, so italic comes before bold in a text
  // record.
  EXPECT_EQ(format->bold(), true);
  EXPECT_EQ(format->italic(), false);
  EXPECT_TRUE(traces.lines().empty()) << "every child of a button is optional";
}

// One text record, "_textFormat", feeds three places: its text becomes the prompt, its font, size
// and colour style the editor, and its font and size style the prompt.
TEST_F(SymComponentTest, ATextInputTakesItsBackgroundsAndTheEditorsStyle) {
  auto input = as<WidgetTextInput>(sym->createComponent("comp_widgets_input_name"));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->backgroundSkin()->name(), "_backgroundSkin");
  EXPECT_EQ(input->backgroundFocusedSkin()->name(), "_backgroundFocusedSkin");
  // The symbol has no such child. For a text input a missing background is accepted without a
  // trace line, as the last check confirms.
  EXPECT_EQ(input->backgroundDisabledSkin(), nullptr);
  EXPECT_EQ(input->prompt(), "Your name");
  auto* editor = input->textEditorProperties();
  // The editor has its own property names, fontFamily and fontSize, where the prompt uses a
  // TextFormat object.
  EXPECT_EQ(editor->getProperty("fontFamily").toString(), "Georgia");
  EXPECT_EQ(editor->getProperty("fontSize").toNumber(), 18);
  EXPECT_EQ(editor->getProperty("color").toNumber(), 255);
  auto format = input->promptProperties()->getProperty("textFormat").as<host::text::TextFormat>();
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->font(), "Georgia");
  EXPECT_EQ(format->size(), 18);
  EXPECT_FALSE(format->bold().has_value()) << "bold and italic are not carried over";
  EXPECT_FALSE(format->italic().has_value());

  // The values are deliberately loosely typed: the text "12" has to arrive as the number 12 and
  // the number 1 as true.
  input->setEditableProperties(
      host::JSON::parse(R"({"maxChars": "12", "displayAsPassword": 1, "isEditable": false})"));
  auto read = input->editableProperties().as<host::PlainObject>();
  // The keys come in a fixed order set by the control, not in the order they were written, and the
  // prompt is listed although it was not set here.
  EXPECT_EQ(read->keys(),
            (std::vector<std::string>{"prompt", "displayAsPassword", "maxChars", "isEditable"}));
  EXPECT_EQ(read->get("maxChars").toNumber(), 12);
  EXPECT_TRUE(read->get("displayAsPassword").toBoolean());
  EXPECT_FALSE(read->get("isEditable").toBoolean());
  EXPECT_TRUE(traces.lines().empty());
}

// A new bar runs from 0 to 1 and stands at 0.3, although the package data gives none of these
// numbers.
TEST_F(SymComponentTest, AProgressBarTakesItsFourSkinsAsChildrenAndStartsAtAThird) {
  auto bar = as<WidgetProgressBar>(sym->createComponent("comp_widgets_progressbar_full"));
  ASSERT_NE(bar, nullptr);
  // The skins are children of the bar right after creation, without the validate() call that a
  // button needs.
  EXPECT_EQ(bar->backgroundSkin()->parent(), bar.get());
  EXPECT_EQ(bar->fillDisabledSkin()->parent(), bar.get());
  auto props = bar->editableProperties().as<host::PlainObject>();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(props->keys(), (std::vector<std::string>{"isEnabled", "minimum", "maximum", "value"}));
  EXPECT_EQ(props->get("isEnabled").toBoolean(), true);
  EXPECT_EQ(props->get("minimum").toNumber(), 0);
  EXPECT_EQ(props->get("maximum").toNumber(), 1);
  EXPECT_EQ(props->get("value").toNumber(), 0.3);
  // Changing the returned map must not reach the control, so the bar still stands at 0.3
  // afterwards.
  props->set("value", Value(0.9));
  EXPECT_EQ(bar->value(), 0.3) << "the read gives a new map";
  // Compares the objects and not their contents: every read builds another map.
  EXPECT_NE(bar->editableProperties().as<host::PlainObject>(), props);
}

// Progress bars and checks report each skin they lack, unlike buttons and text inputs, and are
// still built from the skins that are there.
TEST_F(SymComponentTest, MissingSkinsAreSkippedAndNamed) {
  auto bar = as<WidgetProgressBar>(sym->createComponent("comp_widgets_progressbar_nofill"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->fillSkin(), nullptr);
  EXPECT_NE(bar->fillDisabledSkin(), nullptr);
  // Validating lays the bar out with one skin missing, which must work without an error.
  bar->validate();

  // This symbol has a "_downSkin", but it is a plain image where a nine-slice image is needed. It
  // therefore counts as missing and gets its own wording in the trace.
  auto check = as<WidgetCheck>(sym->createComponent("comp_widgets_check_bare"));
  ASSERT_NE(check, nullptr);
  check->validate();
  // The whole list is compared, so the order matters: first the bar, then the check's skins in the
  // order the control asks for them. The two that fit, "_defaultSkin" and "_defaultSelectedSkin",
  // leave no line.
  EXPECT_EQ(traces.lines(), (std::vector<std::string>{
                                "SymComponent: \"comp_widgets_progressbar_nofill\" has no skin "
                                "\"_fillSkin\"; skipped",
                                "SymComponent: \"comp_widgets_check_bare\" has no nine-slice "
                                "image \"_downSkin\"; skipped",
                                "SymComponent: \"comp_widgets_check_bare\" has no skin "
                                "\"_downSelectedSkin\"; skipped",
                                "SymComponent: \"comp_widgets_check_bare\" has no skin "
                                "\"_disabledSkin\"; skipped",
                                "SymComponent: \"comp_widgets_check_bare\" has no skin "
                                "\"_disabledSelectedSkin\"; skipped",
                            }));
}

// Each row writes one JSON object to a new button and lists the label, enabled state and x
// expected afterwards, with the trace lines for the keys that were refused.
TEST_F(SymComponentTest, EditablePropertiesWriteOnlyWritablePlainProperties) {
  struct Case {
    const char* json;
    const char* label;
    bool enabled;
    double x;
    // Expected lines in the order of the keys in the JSON; empty when every key was taken.
    std::vector<std::string> traced;
  };
  const std::string skip = "SymComponent: \"comp_widgets_button_up\" property ";
  // Values are converted where possible: 5 becomes the label "5" and "12" becomes x = 12. "no" is
  // not a boolean and "far" is not a number, so those properties keep their values. A refused key
  // does not stop the ones after it: "B" is still set after two refusals. The width beside
  // "defaultLabelProperties" is accepted without a line, and "numChildren" can be read but not
  // written.
  const std::vector<Case> cases = {
      {R"({"label": "Go", "isEnabled": false})", "Go", false, 0, {}},
      {R"({"label": 5, "x": "12"})", "5", true, 12, {}},
      {R"({"nope": 1, "label": "A"})",
       "A",
       true,
       0,
       {skip + "\"nope\" is not a writable property of plain type; skipped"}},
      {R"({"isEnabled": "no", "x": "far", "label": "B"})",
       "B",
       true,
       0,
       {skip + "\"isEnabled\" cannot take the value no; skipped",
        skip + "\"x\" cannot take the value far; skipped"}},
      {R"({"defaultLabelProperties": {"a": 1}, "width": 40})",
       "",
       true,
       0,
       {skip + "\"defaultLabelProperties\" is not a writable property of plain type; skipped"}},
      {R"({"numChildren": 3})",
       "",
       true,
       0,
       {skip + "\"numChildren\" is not a writable property of plain type; skipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new button for every row, so values from one row cannot pass for defaults in the next:
    // label empty, enabled, x = 0.
    auto button = as<WidgetButton>(sym->createComponent("comp_widgets_button_up"));
    // Drops anything traced while the button was built, leaving only the lines of the write below.
    traces.clear();
    button->setEditableProperties(host::JSON::parse(c.json));
    EXPECT_EQ(button->label(), c.label);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    EXPECT_EQ(button->x(), c.x);
    EXPECT_EQ(traces.lines(), c.traced);
    auto read = button->editableProperties().as<host::PlainObject>();
    // Reading is narrower than writing: x can be set through the same call but is not among the
    // keys returned.
    EXPECT_EQ(read->keys(), (std::vector<std::string>{"label", "isEnabled"}));
    EXPECT_EQ(read->get("label").toString(), c.label);
  }
}

// A component record has an extra object of properties before its filter and blend mode. "agree"
// has a class and takes everything; "plain" has none and takes only the placement.
TEST_F(SymComponentTest, APlacedComponentTakesPositionThenPropertiesThenItsLook) {
  auto panel = sym->createSprite("spr_panel");
  auto check = Ref<WidgetCheck>(dynamic_cast<WidgetCheck*>(panel->getChildByName("agree").get()));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->x(), 5);
  EXPECT_EQ(check->alpha(), 0.5);
  // Comes from the property object in the record, as the symbol itself does not select the check.
  EXPECT_TRUE(check->isSelected());
  EXPECT_NE(check->filter(), nullptr);
  EXPECT_EQ(check->blendMode(), "add");
  EXPECT_TRUE(check->stateToIconFunction()) << "the box is the check's icon";

  auto plain = Ref<SymSprite>(dynamic_cast<SymSprite*>(panel->getChildByName("plain").get()));
  ASSERT_NE(plain, nullptr) << "no class for the name: the content sprite";
  // The record also carries the property x = 1. The content sprite takes no properties, so x stays
  // at the placed 7.
  EXPECT_EQ(plain->x(), 7);
  EXPECT_EQ(plain->blendMode(), "auto") << "the sprite takes no look from the record";
  EXPECT_EQ(plain->classLink, "comp_plain");
}

}  // namespace
}  // namespace symtest

// The four controls drawn from one package on the headless stage.
namespace symtest {
namespace {

// Uses the stage fixture in place of the package fixture, because the controls have to be really
// drawn and compared with a stored picture.
class SymComponentPictureTest : public tovantest::StageTest {};

TEST_F(SymComponentPictureTest, TheFourControls) {
  // Gives the package code the engine's root sprite before any package is made.
  Sym::init(Ref<engine::display::Sprite>(dynamic_cast<engine::display::Sprite*>(engine->root())));
  widgetstest::StubTextRenderer::install();
  // The factory is a static default used by every text input, so it is set before the form is
  // built. It returns a new stub for each call, so inputs do not share an editor.
  widgets::core::WidgetControl::defaultTextEditorFactory =
      host::Function([]() -> Ref<widgetstest::StubTextEditor> {
        return host::make<widgetstest::StubTextEditor>();
      });
  // The textures carry the names of the image and nine-slice symbols in the JSON below, which is
  // how the package finds them.
  auto assets = host::make<engine::utils::AssetManager>();
  using engine::textures::Texture;
  assets->addTexture("img_btn", Texture::fromColor(100, 40, 0xFFE07020));
  assets->addTexture("s9_box", Texture::fromColor(30, 30, 0xFF909090));
  assets->addTexture("img_tick", Texture::fromColor(20, 20, 0xFF20C040));
  assets->addTexture("img_track", Texture::fromColor(160, 16, 0xFF203060));
  assets->addTexture("img_fill", Texture::fromColor(16, 16, 0xFFF0D020));  // its least length
  assets->addTexture("s9_field", Texture::fromColor(30, 30, 0xFFF0F0F0));
  // The form places one check symbol twice, and only the record's isSelected makes them differ, so
  // the picture shows both states. The input has just one background, since its other children are
  // optional.
  auto sym = host::make<Sym>(packJson(R"({
    "spr": {"spr_form": [
      ["comp_widgets_button_go", "comp", 10, 10, 1, 1, 0, 0, 1, "go", null, null, null],
      ["comp_widgets_check_a", "comp", 130, 15, 1, 1, 0, 0, 1, "off", null, null, null],
      ["comp_widgets_check_a", "comp", 170, 15, 1, 1, 0, 0, 1, "on", {"isSelected": true},
       null, null],
      ["comp_widgets_progressbar_p", "comp", 10, 70, 1, 1, 0, 0, 1, "bar", {"value": 0.3},
       null, null],
      ["comp_widgets_input_i", "comp", 200, 60, 1, 1, 0, 0, 1, "field", null, null, null]]},
    "img": {"img_btn": [0, 0], "img_tick": [0, 0], "img_track": [0, 0], "img_fill": [0, 0]},
    "s9": {"s9_box": [10, 10, 10, 10], "s9_field": [10, 10, 10, 10]},
    "comp": {
      "comp_widgets_button_go": [["img_btn", "img", 0, 0, 1, 1, 0, 0, 1, "_upSkin", null, null]],
      "comp_widgets_check_a": [
        ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_defaultSkin", 30, 30, null, null],
        ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_downSkin", 30, 30, null, null],
        ["s9_box", "s9", 0, 0, 1, 1, 0, 0, 1, "_disabledSkin", 30, 30, null, null],
        ["img_tick", "img", 0, 0, 1, 1, 0, 0, 1, "_defaultSelectedSkin", null, null],
        ["img_tick", "img", 0, 0, 1, 1, 0, 0, 1, "_downSelectedSkin", null, null],
        ["img_tick", "img", 0, 0, 1, 1, 0, 0, 1, "_disabledSelectedSkin", null, null]],
      "comp_widgets_progressbar_p": [
        ["img_track", "img", 0, 0, 1, 1, 0, 0, 1, "_backgroundSkin", null, null],
        ["img_track", "img", 0, 0, 1, 1, 0, 0, 1, "_backgroundDisabledSkin", null, null],
        ["img_fill", "img", 0, 0, 1, 1, 0, 0, 1, "_fillSkin", null, null],
        ["img_fill", "img", 0, 0, 1, 1, 0, 0, 1, "_fillDisabledSkin", null, null]],
      "comp_widgets_input_i": [
        ["s9_field", "s9", 0, 0, 1, 1, 0, 0, 1, "_backgroundSkin", 120, 30, null, null]]
    }
  })"),
                             assets);
  auto form = sym->createSprite("spr_form");
  // Moves the form to the corner of the captured area at (20, 20), so positions in the package
  // data are also positions in the picture. The rightmost control ends at 200 + 120 = 320, within
  // the 340 captured.
  form->setX(20);
  form->setY(20);
  stage().addChild(form);
  // The controls are laid out and drawn in these frames, so the picture has to be taken after
  // them.
  frame(2);
  EXPECT_TRUE(testsupport::matchesGolden(*picture(20, 20, 340, 110), "tovan", "sym_components", 6));
  // The form is taken off the stage and disposed before the textures it draws are purged.
  form->removeFromParent(true);
  assets->purge();
}

}  // namespace
}  // namespace symtest
