/*
 * Builds an AnimatorController from YAML text, including the clips its states name. One pass over
 * the root map fills the parameters and states but sets transitions and defaultState aside, since
 * these refer to the others by name and the sections may come in any order. Once the lists are
 * complete the names are resolved to indices, which the Animator then uses directly. Errors are
 * thrown from the nested readers up to parse, which logs one line and returns null, so no
 * half-read controller gets out.
 */
#include "engine/anim/animator_controller.h"

#include <yaml-cpp/yaml.h>

#include <optional>

#include "engine/anim/anim_file.h"
#include "engine/store/resources.h"

namespace kelto {
namespace {

using anim_file::fail;
using anim_file::ParseError;

// Returns the scalar's text unconverted, so a name written as 12 is the string "12".
std::string readString(const YAML::Node& n, const char* what) {
  if (!n.IsScalar()) fail(n, std::string(what) + " must be a single value");
  return n.Scalar();
}

// Takes true and false as 1 and 0, because parameter values of every type are held as floats.
float readNumber(const YAML::Node& n, const char* what) {
  std::string s = readString(n, what);
  if (s == "true") return 1;
  if (s == "false") return 0;
  try {
    size_t used = 0;
    float v = std::stof(s, &used);
    // Leftover characters, as in "0.5s", and a throw from stof both fall through to the one error
    // below.
    if (used == s.size()) return v;
  } catch (const std::logic_error&) {
  }
  fail(n, std::string(what) + " must be a number or true/false, not \"" + s + "\"");
}

// Calls f with the key's text, the key node and the value node, so that an unknown name is
// reported at the key's line and a bad value at its own. It rejects anything but a map, which
// spares the callers that check.
template <class F>
void eachEntry(const YAML::Node& map, const char* what, F f) {
  if (!map.IsMap()) fail(map, std::string(what) + " is a map");
  // Entries are copied out of the iterator: yaml-cpp hands out proxies that
  // die with the expression that made them.
  for (auto it = map.begin(); it != map.end(); ++it) {
    YAML::Node k = it->first, v = it->second;
    f(k.as<std::string>(), k, v);
  }
}

std::shared_ptr<Resource> loadController(const std::string&, const std::string& path, Resources& self) {
  std::string text, origin;
  if (!anim_file::readResourceFile(self, path, {".animator.yaml", ".yaml"}, "AnimatorController", text, origin))
    return nullptr;
  // Passes the Resources on, so loading a controller also loads the clips of its states.
  return AnimatorController::parse(text, origin, self.log(), &self);
}

// Constructed for its effect: it ties the kind name to loadController.
const ResourceLoaderRegistrar controllerRegistrar{AnimatorController::kKind, loadController};

}  // namespace

// Position in file order, or -1 when there is none. parse relies on the -1 both to refuse
// duplicates and to catch references to unknown names.
int AnimatorController::findParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Transitions, defaultState and the Animator keep the index found here, so states must not be
// reordered after parsing.
int AnimatorController::findState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Without resources the clip paths are not looked up and the states keep no clip; the rest of the
// file is checked as usual.
std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& yamlText, const std::string& origin,
                                                              Log& log, Resources* resources) {
  auto c = std::make_shared<AnimatorController>();
  try {
    YAML::Node root = YAML::Load(yamlText);
    if (!root.IsMap()) fail(root, "a controller file is a map (parameters, states, transitions)");
    // Optional tells an absent section from one that is present but empty, which fails as not a
    // list. They are filled with emplace because assigning to an existing YAML::Node changes the
    // node it refers to instead of rebinding it.
    std::optional<YAML::Node> transitionsNode, defaultNode;
    eachEntry(root, "a controller file", [&](const std::string& key, const YAML::Node& k, const YAML::Node& v) {
      if (key == "parameters") {
        if (!v.IsSequence()) fail(v, "parameters is a list");
        for (YAML::Node p : v) {
          AnimatorParameter param;
          // param.type holds some value from the start, so this flag is what shows that the file
          // gave one.
          bool typed = false;
          eachEntry(p, "a parameter", [&](const std::string& f, const YAML::Node& fk, const YAML::Node& fv) {
            if (f == "name")
              param.name = readString(fv, "name");
            else if (f == "type") {
              std::string t = readString(fv, "type");
              if (t == "bool")
                param.type = AnimatorParamType::Bool;
              else if (t == "int")
                param.type = AnimatorParamType::Int;
              else if (t == "float")
                param.type = AnimatorParamType::Float;
              else
                fail(fv, "a parameter's type is bool, int or float, not \"" + t + "\"");
              typed = true;
            } else if (f == "default")
              param.defaultValue = readNumber(fv, "default");
            else
              fail(fk, "unknown parameter field \"" + f + "\"");
          });
          if (param.name.empty() || !typed) fail(p, "a parameter needs a name and a type");
          // Checked before the push, so the search sees earlier parameters and not this one.
          if (c->findParameter(param.name) >= 0) fail(p, "the parameter \"" + param.name + "\" is declared twice");
          c->parameters.push_back(param);
        }
      } else if (key == "states") {
        if (!v.IsSequence()) fail(v, "states is a list");
        for (YAML::Node s : v) {
          AnimatorStateInfo st;
          eachEntry(s, "a state", [&](const std::string& f, const YAML::Node& fk, const YAML::Node& fv) {
            if (f == "name")
              st.name = readString(fv, "name");
            else if (f == "speed")
              st.speed = readNumber(fv, "speed");
            else if (f == "clip") {
              std::string path = readString(fv, "clip");
              if (resources) {
                st.clip = resources->load<AnimationClip>(path);
                // One missing clip fails the whole controller, so when resources are given a state
                // has no clip only if the file names none.
                if (!st.clip) fail(fv, "missing clip \"" + path + "\"");
              }
            } else
              fail(fk, "unknown state field \"" + f + "\"");
          });
          if (st.name.empty()) fail(s, "a state needs a name");
          // Lookups by name return the first match, so a second state of the same name could never
          // be reached.
          if (c->findState(st.name) >= 0) fail(s, "the state \"" + st.name + "\" is declared twice");
          c->states.push_back(st);
        }
      } else if (key == "transitions") {
        transitionsNode.emplace(v);
      } else if (key == "defaultState") {
        defaultNode.emplace(v);
      } else {
        fail(k, "unknown controller field \"" + key + "\"");
      }
    });
    // The Animator enters defaultState and indexes the states without a range check, so there must
    // be one to enter.
    if (c->states.empty()) fail(root, "a controller needs at least one state");
    if (defaultNode) {
      std::string name = readString(*defaultNode, "defaultState");
      c->defaultState = c->findState(name);
      if (c->defaultState < 0) fail(*defaultNode, "no state \"" + name + "\"");
    }
    // Parameters and states are complete from here on, so a name that is not found is an error and
    // not a later entry.
    if (transitionsNode) {
      if (!transitionsNode->IsSequence()) fail(*transitionsNode, "transitions is a list");
      for (YAML::Node t : *transitionsNode) {
        AnimatorTransition tr;
        bool haveTo = false;
        eachEntry(t, "a transition", [&](const std::string& f, const YAML::Node& fk, const YAML::Node& fv) {
          if (f == "from" || f == "to") {
            std::string name = readString(fv, f.c_str());
            // As a source, "any" becomes -1, which animate reads as every state; as a target it is
            // looked up like other names. With states idle and walk, from walk to idle gives 1 and
            // 0. Since -1 also means not found, the next line has to test for "any" again.
            int idx = (f == "from" && name == "any") ? -1 : c->findState(name);
            if (idx < 0 && !(f == "from" && name == "any")) fail(fv, "no state \"" + name + "\"");
            if (f == "from")
              tr.from = idx;
            else {
              tr.to = idx;
              haveTo = true;
            }
          } else if (f == "exitTime") {
            tr.exitTime = readNumber(fv, "exitTime");
          } else if (f == "conditions") {
            if (!fv.IsSequence()) fail(fv, "conditions is a list");
            for (YAML::Node cn : fv) {
              AnimatorCondition cond;
              // A condition with just a param tests whether it is true. The op stays text until
              // the whole map is read, as its value may stand before or after it.
              std::string op = "isTrue";
              bool haveValue = false;
              eachEntry(cn, "a condition", [&](const std::string& g, const YAML::Node& gk, const YAML::Node& gv) {
                if (g == "param") {
                  std::string name = readString(gv, "param");
                  cond.param = c->findParameter(name);
                  if (cond.param < 0) fail(gv, "no parameter \"" + name + "\"");
                } else if (g == "op") {
                  op = readString(gv, "op");
                } else if (g == "value") {
                  cond.value = readNumber(gv, "value");
                  haveValue = true;
                } else
                  fail(gk, "unknown condition field \"" + g + "\"");
              });
              if (cond.param < 0) fail(cn, "a condition needs a param");
              if (op == "isTrue")
                cond.op = ConditionOp::IsTrue;
              else if (op == "isFalse")
                cond.op = ConditionOp::IsFalse;
              else if (op == "greater")
                cond.op = ConditionOp::Greater;
              else if (op == "less")
                cond.op = ConditionOp::Less;
              else if (op == "equals")
                cond.op = ConditionOp::Equals;
              else if (op == "notEquals")
                cond.op = ConditionOp::NotEquals;
              else
                fail(cn, "a condition's op is isTrue, isFalse, greater, less, equals or notEquals, not \"" + op + "\"");
              // isTrue and isFalse compare with 0 and ignore a value if one is given; the other
              // ops have nothing to compare with unless the file states it.
              bool needsValue = cond.op != ConditionOp::IsTrue && cond.op != ConditionOp::IsFalse;
              if (needsValue && !haveValue) fail(cn, "the op \"" + op + "\" needs a value");
              tr.conditions.push_back(cond);
            }
          } else
            fail(fk, "unknown transition field \"" + f + "\"");
        });
        if (!haveTo) fail(t, "a transition needs a target state (to)");
        // File order is priority: animate takes the first transition that holds.
        c->transitions.push_back(std::move(tr));
      }
    }
  } catch (const ParseError& e) {
    // Raised by the readers above; the partly built controller is released on return.
    log.errorf("{}:{}: {}", origin, e.line, e.text);
    return nullptr;
  } catch (const YAML::Exception& e) {
    // Syntax errors and keys that are not plain text come from yaml-cpp itself. Its lines count
    // from 0, hence the added one; 0 is printed when it gives no position.
    log.errorf("{}:{}: {}", origin, e.mark.line >= 0 ? e.mark.line + 1 : 0, e.msg);
    return nullptr;
  }
  return c;
}

}  // namespace kelto
