/*
 * Checks the small record types of the publisher kit: event callbacks kept behind a common base,
 * and localisation documents loaded from scene data. A helper component carries a document as a
 * reflected field, so the ordinary scene loader can fill it and the state dump can write it back
 * as JSON. The last test feeds the loader a wrong key to see that it is reported and not silently
 * dropped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/register.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/state_dump.h"
#include "publisher/publisher_records.h"
#include "tests/support/test_world.h"

namespace kelto {

// Carries a localisation document as scene data, as the kit's own tools write it.
struct LocalisationHolder : Script {
  JsonLocalizationModel model;
};
// The registration makes the component's name usable as a type in scene text and exposes model
// under the key the scenes use.
KELTO_COMPONENT(LocalisationHolder, Script) { t.field("model", &LocalisationHolder::model); }

namespace {

TEST(PublisherRecords, EventInfoFormsRunTheirCallbackWithItsArguments) {
  std::vector<std::string> heard;
  // The hub owns its entries through the base type, so forms with different arguments can share
  // one list.
  std::vector<std::unique_ptr<IEventInfo>> hub;
  hub.push_back(std::make_unique<EventInfo<>>([&] { heard.push_back("none"); }));
  hub.push_back(std::make_unique<EventInfo<int>>([&](int n) { heard.push_back(std::to_string(n)); }));
  hub.push_back(std::make_unique<EventInfo<int, std::string>>(
      [&](int n, std::string s) { heard.push_back(std::to_string(n) + s); }));
  for (auto& e : hub) {
    // Every argument list is a distinct type, so the cast succeeds for the matching form and gives
    // null for the others. The arguments must match exactly to get at action.
    if (auto* zero = dynamic_cast<EventInfo<>*>(e.get())) zero->action();
    else if (auto* one = dynamic_cast<EventInfo<int>*>(e.get())) one->action(7);
    else if (auto* two = dynamic_cast<EventInfo<int, std::string>*>(e.get())) two->action(3, "x");
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"none", "7", "3x"}));
}

TEST(PublisherRecords, LocalisationDocumentsAndTheEmptyScriptLoadFromSceneData) {
  test::TestWorld tw;
  // Level01 leaves out Data on purpose; a missing list loads as an empty one and is no error.
  auto r = loadSceneText(tw.world(),
                         "objects:\n"
                         "  - name: Kit\n"
                         "    components:\n"
                         "      - type: ChineseEnumTool\n"
                         "      - type: LocalisationHolder\n"
                         "        model:\n"
                         "          AllData:\n"
                         "            - ScenceName: Title\n"
                         "              Data:\n"
                         "                - {TextName: start, TextLanguage: [Start, Commencer]}\n"
                         "                - {TextName: quit, TextLanguage: [Quit]}\n"
                         "            - {ScenceName: Level01}\n",
                         "kit.yaml");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].text());
  SceneObject* kit = r.roots.at(0);
  EXPECT_NE(kit->get<ChineseEnumTool>(), nullptr);
  // A reference into the component, so it is valid as long as the kit object lives.
  const JsonLocalizationModel& m = kit->get<LocalisationHolder>()->model;
  ASSERT_EQ(m.AllData.size(), 2u);
  EXPECT_EQ(m.AllData[0].ScenceName, "Title");
  ASSERT_EQ(m.AllData[0].Data.size(), 2u);
  EXPECT_EQ(m.AllData[0].Data[0].TextLanguage, (std::vector<std::string>{"Start", "Commencer"}));
  EXPECT_EQ(m.AllData[0].Data[1].TextName, "quit");
  EXPECT_TRUE(m.AllData[1].Data.empty());

  const TypeInfo* holder = findType("LocalisationHolder");
  ASSERT_NE(holder, nullptr);
  const FieldInfo* field = holder->findField("model");
  ASSERT_NE(field, nullptr);
  // Writing the record back keeps the order of fields and entries, and the list that was left out
  // appears as an empty array. The comparison is on the exact text, so a change in field order
  // breaks it.
  EXPECT_EQ(fieldValueJson(*field->type, &m).write(),
            R"({"AllData":[{"ScenceName":"Title","Data":[{"TextName":"start","TextLanguage":["Start","Commencer"]},)"
            R"({"TextName":"quit","TextLanguage":["Quit"]}]},{"ScenceName":"Level01","Data":[]}]})");
}

TEST(PublisherRecords, AMisspeltRecordFieldIsReported) {
  test::TestWorld tw;
  // The record spells its key ScenceName, so the usual spelling SceneName is the unknown one here.
  // The message has to name the key, which lets a scene's writer find it.
  auto r = loadSceneText(tw.world(),
                         "objects:\n"
                         "  - name: Kit\n"
                         "    components:\n"
                         "      - type: LocalisationHolder\n"
                         "        model: {AllData: [{SceneName: Title}]}\n",
                         "typo.yaml");
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].message.find("SceneName"), std::string::npos) << r.errors[0].message;
}

}  // namespace
}  // namespace kelto
