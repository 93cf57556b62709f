/*
 * Lends out scene objects from one list per key and takes them back. Init builds tables that must
 * stay in step: the entries, the templates, a heap of free entry indices per key, and the way back
 * from an object to its entry. Pop takes an index off the heap or has AddCopy append an entry;
 * Return finds the entry through places and puts its index back with MarkFree. Between two Init
 * calls entries are appended but not removed or reordered, which keeps the stored indices valid.
 */
#include "game/core/mono_pull.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/creatures/npc_behaviour.h"

namespace wh {

void MonoPull::Describe(TypeBuilder<MonoPull>& t) {
  t.Field("key", &MonoPull::key)
      .Field("Here", &MonoPull::Here)
      .Bind("InstatuateHere", &MonoPull::InstatuateHere)
      .Bind("InitForEditor", &MonoPull::InitForEditor)
      .Bind("SetHealthHungred", &MonoPull::SetHealthHungred);
}

void MonoPull::Init() {
  hash.clear();
  aux.clear();
  key_index.clear();
  for (const auto& child : GetObject().Children()) {
    std::vector<PullNode> nodes;
    // Starts at 1 because child 0 is the template. A key with the children T, A and B gets A as
    // entry 0 and B as entry 1; a key without children gets no entries and a null template.
    for (size_t i = 1; i < child->ChildCount(); ++i) nodes.push_back({&child->Child(i), false});
    aux[child->Name()] = child->ChildCount() > 0 ? &child->Child(0) : nullptr;
    // A second child of the same name replaces the first one's objects, as it replaces its template.
    if (std::vector<PullNode>* earlier = Find(child->Name())) {
      *earlier = std::move(nodes);
    } else {
      key_index.emplace(child->Name(), hash.size());
      hash.emplace_back(child->Name(), std::move(nodes));
    }
  }
  // Filled only after all the keys are read: a repeated name may have replaced a list above, and
  // places must not point to the objects dropped there.
  free.assign(hash.size(), {});
  places.clear();
  for (size_t k = 0; k < hash.size(); ++k) {
    for (size_t i = 0; i < hash[k].second.size(); ++i) {
      free[k].push_back(i);  // ascending: already a heap
      places[hash[k].second[i].obj.Get()] = {k, i};
    }
  }
  PrintHash();
}

int MonoPull::KeyIndex(std::string_view key) const {
  // The map's hash and comparison accept a string_view, so the lookup builds no temporary string.
  auto it = key_index.find(key);
  return it == key_index.end() ? -1 : static_cast<int>(it->second);
}

std::vector<MonoPull::PullNode>* MonoPull::Find(const std::string& key) {
  int k = KeyIndex(key);
  return k < 0 ? nullptr : &hash[static_cast<size_t>(k)].second;
}

const std::vector<MonoPull::PullNode>* MonoPull::Entries(const std::string& key) const {
  // Find changes nothing itself, so the cast only lets both share one lookup; the caller gets the
  // list back as const.
  return const_cast<MonoPull*>(this)->Find(key);
}

Object* MonoPull::Pop(const std::string& key) {
  int found = KeyIndex(key);
  if (found < 0) {
    Log::Info("MonoPull: no key \"{}\"", key);
    return nullptr;
  }
  const size_t k = static_cast<size_t>(found);
  // The front is the lowest free index: with entries 1, 3 and 4 free, entry 1 goes out first.
  std::vector<size_t>& heap = free[k];
  PullNode* node = nullptr;
  if (!heap.empty() && hash[k].second[heap.front()].obj) {
    node = &hash[k].second[heap.front()];
    // Moves the lowest index to the back, where pop_back drops it. MarkFree pushes with the same
    // std::greater; a different comparison there would break the heap order.
    std::pop_heap(heap.begin(), heap.end(), std::greater<>());
    heap.pop_back();
  } else {
    // A free entry whose object was destroyed stays first in the heap and costs one more copy each time.
    node = AddCopy(k);
  }
  if (!node) return nullptr;
  node->active = true;
  node->obj->SetActive(true);
  return node->obj.Get();
}

MonoPull::PullNode* MonoPull::AddCopy(size_t k) {
  const std::string& key = hash[k].first;
  Object* original = Get(key);
  if (!original) {
    Log::Info("MonoPull: no template for key \"{}\"", key);
    return nullptr;
  }
  Object& copy = GetEngine().Instantiate(*original, original->Parent());
  copy.SetName(fmt::format("{0} {1}", key, copy.InstanceId()));
  std::vector<PullNode>& nodes = hash[k].second;
  // size() is read before the append, when it equals the index the copy is about to get: with 5
  // entries the copy becomes entry 5.
  places[&copy] = {k, nodes.size()};
  nodes.push_back({&copy, false});
  OnAdded.Raise(&copy, key);
  // Valid until the next append to this key, which may move the list's entries in memory.
  return &nodes.back();
}

MonoPull::PullNode* MonoPull::Extend(const std::string& key) {
  int k = KeyIndex(key);
  if (k < 0) {
    Log::Info("MonoPull: no template for key \"{}\"", key);
    return nullptr;
  }
  PullNode* node = AddCopy(static_cast<size_t>(k));
  // AddCopy leaves its entry off the heap, which suits Pop, where it goes straight out. Here it
  // has to be free, and as the newest entry it is the last in the list.
  if (node) MarkFree(static_cast<size_t>(k), hash[static_cast<size_t>(k)].second.size() - 1);
  return node;
}

void MonoPull::KeepFree(const std::string& key, size_t count) {
  // All new copies are active together for a moment, so that the engine's lists of active components
  // have room for every one of them shown at the same time.
  std::vector<Object*> woken;
  while (FreeCount(key) < count) {
    PullNode* node = Extend(key);
    // Without a key or a template the free count cannot grow, and the loop would not end.
    if (!node) break;
    if (node->obj->ActiveSelf()) continue;
    node->obj->SetActive(true);
    // Keeps the object, not the node, because the next Extend may move the nodes.
    woken.push_back(node->obj.Get());
  }
  for (Object* obj : woken) obj->SetActive(false);
}

// The entry must not be on the heap yet, or the same object could be handed out twice. Extend
// passes a new entry, and Return checks `active` first.
void MonoPull::MarkFree(size_t k, size_t entry) {
  hash[k].second[entry].active = false;
  free[k].push_back(entry);
  std::push_heap(free[k].begin(), free[k].end(), std::greater<>());
}

void MonoPull::Return(Object& obj, const std::string& key) {
  auto it = places.find(&obj);
  // An object from outside the pool, or one pooled under another key, is left untouched and is not
  // hidden.
  if (it == places.end() || KeyIndex(key) != static_cast<int>(it->second.key)) return;
  const Place place = it->second;
  PullNode& node = hash[place.key].second[place.entry];
  if (node.obj != &obj) return;                       // a destroyed entry's address, reused by another object
  if (node.active) MarkFree(place.key, place.entry);  // returning twice leaves it free once
  obj.SetActive(false);
}

void MonoPull::Return(Object& obj) {
  auto it = places.find(&obj);
  if (it != places.end()) Return(obj, hash[it->second.key].first);
}

Object* MonoPull::Get(const std::string& key) const {
  auto it = aux.find(key);
  return it == aux.end() ? nullptr : it->second.Get();
}

size_t MonoPull::FreeCount(const std::string& key) const {
  int k = KeyIndex(key);
  return k < 0 ? 0 : free[static_cast<size_t>(k)].size();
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

// Refreshes the templates alone, which is all Get needs, so InstatuateHere works without Init.
void MonoPull::InitForEditor() {
  aux.clear();
  for (const auto& child : GetObject().Children()) {
    aux[child->Name()] = child->ChildCount() > 0 ? &child->Child(0) : nullptr;
  }
}

void MonoPull::InstatuateHere() {
  if (key.empty()) return;
  InitForEditor();
  // The copy is not entered in the pool's lists, so Return ignores it.
  if (Object* original = Get(key)) GetEngine().Instantiate(*original, Here.Get());
}

namespace {

// The first serving of `stat` in `values`, or null.
StatValuePair* FirstServing(std::vector<StatValuePair>& values, StatType stat) {
  // Points into the creature's own list, so what the caller writes changes the creature.
  for (StatValuePair& pair : values) {
    if (pair.type == stat) return &pair;
  }
  return nullptr;
}

}  // namespace

// The divisions are in whole numbers if max_hp is an int: 100 gives 50 for health and 33 for
// hunger. A creature that lacks one of the two servings is not given one.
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
