#include "platform/core/handle.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace sw::handles {

namespace {
struct Slot {
    Object* ptr = nullptr;
    std::uint32_t gen = 1;
};
// Slot 0 is never used, so a zero handle is always empty. The world is main-thread only (other
// threads post their work to main_queue), so the table takes no lock and a validity check is a
// load and a compare; debug builds check the thread. Never freed: objects held in other
// statics may be destroyed after this file's statics.
std::vector<Slot>& Slots() {
    static auto* s = new std::vector<Slot>(1);
    return *s;
}
std::vector<std::uint32_t>& Free() {
    static auto* f = new std::vector<std::uint32_t>();
    return *f;
}
#ifndef NDEBUG
// The thread that first touched the table.
bool OnMainThread() {
    static const std::thread::id main = std::this_thread::get_id();
    return std::this_thread::get_id() == main;
}
#endif
}  // namespace

Id Register(Object* o) {
    assert(OnMainThread() && "engine objects are main-thread only");
    auto& slots = Slots();
    std::uint32_t idx;
    if (!Free().empty()) {
        idx = Free().back();
        Free().pop_back();
    } else {
        idx = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[idx].ptr = o;
    return {idx, slots[idx].gen};
}

void Unregister(Id id) {
    assert(OnMainThread() && "engine objects are main-thread only");
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].gen != id.gen) return;
    slots[id.index].ptr = nullptr;
    ++slots[id.index].gen;
    Free().push_back(id.index);
}

Object* Resolve(Id id) {
    assert(OnMainThread() && "engine objects are main-thread only");
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.gen == id.gen ? s.ptr : nullptr;
}

}  // namespace sw::handles

namespace sw {
std::string DemangledName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> p(
        abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && p ? std::string(p.get()) : std::string(t.name());
}
}  // namespace sw
