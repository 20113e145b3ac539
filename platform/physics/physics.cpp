#include "platform/physics/physics.h"

#include <algorithm>
#include <limits>

#include "platform/physics/collider.h"
#include "platform/scene/world.h"

namespace {
using Pair = std::pair<Ref<Collider>, Ref<Collider>>;

// An overlap as of the last fixed step; `heard` says which sides got its Enter, so each side
// hears one Exit for each Enter and none without.
struct TouchingPair {
  Pair pair;
  bool heard[2] = {false, false};
};

std::vector<Collider*>& Registered() {
  static std::vector<Collider*> colliders;
  return colliders;
}
std::vector<TouchingPair>& Contacts() {
  static std::vector<TouchingPair> contacts;
  return contacts;
}
// Pairs the runner holds inside.
std::vector<Pair>& Forced() {
  static std::vector<Pair> pairs;
  return pairs;
}

bool Same(const Pair& p, const Collider* a, const Collider* b) {
  const Collider* x = p.first.get();
  const Collider* y = p.second.get();
  return (x == a && y == b) || (x == b && y == a);
}

// One order per pair, trigger first, so the volume reacts before what walked into it.
Pair Ordered(Collider* a, Collider* b) {
  if (a->isTrigger != b->isTrigger) return a->isTrigger ? Pair{a, b} : Pair{b, a};
  return a->slot() < b->slot() ? Pair{a, b} : Pair{b, a};
}

TouchingPair* FindContact(const Collider* a, const Collider* b) {
  for (TouchingPair& c : Contacts())
    if (Same(c.pair, a, b)) return &c;
  return nullptr;
}

bool Watched(const Collider* a, const Collider* b) {
  return a->gameObject() != b->gameObject() && (a->isTrigger || b->isTrigger) &&
         (a->Moves() || b->Moves());
}

enum class Report { Enter, Stay, Exit };

void Deliver(Collider* receiver, Collider* other, Report report) {
  GameObject* object = receiver->gameObject();
  static const char* names[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  // Index loop: a reaction may add components to its own object.
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    World::Guard(c, names[static_cast<int>(report)], [&] {
      switch (report) {
        case Report::Enter:
          c->OnTriggerEnter(*other);
          break;
        case Report::Stay:
          c->OnTriggerStay(*other);
          break;
        case Report::Exit:
          c->OnTriggerExit(*other);
          break;
      }
    });
  }
}

// Enter and Stay go to both sides while the overlap lasts: a reaction of the first side may end
// it (by deactivating or destroying either), and then the second side hears nothing of it.
void Dispatch(const Pair& pair, Report report) {
  for (int side = 0; side < 2; ++side) {
    Collider* receiver = (side == 0 ? pair.first : pair.second).get();
    Collider* other = (side == 0 ? pair.second : pair.first).get();
    if (!receiver || !other) return;
    TouchingPair* contact = FindContact(receiver, other);
    if (!contact) return;
    int index = contact->pair.first.get() == receiver ? 0 : 1;
    if (report == Report::Enter) contact->heard[index] = true;
    if (report == Report::Stay && !contact->heard[index]) continue;
    Deliver(receiver, other, report);
  }
}

void DispatchExit(const TouchingPair& contact) {
  for (int side = 0; side < 2; ++side) {
    Collider* receiver = (side == 0 ? contact.pair.first : contact.pair.second).get();
    Collider* other = (side == 0 ? contact.pair.second : contact.pair.first).get();
    if (receiver && other && contact.heard[side]) Deliver(receiver, other, Report::Exit);
  }
}

bool IsForced(Collider* a, Collider* b) {
  return std::any_of(Forced().begin(), Forced().end(),
                     [&](const Pair& p) { return Same(p, a, b); });
}
}  // namespace

Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

void Physics::Register(Collider* collider) {
  auto& all = Registered();
  if (std::find(all.begin(), all.end(), collider) == all.end()) all.push_back(collider);
}

void Physics::Unregister(Collider* collider) {
  std::erase(Registered(), collider);
  std::vector<TouchingPair> ended;
  std::erase_if(Contacts(), [&](const TouchingPair& c) {
    if (c.pair.first.get() != collider && c.pair.second.get() != collider) return false;
    ended.push_back(c);
    return true;
  });
  for (const TouchingPair& c : ended) DispatchExit(c);
}

bool Physics::Touching(const Collider* a, const Collider* b) {
  return FindContact(a, b) != nullptr;
}

std::string Physics::ForceOverlap(Collider* trigger, Collider* other, ForcedOverlap state) {
  if (!trigger || !other) return "no collider to overlap";
  if (!trigger->isTrigger && !other->isTrigger)
    return "neither \"" + trigger->gameObject()->Path() + "\" nor \"" +
           other->gameObject()->Path() + "\" has a trigger collider";
  auto& forced = Forced();
  std::erase_if(forced,
                [&](const Pair& p) { return !p.first || !p.second || Same(p, trigger, other); });
  if (state == ForcedOverlap::Inside) forced.push_back(Ordered(trigger, other));
  return {};
}

void Physics::Step() {
  // The registry can change while reactions run, so the step works on a copy.
  std::vector<Collider*> all = Registered();
  std::vector<Pair> now;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      Collider* a = all[i];
      Collider* b = all[j];
      // A forced pair counts whatever moves, so the runner can walk the player into any volume.
      bool forced = !Forced().empty() && IsForced(a, b);
      if (forced ? a->gameObject() == b->gameObject() : !Watched(a, b)) continue;
      if (forced || Overlaps(a->WorldShape(), b->WorldShape())) now.push_back(Ordered(a, b));
    }
  }

  // The new contact list is in place before anyone hears of it, so reactions see it.
  std::vector<TouchingPair> previous = std::move(Contacts());
  std::vector<TouchingPair> next;
  std::vector<Pair> entered, stayed;
  for (const Pair& p : now) {
    auto was = std::find_if(previous.begin(), previous.end(), [&](const TouchingPair& c) {
      return Same(c.pair, p.first.get(), p.second.get());
    });
    if (was == previous.end()) {
      next.push_back({p});
      entered.push_back(p);
    } else {
      next.push_back(*was);
      stayed.push_back(was->pair);
      previous.erase(was);
    }
  }
  Contacts() = std::move(next);
  std::erase_if(Forced(), [](const Pair& p) { return !p.first || !p.second; });
  // Exits first, so a collider that left one volume and entered another hears them in order.
  for (const TouchingPair& c : previous) DispatchExit(c);
  for (const Pair& p : stayed) Dispatch(p, Report::Stay);
  for (const Pair& p : entered) Dispatch(p, Report::Enter);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      QueryTriggers triggers) {
  bool found = false;
  float best = maxDistance;
  for (Collider* c : Registered()) {
    if (dynamic_cast<BoxCollider*>(c) == nullptr && dynamic_cast<SphereCollider*>(c) == nullptr)
      continue;
    if (c->isTrigger && triggers == QueryTriggers::Ignore) continue;
    auto entry = IntersectRay(c->WorldShape(), origin, direction);
    if (!entry || entry->distance > best) continue;
    best = entry->distance;
    found = true;
    hit.collider = c;
    hit.distance = entry->distance;
    hit.normal = entry->normal;
    hit.point = origin + direction.Normalized() * entry->distance;
  }
  return found;
}

std::vector<Collider*> Physics::SolidBoxes() {
  std::vector<Collider*> boxes;
  for (Collider* c : Registered())
    if (!c->isTrigger && dynamic_cast<BoxCollider*>(c)) boxes.push_back(c);
  return boxes;
}
