// `kelto check` for clip animations: every curve of every clip must drive
// something on the animation's object, and every event must reach a
// component of it that answers; at run time each would only warn.
#include "engine/anim/animator.h"
#include "engine/anim/clip_animation.h"
#include "engine/anim/clip_player.h"
#include "engine/scene/check_rules.h"

namespace kelto {
namespace {

void checkClip(CheckContext& ctx, Component& owner, std::string_view field, const AnimationClip& clip,
               const std::string& how) {
  for (const std::string& why : ClipPlayer::problemsOn(clip, owner.object()))
    ctx.report(owner, field, "clip " + clip.path() + how + ": " + why);
}

KELTO_CHECK_COMPONENT(ClipAnimation, ctx, animation) {
  for (size_t i = 0; i < animation.clips.size(); ++i)
    if (const auto& clip = animation.clips[i]) checkClip(ctx, animation, "clips[" + std::to_string(i) + "]", *clip, "");
}

KELTO_CHECK_COMPONENT(Animator, ctx, animator) {
  if (!animator.controller) return;
  for (const AnimatorStateInfo& state : animator.controller->states)
    if (state.clip) checkClip(ctx, animator, "controller", *state.clip, " (state \"" + state.name + "\")");
}

}  // namespace
}  // namespace kelto
