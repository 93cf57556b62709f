// The level's pool of reusable scene objects by text key (floating texts under "Popup", creatures under
// their spawn keys). Each direct child of the pool's object is a key; its first child is the template that
// new copies are made from, its further children are objects placed in advance. Giving an object back only
// hides it; a key whose objects are all out grows by one copy of its template.
//
// Taking and giving back cost the same however large the pool: each key keeps its free entries in a heap
// (Pop still hands out the first free entry in list order), and each pooled object knows its entry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/describe.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_instance.h"

namespace wh {

class MonoPull : public Component {
 public:
  struct PullNode {
    Ref<Object> obj;
    bool active = false;  // handed out
  };

  // The pool of the current level.
  static constexpr SceneInstance<MonoPull> Instance{};

  // A copy of a key's template was added to the pool (by Extend, or by Pop when none was free).
  Event<Object*, const std::string&> OnAdded;

  std::string key;  // for the designer command InstatuateHere
  Ref<Object> Here;

  static void Describe(TypeBuilder<MonoPull>& t);

  // Builds the pool from the hierarchy and logs its content. The main level controller calls it once.
  void Init();
  // A free object of `key`, activated; a copy of the template when none is free. Null for an unknown key.
  Object* Pop(const std::string& key);
  // Frees `obj`'s entry under `key` and hides it; it stays where it is in the hierarchy.
  void Return(Object& obj, const std::string& key);
  // The same, under the first key whose list holds `obj`.
  void Return(Object& obj);
  // Adds one copy of the template of `key`, not yet handed out. Null for an unknown key.
  PullNode* Extend(const std::string& key);
  // Adds copies of the template of `key` until `count` of its entries are free, and puts each new one
  // through one activation, all of them active at once (their components created, the engine's lists given
  // room for all of them), so that handing them out later allocates nothing inside a frame. For objects
  // that do nothing on activation but show.
  void KeepFree(const std::string& key, size_t count);
  // The template of `key`, or null.
  Object* Get(const std::string& key) const;
  // How many entries of `key` are free, one whose object was destroyed included (0 for an unknown key).
  size_t FreeCount(const std::string& key) const;
  void PrintHash() const;

  // Designer commands.
  void InitForEditor();
  void InstatuateHere();
  // Sets what eating each key's creature gives: its first health serving to max_hp / 2 and its first
  // hunger serving to max_hp / 3. The creature is the first one in the key's subtree, inactive included.
  void SetHealthHungred();

  // The entries of `key` in the order they were added (for tools and tests); null for an unknown key.
  const std::vector<PullNode>* Entries(const std::string& key) const;

 private:
  std::vector<PullNode>* Find(const std::string& key);

  struct Place {
    size_t key;    // index into `hash`
    size_t entry;  // index into that key's list
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  // Index of `key` in `hash`, or -1.
  int KeyIndex(std::string_view key) const;
  // Appends a copy of the template of key `k`, not yet handed out and not yet among the free entries.
  PullNode* AddCopy(size_t k);
  void MarkFree(size_t k, size_t entry);

  // Keys in the order of the hierarchy: returns and the log walk them in that order.
  std::vector<std::pair<std::string, std::vector<PullNode>>> hash;
  std::map<std::string, Ref<Object>, std::less<>> aux;
  std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> key_index;
  std::vector<std::vector<size_t>> free;            // per key: a min-heap of the entries not handed out
  std::unordered_map<const Object*, Place> places;  // every pooled object's entry
};

}  // namespace wh
