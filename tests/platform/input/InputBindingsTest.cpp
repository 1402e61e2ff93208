/*
 * Checks how input bindings are read from JSON: the game's settings file, the names of keys and
 * buttons, the values of parsed entries and the wording of errors. Parse takes the text together
 * with a file name, which its error messages start with. Faults arrive as InputBindingsError, and
 * ErrorOf turns them into plain text so that a table of bad inputs can be searched for the
 * expected words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/input/InputBindings.h"
#include "platform/input/KeyCode.h"

using namespace eng;

namespace {

// Axes and buttons go into one set, so a name bound several times counts once, and a caller cannot
// tell from the result whether a name is an axis or a button.
std::set<std::string> Names(const InputBindings& b) {
  std::set<std::string> out;
  for (auto& a : b.axes) out.insert(a.name);
  for (auto& x : b.buttons) out.insert(x.name);
  return out;
}

// Returns the message of the parse error. Text that parses gives "(no error)", which matches no
// expected message, so a fault that goes unnoticed fails its row. Exceptions of other types pass
// through and fail the test.
std::string ErrorOf(const std::string& json) {
  try {
    InputBindings::Parse(json, "Settings/Input.json");
  } catch (const InputBindingsError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(InputBindings, DefaultFileBindsEveryNameTheGameReads) {
  InputBindings b = InputBindings::LoadFile(std::string(TOLVAR_TEST_ASSETS) + "/Settings/Input.json");
  const std::set<std::string> names = Names(b);
  // The check runs one way: a name missing from the file fails, while further names in the file
  // are fine.
  for (const char* name : {"Horizontal",
                           "Vertical",
                           "Mouse X",
                           "Mouse Y",
                           "Mouse ScrollWheel",
                           "Fire1",
                           "Fire1 Joystick Trigger",
                           "Fire2",
                           "Fire2 Joystick Trigger",
                           "Action2",
                           "D-Pad Horizontal",
                           "NextPrimaryWeapon",
                           "PreviousPrimaryWeapon",
                           "Use",
                           "Jump",
                           "Crouch",
                           "TolvarTime",
                           "LeftAnalogButton",
                           "Joystick Pause",
                           "Submit",
                           "Cancel"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
}

TEST(InputBindings, InputNames) {
  struct Case {
    const char* text;
    std::optional<InputSource> want;
  };
  using K = InputSourceKind;
  // Upper and lower case do not matter, and "left shift" and "LeftShift" are the same key. A bare
  // digit is the key in the top row, as keypad keys carry the prefix "Keypad", and a bare "Left"
  // is the arrow key. Mouse buttons go by name or by number from 0, so right is 1. Text that names
  // no input gives nullopt instead of throwing.
  const Case cases[] = {
      {"Space", InputSource{K::Key, static_cast<int>(KeyCode::Space)}},
      {"left shift", InputSource{K::Key, static_cast<int>(KeyCode::LeftShift)}},
      {"LeftShift", InputSource{K::Key, static_cast<int>(KeyCode::LeftShift)}},
      {"e", InputSource{K::Key, static_cast<int>(KeyCode::E)}},
      {"0", InputSource{K::Key, static_cast<int>(KeyCode::Alpha0)}},
      {"Keypad Enter", InputSource{K::Key, static_cast<int>(KeyCode::KeypadEnter)}},
      {"Escape", InputSource{K::Key, static_cast<int>(KeyCode::Escape)}},
      {"Left", InputSource{K::Key, static_cast<int>(KeyCode::LeftArrow)}},
      {"Mouse Left", InputSource{K::MouseButton, 0}},
      {"mouse right", InputSource{K::MouseButton, 1}},
      {"Mouse 2", InputSource{K::MouseButton, 2}},
      {"Pad a", InputSource{K::PadButton, static_cast<int>(PadButton::A)}},
      {"Pad DPLEFT", InputSource{K::PadButton, static_cast<int>(PadButton::DpadLeft)}},
      {"Lft", std::nullopt},
      {"Mouse 7", std::nullopt},
      {"Pad z", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInputSource(c.text), c.want) << c.text;
}

TEST(InputBindings, EntriesReadBackAsWritten) {
  // The kind of an axis follows from the members given: key lists make it digital, "mouse" a mouse
  // axis and "pad" a pad axis. Entries keep the order of the file, which the indices below depend
  // on.
  InputBindings b = InputBindings::Parse(R"({
    // comments are allowed
    "axes": [
      {"name": "Horizontal", "negative": ["A"], "positive": ["D", "Pad dpright"], "gravity": 2, "sensitivity": 4, "snap": false},
      {"name": "Mouse Y", "mouse": "y", "sensitivity": 0.2, "invert": true},
      {"name": "Vertical", "pad": "lefty", "deadZone": 0.25}
    ],
    "buttons": [{"name": "Jump", "inputs": ["Space", "Pad a"]}, {"name": "Action2", "inputs": []}]
  })",
                                         "t.json");
  ASSERT_EQ(b.axes.size(), 3u);
  const AxisBinding& h = b.axes[0];
  EXPECT_EQ(h.kind, AxisBinding::Kind::Digital);
  EXPECT_EQ(h.positive.size(), 2u);
  EXPECT_EQ(h.gravity, 2.0f);
  EXPECT_EQ(h.sensitivity, 4.0f);
  EXPECT_FALSE(h.snap);
  EXPECT_EQ(b.axes[1].kind, AxisBinding::Kind::Mouse);
  EXPECT_EQ(b.axes[1].mouseAxis, MouseAxis::Y);
  EXPECT_TRUE(b.axes[1].invert);
  EXPECT_EQ(b.axes[2].padAxis, PadAxis::LeftY);
  EXPECT_FLOAT_EQ(b.axes[2].deadZone, 0.25f);
  ASSERT_EQ(b.buttons.size(), 2u);
  // An empty list is legal: the button exists by name with no device input bound to it.
  EXPECT_TRUE(b.buttons[1].inputs.empty());
}

TEST(InputBindings, ErrorsNameTheFileAndThePlace) {
  // want is a part of the message, not the whole. Places are counted from 0 and followed by the
  // entry's name, so buttons[1] "Use".inputs[1] is the second input of the second button. An entry
  // without a name is given by its index alone.
  struct Case {
    std::string json;
    const char* want;
  };
  // Faults in the JSON text itself are reported by line and column, faults in a value by its
  // entry. So 1e400, too large for a double, gets a column, while 1e39 fits a double but not a
  // float (about 3.4e38) and is reported at its field. In the nesting row nine characters come
  // before the first bracket and the outer object is level 1, so level 513 is the 512th bracket,
  // at column 9 + 512 = 521.
  const Case cases[] = {
      {R"({"buttons": [{"name": "Jump", "inputs": ["Space"]}, {"name": "Use", "inputs": ["E", "Lft"]}]})",
       "Settings/Input.json: buttons[1] \"Use\".inputs[1]: unknown key name \"Lft\""},
      {R"({"axes": [{"name": "Horizontal", "negative": ["Pad dpleftt"]}]})",
       "Settings/Input.json: axes[0] \"Horizontal\".negative[0]: unknown pad button \"Pad dpleftt\""},
      {R"({"axes": [{"name": "H", "pad": "leftz"}]})",
       "Settings/Input.json: axes[0] \"H\".pad: unknown pad axis \"leftz\""},
      {R"({"axes": [{"name": "H", "mouse": "x", "pad": "leftx"}]})", "axes[0] \"H\": give exactly one of"},
      {R"({"axes": [{"name": "H"}]})", "axes[0] \"H\": give exactly one of"},
      {R"({"axes": [{"name": "H", "mouse": "z"}]})", "axes[0] \"H\".mouse: expected \"x\", \"y\" or \"wheel\""},
      {R"({"axes": [{"name": "H", "pad": "leftx", "deadZone": 1.5}]})", "axes[0] \"H\".deadZone: must lie in 0..1"},
      {R"({"axes": [{"name": "H", "positive": ["D"], "gravity": "fast"}]})",
       "axes[0] \"H\".gravity: expected a number"},
      {R"({"axes": [{"name": "H", "postive": ["D"]}]})", "axes[0] \"H\": unknown field \"postive\""},
      {R"({"buttons": [{"inputs": ["Space"]}]})", "buttons[0]: every entry needs a \"name\""},
      {R"({"buttons": [{"name": "Jump", "inputs": "Space"}]})", "buttons[0] \"Jump\".inputs: expected a list"},
      {R"({"buttons": {"Jump": ["Space"]}})", "Settings/Input.json: buttons: expected a list of entries"},
      {R"({"keys": []})", "top level: unknown field \"keys\""},
      {"{\n  \"axes\": [\n    {\"name\": \"H\",}\n  ]\n}", "Settings/Input.json: line 3, column"},
      // Numbers too large for a double or a float, and hostile nesting, are faults of the file too.
      {"{\"axes\": [{\"name\": \"H\", \"positive\": [\"D\"],\n  \"gravity\": 1e400}]}",
       "Settings/Input.json: line 2, column 14: the number 1e400 is too large"},
      {R"({"axes": [{"name": "H", "positive": ["D"], "gravity": 1e39}]})",
       "Settings/Input.json: axes[0] \"H\".gravity: 1e+39 is outside the range of a float"},
      {R"({"axes": )" + std::string(600, '['),
       "Settings/Input.json: line 1, column 521: objects and lists nest deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.json);
    EXPECT_NE(error.find(c.want), std::string::npos) << "got: " << error << "\nwant: " << c.want;
  }
}

TEST(InputBindings, MissingFileIsNamed) {
  try {
    InputBindings::LoadFile("/nonexistent/Input.json");
    // Without this a LoadFile that returned normally would let the test pass.
    FAIL();
  } catch (const InputBindingsError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Input.json"), std::string::npos);
  }
}
