#include "game/core/mono_pull.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/creatures/npc_behaviour.h"

namespace wh {

void MonoPull::Init() {
  hash.clear();
  aux.clear();
  for (const auto& child : GetObject().Children()) {
    std::vector<PullNode> nodes;
    for (size_t i = 1; i < child->ChildCount(); ++i) nodes.push_back({&child->Child(i), false});
    aux[child->Name()] = child->ChildCount() > 0 ? &child->Child(0) : nullptr;
    // A second child of the same name replaces the first one's objects, as it replaces its template.
    if (std::vector<PullNode>* earlier = Find(child->Name())) {
      *earlier = std::move(nodes);
    } else {
      hash.emplace_back(child->Name(), std::move(nodes));
    }
  }
  PrintHash();
}

std::vector<MonoPull::PullNode>* MonoPull::Find(const std::string& key) {
  for (auto& [name, nodes] : hash) {
    if (name == key) return &nodes;
  }
  return nullptr;
}

const std::vector<MonoPull::PullNode>* MonoPull::Entries(const std::string& key) const {
  return const_cast<MonoPull*>(this)->Find(key);
}

Object* MonoPull::Pop(const std::string& key) {
  std::vector<PullNode>* nodes = Find(key);
  if (!nodes) {
    Log::Info("MonoPull: no key \"{}\"", key);
    return nullptr;
  }
  PullNode* node = nullptr;
  for (PullNode& n : *nodes) {
    if (!n.active) {
      node = &n;
      break;
    }
  }
  // A free entry whose object was destroyed stays in the list and costs one more copy each time.
  if (!node || !node->obj) node = Extend(key);
  if (!node) return nullptr;
  node->active = true;
  node->obj->SetActive(true);
  return node->obj.Get();
}

MonoPull::PullNode* MonoPull::Extend(const std::string& key) {
  std::vector<PullNode>* nodes = Find(key);
  Object* original = Get(key);
  if (!nodes || !original) {
    Log::Info("MonoPull: no template for key \"{}\"", key);
    return nullptr;
  }
  Object& copy = GetEngine().Instantiate(*original, original->Parent());
  copy.SetName(fmt::format("{0} {1}", key, copy.InstanceId()));
  nodes->push_back({&copy, false});
  return &nodes->back();
}

void MonoPull::Return(Object& obj, const std::string& key) {
  std::vector<PullNode>* nodes = Find(key);
  if (!nodes) return;
  for (PullNode& n : *nodes) {
    if (n.obj == &obj) {
      n.active = false;
      obj.SetActive(false);
      return;
    }
  }
}

void MonoPull::Return(Object& obj) {
  for (auto& [name, nodes] : hash) {
    for (const PullNode& n : nodes) {
      if (n.obj == &obj) {
        Return(obj, name);
        return;
      }
    }
  }
}

Object* MonoPull::Get(const std::string& key) const {
  auto it = aux.find(key);
  return it == aux.end() ? nullptr : it->second.Get();
}

void MonoPull::PrintHash() const {
  std::string text;
  for (const auto& [name, nodes] : hash) {
    text += fmt::format("Key \"{0}\" :\n", name);
    for (const PullNode& n : nodes) {
      text +=
          fmt::format("\t - {0}\n", n.obj ? fmt::format("{} (Object)", n.obj->Name()) : std::string("Null"));
    }
  }
  Log::Info("{}", text);
}

void MonoPull::InitForEditor() {
  aux.clear();
  for (const auto& child : GetObject().Children()) {
    aux[child->Name()] = child->ChildCount() > 0 ? &child->Child(0) : nullptr;
  }
}

void MonoPull::InstatuateHere() {
  if (key.empty()) return;
  InitForEditor();
  if (Object* original = Get(key)) GetEngine().Instantiate(*original, Here.Get());
}

namespace {

// The first serving of `stat` in `values`, or null.
StatValuePair* FirstServing(std::vector<StatValuePair>& values, StatType stat) {
  for (StatValuePair& pair : values) {
    if (pair.type == stat) return &pair;
  }
  return nullptr;
}

}  // namespace

void MonoPull::SetHealthHungred() {
  for (const auto& child : GetObject().Children()) {
    auto* creature = child->GetComponentInChildren<NPCBehaviour>(true);
    if (!creature) continue;
    if (StatValuePair* health = FirstServing(creature->values, StatType::health)) {
      health->value = creature->max_hp / 2;
    }
    if (StatValuePair* hunger = FirstServing(creature->values, StatType::hunger)) {
      hunger->value = creature->max_hp / 3;
    }
  }
}

}  // namespace wh
