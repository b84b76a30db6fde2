/*
 * Drives one player through queued keys, axis values and pauses, and checks what comes out on the
 * entity (direction and speed), the current animator, the run latch and the toggle sounds. Input
 * takes effect when lv.step() runs the next frame, so a test queues first, steps, then looks.
 * Interaction and compass operations are also called directly, without a frame. The player and the
 * control sets are reached through singletons, so an operation called on a second player still
 * lands on the recorded one. Two derived fixtures add a lever to fire and a compass needle to
 * turn.
 */
#include <gtest/gtest.h>

#include "actors/kelto_relays.h"
#include "actors/player_animator_switch.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/store/preferences_store.h"
#include "game/kelto_mission_objective.h"
#include "presentation/kelto_sprite_animator.h"
#include "tests/actors/actor_fixture.h"

namespace kelto {
namespace {

using test::ActorLevel;

// A player with keyboard and gamepad sets, three animators and a run sound source.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::install(lv.world(), false);
    // Only the overridden stick: the shipped axes would read the keyboard twice.
    lv.input->setAxes({});
    // The height of 0.5 matters to the compass tests: they place their targets at y = 0.5 too, so
    // that distances lie in the floor plane.
    auto parts = lv.player({0, 0.5f, 0});
    player = parts.player;
    entity = parts.entity;
    // Walking and running speeds differ by a factor of two, so a speed alone tells which mode was
    // used: a full tilt gives 3 or 6.
    player->walkSpeed = 3;
    player->runSpeed = 6;
    player->horizAxis = "Horizontal";
    player->vertAxis = "Vertical";
    // Each animator sits on its own child object and starts inactive. An active object in a test
    // therefore shows that the player switched it on.
    auto animator = [&](const char* name) {
      SceneObject& o = lv.world().createObject(name, &entity->object().node());
      auto* a = o.add<KeltoSpriteAnimator>();
      a->renderer = o.add<SpriteRenderer>();
      o.setActive(false);
      return a;
    };
    player->animIdle = animator("Idle");
    player->animWalk = animator("Walk");
    player->animRun = animator("Run");
    source = entity->object().add<AudioSource>();
    player->source = source;
    player->runEnable = AudioClip::silence(1);
    player->runDisable = AudioClip::silence(1);

    SceneObject& padsObject = lv.world().createObject("Controls");
    pads = padsObject.add<KeltoGamePadInputs>();
    pads->keyboardInputs = keyboardSet();
    pads->swapGamepads = Key::Tab;
    // Three sets are the least that let the swap test wrap from index 2 to 0 and then still move
    // on to a different set.
    for (int i = 0; i < 3; ++i) pads->gamepads.push_back(gamepadSet(i));
    // One frame runs before the singletons are checked. A failed ASSERT in SetUp keeps the test
    // body from running, so no test works with a player or control sets other than the recorded
    // ones.
    lv.step();
    ASSERT_EQ(KeltoEntityPlayer::singleton.get(), player);
    ASSERT_EQ(KeltoGamePadInputs::singleton.get(), pads);
  }

  static KeltoGamePadInputs::controls keyboardSet() {
    KeltoGamePadInputs::controls c;
    c.name = "Keyboard";
    c.moveLeft = Key::A;
    c.moveRight = Key::D;
    c.moveUp = Key::W;
    c.moveDown = Key::S;
    c.runButton = Key::LeftShift;
    c.actionButton = Key::E;
    return c;
  }
  // Every set shares the d-pad but runs and acts with its own buttons.
  static KeltoGamePadInputs::controls gamepadSet(int i) {
    KeltoGamePadInputs::controls c;
    c.name = "Pad " + std::to_string(i);
    c.moveUp = Key::JoystickButton10;
    c.moveDown = Key::JoystickButton11;
    c.moveLeft = Key::JoystickButton12;
    c.moveRight = Key::JoystickButton13;
    // Counts up from JoystickButton0, which relies on the joystick keys having consecutive values:
    // set 0 runs with button 0, set 1 with button 1, set 2 with button 2.
    c.runButton = static_cast<Key>(static_cast<int>(Key::JoystickButton0) + i);
    c.actionButton = Key::JoystickButton5;
    return c;
  }

  // Queues the change and returns; nothing reacts before the next lv.step(). A key stays down over
  // later frames until it is queued again with down = false.
  void hold(std::initializer_list<Key> keys, bool down = true) {
    for (Key k : keys) lv.input->queueKey(k, down);
  }
  // Presses and releases within one frame.
  void tap(std::initializer_list<Key> keys) {
    // The press must be queued before the release. The frame that reads both then sees a fresh
    // press, and the key is up again afterwards.
    hold(keys, true);
    hold(keys, false);
  }

  ActorLevel lv;
  KeltoEntityPlayer* player = nullptr;
  KeltoEntity* entity = nullptr;
  KeltoGamePadInputs* pads = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(PlayerTest, KeyboardUpRightGoesDiagonallyAtFullSpeed) {
  // Up and right give (1, 1), which is brought to length 1: 1 / sqrt(2) = 0.7071 on both axes. The
  // speed stays at 3; without the limit a diagonal would go at 4.24.
  hold({Key::W, Key::D});
  lv.step();
  EXPECT_NEAR(entity->movementDirection.x, 0.7071f, 1e-4f);
  EXPECT_NEAR(entity->movementDirection.y, 0.7071f, 1e-4f);
  EXPECT_FLOAT_EQ(entity->movementSpeed, 3);
  EXPECT_EQ(player->anim.get(), player->animWalk.get());
  EXPECT_TRUE(player->animWalk->object().activeSelf());
}

TEST_F(PlayerTest, OppositeSourcesCancelAndKeepTheFacing) {
  // Face left first, so that the direction kept below is (-1, 0) and cannot be mistaken for a
  // default.
  hold({Key::A});
  lv.step();
  EXPECT_TRUE(player->animWalk->renderer->flipX);
  hold({Key::A}, false);
  // Keyboard right gives +1 and the gamepad's d-pad left gives -1. The sum of 0 stops the player,
  // but the last direction stays, since a zero vector has no direction to take.
  hold({Key::D, Key::JoystickButton12});
  lv.step();
  EXPECT_FLOAT_EQ(entity->movementSpeed, 0);
  EXPECT_EQ(entity->movementDirection, (Vec2{-1, 0}));
  EXPECT_EQ(player->anim.get(), player->animIdle.get());
}

TEST_F(PlayerTest, RightWinsOverLeftAndUpOverDown) {
  // Within one set opposite keys do not cancel as they do between two sets: with A and D both down
  // the keyboard counts as +1, and with W and S likewise.
  hold({Key::A, Key::D, Key::W, Key::S});
  lv.step();
  EXPECT_NEAR(entity->movementDirection.x, 0.7071f, 1e-4f);
  EXPECT_NEAR(entity->movementDirection.y, 0.7071f, 1e-4f);
}

TEST_F(PlayerTest, SourcesAreSummedAxesStickKeyboardGamepad) {
  // Keyboard right and gamepad left cancel, but not before the axis and the
  // on-screen stick have been added: float sums depend on their order.
  const float axis = 0.1f, stick = 0.2f;
  // Adding 1 and taking it away again rounds off low bits of whatever was summed before. An axis
  // value added afterwards keeps those bits, so the two results differ slightly.
  float inOrder = ((axis + stick) + 1.0f) + -1.0f;
  float otherOrder = ((stick + 1.0f) + -1.0f) + axis;
  ASSERT_NE(inOrder, otherOrder);  // the values tell the orders apart
  lv.input->setAxisOverride("Horizontal", axis);
  player->axesModifier = {stick, 0};
  hold({Key::D, Key::JoystickButton12});
  lv.step();
  // The comparison is exact on purpose: the speed is about 0.3 x 3 = 0.9 in either order, and a
  // tolerance would accept both. The direction is a full (1, 0) because the tilt goes into the
  // speed alone.
  EXPECT_EQ(entity->movementSpeed, lerp(0.0f, 3.0f, inOrder));
  EXPECT_EQ(entity->movementDirection, (Vec2{1, 0}));
}

TEST_F(PlayerTest, HalfTiltedStickWithTheToggleOnWalksAtAFraction) {
  // With hold-to-run off, one press flips the latch and it stays on after the key is up.
  tap({Key::LeftShift});
  lv.step();
  ASSERT_TRUE(player->runLatch);
  // The tilt scales the running speed: 0.4 x 6 = 2.4. That is below the walking speed of 3, so the
  // walk animator shows although the latch is on; at full tilt the speed is 6 and the run animator
  // takes over.
  lv.input->setAxisOverride("Horizontal", 0.4f);
  lv.step();
  EXPECT_NEAR(entity->movementSpeed, 2.4f, 1e-5f);
  EXPECT_EQ(player->anim.get(), player->animWalk.get());
  lv.input->setAxisOverride("Horizontal", 1.0f);
  lv.step();
  EXPECT_FLOAT_EQ(entity->movementSpeed, 6);
  EXPECT_EQ(player->anim.get(), player->animRun.get());
}

TEST_F(PlayerTest, RunPressedOnKeyboardAndGamepadTogglesOnceWithOneSound) {
  // Two presses in one frame must count as one toggle. Counted one by one they would flip the
  // latch on and off again and leave it false.
  tap({Key::LeftShift, Key::JoystickButton0});
  lv.step();
  EXPECT_TRUE(player->runLatch);
  EXPECT_EQ(source->oneShotsPlaying(), 1u);
  tap({Key::JoystickButton0});
  lv.step();
  EXPECT_FALSE(player->runLatch);
  EXPECT_EQ(source->oneShotsPlaying(), 2u);
  // Another set's run button is not the current set's.
  tap({Key::JoystickButton1});
  lv.step();
  EXPECT_FALSE(player->runLatch);
}

TEST_F(PlayerTest, HoldToRunRunsWhileEitherSetHoldsTheKey) {
  // In this mode the latch follows the key instead of flipping at a press. The axis is held at 1
  // throughout, so the speed changes between 3 and 6 with the latch alone.
  pads->holdToRun = true;
  lv.input->setAxisOverride("Horizontal", 1.0f);
  hold({Key::LeftShift});
  lv.step();
  EXPECT_TRUE(player->runLatch);
  EXPECT_FLOAT_EQ(entity->movementSpeed, 6);
  EXPECT_EQ(source->oneShotsPlaying(), 1u);
  lv.step(30);
  EXPECT_TRUE(player->runLatch) << "held: no second press needed";
  // The pad's run button joins; the keyboard lets go: still running.
  hold({Key::JoystickButton0});
  // The pad's press gets a frame of its own before the keyboard's release. The two holds overlap,
  // so there is no frame in which nothing is held, and neither the join nor the first release may
  // play a sound.
  lv.step();
  hold({Key::LeftShift}, false);
  lv.step();
  EXPECT_TRUE(player->runLatch);
  hold({Key::JoystickButton0}, false);
  lv.step();
  EXPECT_FALSE(player->runLatch);
  EXPECT_FLOAT_EQ(entity->movementSpeed, 3);
  EXPECT_EQ(source->oneShotsPlaying(), 2u) << "one sound on, one off";
  // A tap is a moment of running, not a toggle.
  tap({Key::LeftShift});
  lv.step();
  // The second frame matters: what the latch holds right after the tapped frame is left open here,
  // but one frame later it must be off.
  lv.step();
  EXPECT_FALSE(player->runLatch);
}

TEST_F(PlayerTest, HoldToRunLeavesTheOnScreenStickRunLatchAlone) {
  // The phone's stick writes runLatch every frame; holding changes it only at
  // the key's own presses and releases.
  pads->holdToRun = true;
  player->runLatch = true;
  // No run key is touched. Copying the key's state into the latch each frame would clear it in the
  // first of these three frames.
  lv.step(3);
  EXPECT_TRUE(player->runLatch);
}

TEST_F(PlayerTest, TheStoredRunModeReplacesTheScenesBeforeTheFirstFrame) {
  // The store has to be a service of the world before the choice is made, since the choice is
  // written to it and read back from it.
  auto& store = lv.world().setService(std::make_unique<PreferencesStore>("", lv.world().log()));
  KeltoGamePadInputs::chooseHoldToRun(lv.world(), true);
  EXPECT_TRUE(pads->holdToRun) << "the recorded control sets take the choice at once";
  EXPECT_EQ(store.getStringOr(KeltoGamePadInputs::kHoldToRunKey), "1");
  SceneObject& next = lv.world().createObject("Next level's controls");
  // This component did not exist when the choice was made, so it can only have learned it from the
  // store.
  auto* later = next.add<KeltoGamePadInputs>();
  lv.step();
  EXPECT_TRUE(later->holdToRun);
  // An unreadable value falls back to false, not to the earlier choice of true, and the warning
  // names both the key and the value.
  store.setString(KeltoGamePadInputs::kHoldToRunKey, "maybe");
  EXPECT_FALSE(KeltoGamePadInputs::storedHoldToRun(lv.world()));
  EXPECT_TRUE(lv.log().contains(LogLevel::Warning, "play setting kelto.play.holdToRun has the unreadable value 'maybe'; using 0"));
}

TEST_F(PlayerTest, MovingStraightUpOrDownKeepsTheFlip) {
  hold({Key::A});
  lv.step();
  hold({Key::A}, false);
  // The release of A and the press of W fall into the same frame. The horizontal input is then 0,
  // which says nothing about left or right, so the flip set by A has to stay.
  hold({Key::W});
  lv.step();
  EXPECT_TRUE(player->animWalk->renderer->flipX);
  hold({Key::W}, false);
  hold({Key::D});
  lv.step();
  EXPECT_FALSE(player->animWalk->renderer->flipX);
}

TEST_F(PlayerTest, SwapCyclesGamepadSetsEvenWhilePaused) {
  // Starts at the last of the three sets: the first Tab wraps from 2 to 0, the second, pressed
  // while paused, goes on to 1.
  pads->gamePadIndex = 2;
  tap({Key::Tab});
  lv.step();
  EXPECT_EQ(pads->gamePadIndex, 0);
  lv.manager->doPause(true);
  tap({Key::Tab});
  lv.step();
  EXPECT_EQ(pads->gamePadIndex, 1);
}

TEST_F(PlayerTest, PausedShowsIdleAndIgnoresInput) {
  lv.manager->doPause(true);
  // A direction that D would overwrite with (1, 0). Finding (0, 1) after the frame shows that the
  // movement input was not read into the entity.
  entity->movementDirection = {0, 1};
  hold({Key::D});
  tap({Key::LeftShift});
  lv.step();
  EXPECT_EQ(player->anim.get(), player->animIdle.get());
  EXPECT_TRUE(player->animIdle->object().activeSelf());
  EXPECT_EQ(entity->movementDirection, (Vec2{0, 1}));
  EXPECT_FALSE(player->runLatch);
}

TEST_F(PlayerTest, AnimatorSwitchKeepsOnlyTheChosenAnimatorShown) {
  // With the switch in the level the animators that are not chosen must also go off, so the tests
  // look at the hidden ones as well as the shown one.
  lv.world().createObject("Switch").add<PlayerAnimatorSwitch>()->player = player;
  hold({Key::D});
  lv.step();
  EXPECT_TRUE(player->animWalk->object().activeSelf());
  EXPECT_FALSE(player->animIdle->object().activeSelf());
  hold({Key::D}, false);
  lv.step();
  EXPECT_TRUE(player->animIdle->object().activeSelf());
  EXPECT_FALSE(player->animWalk->object().activeSelf());
  EXPECT_FALSE(player->animRun->object().activeSelf());
}

// Adds a lever whose event counts its firings in `fired`, so a test can tell one firing from none
// or from two.
class InteractionTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    SceneObject& o = lv.world().createObject("Lever");
    lever = o.add<KeltoDelayedEvent>();
    lever->onEvent.addListener([this] { ++fired; });
  }
  KeltoDelayedEvent* lever = nullptr;
  int fired = 0;
};

TEST_F(InteractionTest, ActionButtonFiresTheNearbyInteractionAtOnce) {
  player->setInteraction(lever);
  // The count is read after a single frame: firing through the action button does not wait for a
  // delay. Keyboard and gamepad both reach the same interaction.
  tap({Key::E});
  lv.step();
  EXPECT_EQ(fired, 1);
  tap({Key::JoystickButton5});
  lv.step();
  EXPECT_EQ(fired, 2);
  player->resetInteraction();
  tap({Key::E});
  lv.step();
  EXPECT_EQ(fired, 2);
}

TEST_F(InteractionTest, InactiveOrDisabledInteractionDoesNothing) {
  // The interaction stays recorded while it cannot fire. Its object and its component are looked
  // at when doInteraction runs, so the last call fires without a new setInteraction.
  player->setInteraction(lever);
  lever->object().setActive(false);
  player->doInteraction();
  EXPECT_EQ(fired, 0);
  // The object is switched back on before the component is disabled, so that each of the two
  // conditions is tested by itself.
  lever->object().setActive(true);
  lever->setEnabled(false);
  player->doInteraction();
  EXPECT_EQ(fired, 0);
  lever->setEnabled(true);
  player->doInteraction();
  EXPECT_EQ(fired, 1);
}

TEST_F(InteractionTest, OperationsOnAnotherInstanceReachTheRecordedPlayer) {
  SceneObject& other = lv.world().createObject("Other player");
  auto* second = other.add<KeltoEntityPlayer>();
  // The calls on the second player are passed on to the recorded one: the lever lands there and
  // the second player's own field stays null.
  second->setInteraction(lever);
  EXPECT_EQ(player->nearbyInteraction.get(), lever);
  EXPECT_EQ(second->nearbyInteraction.get(), nullptr);
  second->doInteraction();
  EXPECT_EQ(fired, 1);
  second->resetInteraction();
  EXPECT_EQ(player->nearbyInteraction.get(), nullptr);
  // The compass turned is the recorded player's, measured from the recorded player.
  Node& needle = lv.world().createObject("Needle").node();
  player->compass = &needle;
  // Puts the second player where a wrong origin would show. From the recorded player the goal is
  // at (-5, 0, 0), so the needle's x is -1; from the second it would be at (-15, 0, -10), giving
  // about -0.83.
  other.node().setPosition(player->node().position() + Vec3{10, 0, 10});
  SceneObject& goal = lv.world().createObject("Objective");
  goal.node().setPosition(player->node().position() + Vec3{-5, 0, 0});
  goal.add<KeltoMissionObjective>();
  second->rotateCompass();
  EXPECT_EQ(needle.localScale(), Vec3::one());
  EXPECT_NEAR(needle.localRotation().rotate(Vec3::up()).x, -1, 1e-4f);  // +90: toward -x
}

class CompassTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    needle = &lv.world().createObject("Needle").node();
    player->compass = needle;
  }
  // Places the object before adding the component, and returns a reference so that a test can move
  // the goal or give it a group to count.
  KeltoMissionObjective& objective(Vec3 pos) {
    SceneObject& o = lv.world().createObject("Objective");
    o.node().setPosition(pos);
    return *o.add<KeltoMissionObjective>();
  }
  Node* needle = nullptr;
};

TEST_F(CompassTest, NoObjectiveScalesTheNeedleToNothing) {
  // A zero scale is how the needle is hidden. With a target the scale must come back to one, which
  // the next test checks along with the angle.
  player->rotateCompass();
  EXPECT_EQ(needle->localScale(), Vec3::zero());
}

// The goal's offset from the player in world space, and the expected turn of the needle about z in
// degrees.
struct CompassCase {
  Vec3 offset;
  float angle;
};

TEST_F(CompassTest, NeedlePointsAtTheObjective) {
  KeltoMissionObjective& goal = objective({});
  Vec3 self = player->node().position();
  // World z maps to the needle's up and world x to its right. For (3, 0, 3) the angle is -45, so
  // the needle points to (0.7071, 0.7071). Both parts are compared because x is 0 for a goal ahead
  // and for one behind; y tells 0 from 180.
  for (CompassCase c : {CompassCase{{0, 0, 5}, 0}, CompassCase{{5, 0, 0}, -90}, CompassCase{{-5, 0, 0}, 90},
                        CompassCase{{0, 0, -5}, 180}, CompassCase{{3, 0, 3}, -45}}) {
    goal.node().setPosition(self + c.offset);
    player->rotateCompass();
    EXPECT_EQ(needle->localScale(), Vec3::one());
    Vec3 pointing = needle->localRotation().rotate(Vec3::up());
    // A rotation of `angle` about z turns the needle's up toward -x for positive angles.
    float rad = c.angle * kDegToRad;
    EXPECT_NEAR(pointing.x, -std::sin(rad), 1e-4f) << c.angle;
    EXPECT_NEAR(pointing.y, std::cos(rad), 1e-4f) << c.angle;
  }
}

TEST_F(CompassTest, NearestActiveCountedObjectIsTheTarget) {
  KeltoMissionObjective& goal = objective({0, 0.5f, 10});
  SceneObject& group = lv.world().createObject("Shards");
  // Once the group holds counted objects the needle turns to the nearest of them instead of the
  // objective ten units ahead.
  goal.counting = &group.node();
  player->rotateCompass();
  // Nothing counted yet: the objective itself, straight ahead.
  EXPECT_NEAR(needle->localRotation().rotate(Vec3::up()).x, 0, 1e-4f);
  auto shard = [&](const char* name, Vec3 pos) {
    SceneObject& o = lv.world().createObject(name, &group.node());
    o.node().setPosition(pos);
    o.add<KeltoObject>();
    return &o;
  };
  shard("Near right", {2, 0.5f, 0});
  SceneObject* nearer = shard("Nearer left", {-1, 0.5f, 0});
  // The left shard is 1 away and the right one 2, but an inactive shard is passed over, so the
  // needle goes right until the left one is active again.
  nearer->setActive(false);
  player->rotateCompass();
  EXPECT_NEAR(needle->localRotation().rotate(Vec3::up()).x, 1, 1e-4f);  // -90: toward +x
  nearer->setActive(true);
  player->rotateCompass();
  EXPECT_NEAR(needle->localRotation().rotate(Vec3::up()).x, -1, 1e-4f);  // +90: toward -x
  // Of equal distances the first met depth first wins: a child of the first
  // shard comes before the later sibling straight ahead.
  SceneObject* first = shard("First", {-3, 0.5f, 0});
  SceneObject& child = lv.world().createObject("Child of first", &first->node());
  child.node().setPosition({0, 0.5f, 0.5f});
  child.add<KeltoObject>();
  // The child and this shard are both 0.5 away, closer than the others. Going through the siblings
  // before their children, or letting an equal distance replace the target found first, would turn
  // the needle to the right.
  shard("Later", {0.5f, 0.5f, 0});
  player->rotateCompass();
  EXPECT_NEAR(needle->localRotation().rotate(Vec3::up()).x, 0, 1e-4f);  // 0: straight ahead, the child
  EXPECT_NEAR(needle->localRotation().rotate(Vec3::up()).y, 1, 1e-4f);
}

}  // namespace
}  // namespace kelto
