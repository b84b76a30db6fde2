/*
 * Sums every source of movement input each frame into one vector, whose direction and length steer
 * the target entity, and from the resulting speed picks the animator. The key sets come from the
 * recorded KeltoGamePadInputs; without one, only the named axes and axesModifier move the entity.
 * The action button and the compass go through recorded(), so a call on another instance still
 * acts on the recorded player, while onUpdate moves and animates with its own fields. While the
 * game manager says play is not going, the animator is set to idle and the rest of the frame is
 * skipped.
 */
#include "actors/kelto_entity_player.h"

#include "actors/kelto_game_pad_inputs.h"
#include "actors/kelto_relays.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/reflect/register.h"
#include "engine/render/sprite_renderer.h"
#include "game/kelto_game_manager.h"
#include "game/kelto_mission_objective.h"
#include "presentation/kelto_sprite_animator.h"

namespace kelto {

Handle<KeltoEntityPlayer> KeltoEntityPlayer::singleton;
KELTO_STATIC_RESET({ KeltoEntityPlayer::singleton = nullptr; });

namespace {

using controls = KeltoGamePadInputs::controls;

// +1 / -1 / 0 per axis; right wins over left and up over down.
Vec2 keyVector(const Input& in, const controls& c) {
  float x = in.held(c.moveRight) ? 1.0f : (in.held(c.moveLeft) ? -1.0f : 0.0f);
  float y = in.held(c.moveUp) ? 1.0f : (in.held(c.moveDown) ? -1.0f : 0.0f);
  return {x, y};
}

// An unbound control never counts as pressed, whatever the input service would answer for an empty
// key.
bool down(const Input& in, KeyId k) { return k != KeyId() && in.pressed(k); }

}  // namespace

// The latest instance to start becomes the recorded player, replacing an earlier one.
void KeltoEntityPlayer::onStart() { singleton = this; }

void KeltoEntityPlayer::onUpdate() {
  // Leaves before the entity is touched, so its direction and speed keep the last frame's values,
  // and presses made meanwhile neither change runLatch nor fire the interaction.
  if (!KeltoGameManager::isGoing()) {
    anim = animIdle;
    if (KeltoSpriteAnimator* a = anim.get()) a->object().setActive(true);
    return;
  }
  KeltoEntity* entity = entityTarget.get();
  const Input* in = world().service<Input>();
  KeltoGamePadInputs* pads = KeltoGamePadInputs::singleton.get();
  const controls* k = pads ? &pads->keyboardInputs : nullptr;
  // Also null when the list of gamepad sets is empty or its index is out of range, so g needs its
  // own check.
  const controls* g = pads ? pads->currentGamepad() : nullptr;

  // Summed in this order: axes, on-screen stick, keyboard, gamepad.
  Vec2 sum = in ? Vec2{in->axisRaw(horizAxis), in->axisRaw(vertAxis)} : Vec2{};
  // The sum is left unclamped. Right and up together give (1, 1) with length 1.41: the division
  // below makes the direction (0.71, 0.71), and clamp01 holds the speed at the full value, so
  // diagonals are no faster. Opposite keys on keyboard and gamepad cancel out.
  sum += axesModifier;
  if (in && k) sum += keyVector(*in, *k);
  if (in && g) sum += keyVector(*in, *g);
  float len = sum.length();
  // Without input the last direction stays, which avoids dividing by zero and lets the idle
  // animator keep facing the way the player last went.
  if (entity && len > 0) entity->movementDirection = sum / len;

  // Works on a copy, so that the comparison with runLatch further down sees one change per frame
  // at most.
  bool running = runLatch;
  if (pads && pads->holdToRun) {
    // Held: running starts as a run key goes down and ends as the last one
    // holding it comes up (a tap within one frame ends at once). Only these
    // changes count, so the on-screen stick's own writes of runLatch stand.
    bool started = false, ended = false, stillHeld = false;
    for (const controls* c : {k, g}) {
      if (!in || !c || c->runButton == KeyId()) continue;
      // A release outweighs a press of the same key in the same frame. If the keyboard's key comes
      // up while the gamepad's is still down, ended and stillHeld are both true and running goes
      // on.
      bool up = in->released(c->runButton);
      started = started || (in->pressed(c->runButton) && !up);
      ended = ended || up;
      stillHeld = stillHeld || (in->held(c->runButton) && !up);
    }
    // A new press wins over a release of the other device's key in the same frame.
    if (started) running = true;
    else if (ended && !stillHeld) running = false;
  } else {
    // Both devices are joined into one press, so pressing both run keys in the same frame toggles
    // once instead of twice.
    bool runPressed = in && ((k && down(*in, k->runButton)) || (g && down(*in, g->runButton)));
    if (runPressed) running = !runLatch;
  }
  // Sounds play only for changes made by the run keys above. A value written to runLatch from
  // elsewhere is already in the copy, so it makes no sound here.
  if (running != runLatch) {
    runLatch = running;
    if (AudioSource* s = source.get()) s->playOneShot(runLatch ? runEnable : runDisable);
  }

  // The length scales the speed: a stick at 0.5 with walkSpeed 2 gives 1.
  float speed = lerp(0.0f, runLatch ? runSpeed : walkSpeed, clamp01(len));
  if (entity) entity->movementSpeed = speed;
  // The animator follows the actual speed, not the latch. With walkSpeed 2 and runSpeed 5, a
  // latched run at length 0.3 moves at 1.5 and still shows the walk; it must pass 2 to show the
  // run.
  anim = speed > walkSpeed ? animRun : (speed > 0 ? animWalk : animIdle);
  if (KeltoSpriteAnimator* a = anim.get()) {
    if (entity) {
      // Straight up or down (x exactly 0) leaves the renderer's flip as it was.
      if (SpriteRenderer* r = a->renderer.get()) {
        if (entity->movementDirection.x < 0)
          r->flipX = true;
        else if (entity->movementDirection.x > 0)
          r->flipX = false;
      }
    }
    a->object().setActive(true);
  }

  bool actionPressed = in && ((k && down(*in, k->actionButton)) || (g && down(*in, g->actionButton)));
  // Comes after the movement, and once per frame even if both action keys go down together.
  if (actionPressed) doInteraction();
  rotateCompass();
}

// The operations below act on the recorded player, whichever instance the
// scene data or the on-screen controls call them on.
KeltoEntityPlayer& KeltoEntityPlayer::recorded() {
  KeltoEntityPlayer* p = singleton.get();
  // Falls back to the called instance, so calls made before any player has started still have an
  // object to work on.
  return p ? *p : *this;
}

void KeltoEntityPlayer::doInteraction() {
  KeltoDelayedEvent* e = recorded().nearbyInteraction.get();
  // The event may have been disabled or its object deactivated since it was set. Firing does not
  // clear nearbyInteraction, so the next press can fire it again until resetInteraction or another
  // setInteraction.
  if (e && e->enabled() && e->object().activeInHierarchy()) e->onEvent.invoke();
}

void KeltoEntityPlayer::setInteraction(KeltoDelayedEvent* toInteract) { recorded().nearbyInteraction = toInteract; }

void KeltoEntityPlayer::resetInteraction() { recorded().nearbyInteraction = nullptr; }

void KeltoEntityPlayer::rotateCompass() {
  KeltoEntityPlayer& player = recorded();
  Node* needle = player.compass.get();
  if (!needle) return;
  KeltoMissionObjective* objective = KeltoMissionObjective::singleton.get();
  if (!objective) {
    // Hidden by scale, so the node's active state is left alone; the line setting the scale to one
    // brings it back.
    needle->setLocalScale(Vec3::zero());
    return;
  }
  needle->setLocalScale(Vec3::one());
  Vec3 self = player.node().position();
  // The objective's own position is the target when it has no counting node or no KeltoObject is
  // found under it.
  Vec3 target = objective->node().position();
  if (Node* counting = objective->counting.get()) {
    float best = 0;
    bool found = false;
    for (KeltoObject* o : counting->object().getInChildren<KeltoObject>(false)) {
      // Squared distances order the same as real ones and spare the square root. The found flag
      // lets the first object in at any distance, and on a tie the earlier one stays.
      float d = (o->node().position() - self).sqrLength();
      if (!found || d < best) {
        best = d;
        target = o->node().position();
        found = true;
      }
    }
  }
  Vec3 d = target - self;
  float angle = angleBetween(d, Vec3::forward());
  // The angle between two vectors carries no side, so x supplies it: a target toward positive x
  // gives a negative turn, one toward negative x a positive turn, and one straight along forward
  // gives 0.
  if (d.x > 0) angle = -angle;
  needle->setLocalEulerAngles({0, 0, angle});
}

// The quoted names are the vocabulary scene data uses, so renaming one cuts off the data that
// refers to it.
KELTO_COMPONENT(KeltoEntityPlayer, Script) {
  t.field("entityTarget", &KeltoEntityPlayer::entityTarget, "the entity the input moves (the player's own KeltoEntity)");
  t.field("walkSpeed", &KeltoEntityPlayer::walkSpeed, "units per second at full stick or key without running");
  t.field("runSpeed", &KeltoEntityPlayer::runSpeed, "units per second at full stick or key while running");
  t.field("horizAxis", &KeltoEntityPlayer::horizAxis, "the axis for left and right (Settings/input_axes.yaml)").means(meaning::kAxisName);
  t.field("vertAxis", &KeltoEntityPlayer::vertAxis, "the axis for up and down, away from and toward the camera").means(meaning::kAxisName);
  t.field("anim", &KeltoEntityPlayer::anim, "the animator shown now (idle, walk or run); set as it plays");
  t.field("animIdle", &KeltoEntityPlayer::animIdle, "the animator switched on while the player stands");
  t.field("animWalk", &KeltoEntityPlayer::animWalk, "the animator switched on while the player walks");
  t.field("animRun", &KeltoEntityPlayer::animRun, "the animator switched on while the player runs");
  t.field("nearbyInteraction", &KeltoEntityPlayer::nearbyInteraction, "the delayed event the action button fires; set by setInteraction as the player comes near something");
  t.field("isInvisible", &KeltoEntityPlayer::isInvisible, "pursuers cannot see the player while it is set");
  t.field("runLatch", &KeltoEntityPlayer::runLatch, "whether the player runs now (the run key switches it, or holds it when hold-to-run is on)");
  t.field("source", &KeltoEntityPlayer::source, "the audio source that plays the run sounds");
  t.field("runEnable", &KeltoEntityPlayer::runEnable, "played as running starts");
  t.field("runDisable", &KeltoEntityPlayer::runDisable, "played as running stops");
  t.field("axesModifier", &KeltoEntityPlayer::axesModifier, "added to the input each frame (the on-screen stick writes it)");
  t.field("compass", &KeltoEntityPlayer::compass, "a node turned to point at the objective's nearest item (hidden while there is no objective)");
  t.op("doInteraction", &KeltoEntityPlayer::doInteraction);
  t.op("setInteraction", &KeltoEntityPlayer::setInteraction);
  t.op("resetInteraction", &KeltoEntityPlayer::resetInteraction);
  t.op("rotateCompass", &KeltoEntityPlayer::rotateCompass);
}

}  // namespace kelto
